#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, the Windows build
# under Wine and the packages included. Ends with one line: "N passed, N failed".
#   ./test.sh --quick   only the format check and the Linux tests (the sanitizer build and ctest)
set -euo pipefail
cd "$(dirname "$0")"
quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
source scripts/deps.sh
qingshu_install_deps
jobs=$(qingshu_jobs)
# How long each part took, printed before the last line: where a slow run spent its time.
laps=()
lap_start=$SECONDS
lap() { laps+=("$1 $((SECONDS - lap_start)) s"); lap_start=$SECONDS; }
print_laps() { local IFS=,; echo "Time:${laps[*]/#/ }"; }
qingshu_use_ccache

# Formatting first: a drift fails the run (and counts as one failed test) but the tests
# still run, so one pass shows everything that is wrong.
format_failed=0
scripts/check-format.sh || format_failed=1

# The tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQINGSHU_SANITIZE=ON -DQINGSHU_BENCH=OFF -DQINGSHU_WERROR=ON "${qingshu_launcher[@]}"
cmake --build build-asan -j "$jobs"
lap "sanitizer build"

if ! $quick; then
  # The release build: the programs, the benchmarks and the Debian package.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF -DQINGSHU_WERROR=ON "${qingshu_launcher[@]}"
  cmake --build build -j "$jobs"
  lap "release build"
fi

status=$format_failed
ctest_log=build-asan/ctest-output.txt
(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
) 2>&1 | tee "$ctest_log" || status=1
summary_line() {  # summary_line FILE: "passed failed", or "0 1" when the file is missing
  if [ -f "$1" ]; then sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$1"; else echo "0 1"; fi
}
read -r linux_failed linux_total < <(sed -n \
  's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$ctest_log" | tail -n 1)
if [ -z "${linux_total:-}" ]; then
  linux_failed=1 linux_total=1 status=1
fi
lap "Linux tests"
if $quick; then
  print_laps
  echo "$((linux_total - linux_failed)) passed, $((linux_failed + format_failed)) failed"
  exit "$status"
fi

build/bin/qingshu-engine self-check || status=1

# The Debian package and a read-only portable copy, as a user who is not root.
packages_summary=build/package-tests/summary.txt
rm -f "$packages_summary"
QINGSHU_JOBS=$jobs scripts/test-linux-packages.sh || status=1
lap "Linux packages"

# The whole program for Windows: cross-built with MinGW-w64 (Qt for MinGW is built into
# ~/.cache/qingshu the first time, about 30 minutes), packed, and tested under Wine.
windows_summary=build-windows/wine-tests/summary.txt
rm -f "$windows_summary"
QINGSHU_JOBS=$jobs scripts/test-windows.sh || status=1
lap "Windows build and tests"

# Each fuzz target for about a minute.
fuzz/run.sh 60 || status=1
lap "fuzzing"

# One line for all: ctest's tests, the package tests and the Windows tests.
read -r packages_passed packages_failed < <(summary_line "$packages_summary")
read -r windows_passed windows_failed < <(summary_line "$windows_summary")
print_laps
echo "$((linux_total - linux_failed + packages_passed + windows_passed)) passed," \
  "$((linux_failed + format_failed + packages_failed + windows_failed)) failed"
exit "$status"
