#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, the Windows build
# under Wine included. Ends with one line: "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qingshu_install_deps
jobs=$(qingshu_jobs)

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQINGSHU_SANITIZE=ON -DQINGSHU_BENCH=OFF -DQINGSHU_WERROR=ON
cmake --build build-asan -j "$jobs"

# The release build: the programs and the benchmarks.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF -DQINGSHU_WERROR=ON
cmake --build build -j "$jobs"

status=0
ctest_log=build-asan/ctest-output.txt
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
) 2>&1 | tee "$ctest_log" || status=1
build/bin/qingshu-engine self-check || status=1

# The whole program for Windows: cross-built with MinGW-w64 (Qt for MinGW is built into
# ~/.cache/qingshu the first time, about 20 minutes), packed, and tested under Wine.
windows_summary=build-windows/wine-tests/summary.txt
rm -f "$windows_summary"
QINGSHU_JOBS=$jobs scripts/test-windows.sh || status=1

# Each fuzz target for about a minute.
fuzz/run.sh 60 || status=1

# One line for all: ctest's tests and the Windows tests.
read -r linux_failed linux_total < <(sed -n \
  's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$ctest_log" | tail -n 1)
if [ -z "${linux_total:-}" ]; then
  linux_failed=1 linux_total=1 status=1
fi
windows_passed=0 windows_failed=1
if [ -f "$windows_summary" ]; then
  read -r windows_passed _ windows_failed _ <"$windows_summary"
fi
echo "$((linux_total - linux_failed + windows_passed)) passed, $((linux_failed + windows_failed)) failed"
exit "$status"
