#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET] (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source scripts/deps.sh
jobs=$(qingshu_jobs)
targets=(fuzz_requests fuzz_text fuzz_apply_payload)
qingshu_use_ccache
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${qingshu_launcher[@]}" \
  -DCMAKE_CXX_COMPILER=clang++ -DQINGSHU_FUZZ=ON -DQINGSHU_TESTS=OFF -DQINGSHU_BENCH=OFF >/dev/null
# Only the targets: the programs of this tree would be one more build of the same code.
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
  [ -x "build-fuzz/bin/$target" ] || continue
  corpus_name=${target#fuzz_}
  [ "$corpus_name" = apply_payload ] && corpus_name=payload
  work="build-fuzz/corpus/$target"
  mkdir -p "$work" build-fuzz/artifacts
  # The seeds are the tests' own data: the shared fixture request and the cases under seeds/.
  cp -n tests/data/seeds/"$corpus_name"/* "$work"/ 2>/dev/null || true
  [ "$corpus_name" = text ] || cp -n tests/data/max_request.json "$work"/
  echo "== $target: ${seconds}s"
  if ! "build-fuzz/bin/$target" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
       -max_len=65536 -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 2>"build-fuzz/$target.log"; then
    tail -n 60 "build-fuzz/$target.log"
    echo "$target: FAILED (artifacts in build-fuzz/artifacts)"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "build-fuzz/$target.log" | tail -n 2 || true
  fi
done
exit $status
