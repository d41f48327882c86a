#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qingshu_install_deps
jobs=$(qingshu_jobs)

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQINGSHU_SANITIZE=ON -DQINGSHU_BENCH=OFF
cmake --build build-asan -j "$jobs"

# The release build: the programs and the benchmarks.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF
cmake --build build -j "$jobs"

# The engine and its tool must stay portable to Windows.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQINGSHU_ENGINE_ONLY=ON \
  -DQINGSHU_TESTS=OFF -DQINGSHU_BENCH=OFF
cmake --build build-windows -j "$jobs"
test -f build-windows/bin/qingshu-engine.exe

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
build/bin/qingshu-engine self-check

# Each fuzz target for about a minute.
fuzz/run.sh 60
