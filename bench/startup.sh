#!/usr/bin/env bash
# The desktop program's start-up time: from the process's start to the main window's
# first frame, as the program itself reports it with QINGSHU_STARTUP_TIME=quit.
#   bench/startup.sh [PROGRAM]     PROGRAM: a Release build's qingshu, build/bin/qingshu
#                                  by default
# Starts it QINGSHU_STARTS times (5) after one start that is not counted, with an empty
# data folder and again with 10 000 stored draws of 福彩3D, and prints each case's times
# and their median, then the same for startup_floor (an empty Qt window of the program's
# size) when it was built beside the program. Without DISPLAY it starts a virtual display
# (Xvfb) of its own.
# Figures mean something only on an otherwise idle machine.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$repo/build/bin/qingshu}")
starts=${QINGSHU_STARTS:-5}
[ -x "$program" ] || { echo "no program at $program: build the Release tree first" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (Debian package xvfb)" >&2; exit 1; }
  # Xvfb picks a free display and writes its number to the pipe.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r number <&3
  export DISPLAY=":$number"
fi

# A portable copy of the program: its data folder is the folder data beside it.
copy="$scratch/qingshu"
mkdir -p "$copy"
cp "$program" "$copy/"
printf 'portable\n' > "$copy/portable.txt"

# 10 000 draws as the program stores them: "period number", oldest first.
draws="$scratch/history-3d.txt"
for ((i = 0; i < 10000; i++)); do
  printf '%d %03d\n' $((2000001 + i)) $(((i * 337 + 41) % 1000))
done > "$draws"

# One start; prints its figure in milliseconds.
one_start() {
  local log="$scratch/log" figure
  QINGSHU_STARTUP_TIME=quit "$copy/$(basename "$program")" 2> "$log" > /dev/null
  figure=$(sed -n 's/^start-up: \([0-9]*\) ms$/\1/p' "$log")
  [ -n "$figure" ] || { echo "the program reported no start-up time:" >&2; cat "$log" >&2; exit 1; }
  echo "$figure"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# bench NAME HISTORY_FILE_OR_EMPTY
bench() {
  local times=() run figure
  for ((run = 0; run <= starts; run++)); do
    # Every start finds the data folder as the case lays it.
    rm -rf "$copy/data"
    mkdir -p "$copy/data"
    [ -n "$2" ] && cp "$2" "$copy/data/history-3d.txt"
    figure=$(one_start)
    [ "$run" -gt 0 ] && times+=("$figure")
  done
  printf '%-18s median %4d ms   (%s)\n' "$1" "$(median "${times[@]}")" "${times[*]}"
}

echo "start-up of $program, $starts starts each, on DISPLAY $DISPLAY"
bench "empty history" ""
bench "10 000 draws" "$draws"

# The floor: an empty Qt window built beside the program, timed the same way. What it
# takes, the program cannot take less; the difference is the program's own share.
floor=$(dirname "$program")/startup_floor
if [ -x "$floor" ]; then
  program=$floor
  cp "$floor" "$copy/"
  bench "empty Qt window" ""
fi
