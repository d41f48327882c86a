#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法打开青枢号匣窗口。" >&2
  exit 1
fi
source scripts/deps.sh
qingshu_install_deps
jobs=$(qingshu_jobs)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF -DQINGSHU_BENCH=OFF
cmake --build build -j "$jobs"
exec build/bin/qingshu
