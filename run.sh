#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qingshu_install_deps
jobs=$(qingshu_jobs)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF -DQINGSHU_BENCH=OFF
cmake --build build -j "$jobs"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "没有图形显示（DISPLAY 未设置），无法打开青枢号匣窗口。" >&2
  exit 1
fi
exec build/bin/qingshu
