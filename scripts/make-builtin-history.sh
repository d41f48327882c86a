#!/usr/bin/env bash
# Turns the public draw results in shared/data/draws into the program's built-in
# histories, app/history/history-3d.txt and history-pl3.txt, in the stored history
# format ("2026155 409 2026-06-14 试机号 903", oldest first). Their output is committed;
# run this again only when the data change.
#
#   scripts/make-builtin-history.sh [DRAWS_DIR]   (default ../shared/data/draws)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
draws=${1:-$repo/../shared/data/draws}
out=$repo/app/history
mkdir -p "$out"

# 福彩3D: issue,date,hundreds,tens,ones,number,raw. The raw column (quoted, or not on a
# few lines) holds 15 fields; fields 4–6 are the 试机号, unknown where fields 4–15 are
# all 0. Lines may end in CR LF.
awk -F, 'NR > 1 {
  sub(/\r$/, "")
  raw = $7; gsub(/"/, "", raw)
  n = split(raw, f, " ")
  if (n != 15 || $1 !~ /^[0-9][0-9][0-9][0-9][0-9][0-9][0-9]$/ || $6 !~ /^[0-9][0-9][0-9]$/) {
    printf "fc3d-history.csv line %d does not read: %s\n", NR, $0 > "/dev/stderr"; exit 1
  }
  line = $1 " " $6 " " $2
  known = 0
  for (i = 4; i <= 15; ++i) if (f[i] != "0") known = 1
  if (known) line = line " 试机号 " f[4] f[5] f[6]
  print line
}' "$draws/fc3d-history.csv" >"$out/history-3d.txt.new"

# 排列3: issue,date,n1,n2,n3. The last rows give five-digit issues (yyNNN), widened
# here; the first of them repeats the draw before it, which is kept once.
awk -F, 'NR > 1 {
  sub(/\r$/, "")
  period = $1
  if (period ~ /^[0-9][0-9][0-9][0-9][0-9]$/) period = "20" period
  if (period !~ /^[0-9][0-9][0-9][0-9][0-9][0-9][0-9]$/ || $3 $4 $5 !~ /^[0-9][0-9][0-9]$/) {
    printf "pl3-history.csv line %d does not read: %s\n", NR, $0 > "/dev/stderr"; exit 1
  }
  line = period " " $3 $4 $5 " " $2
  if (period in seen) {
    if (seen[period] != line) {
      printf "pl3-history.csv gives %s twice, differently\n", period > "/dev/stderr"; exit 1
    }
    next
  }
  seen[period] = line
  print line
}' "$draws/pl3-history.csv" >"$out/history-pl3.txt.new"

mv "$out/history-3d.txt.new" "$out/history-3d.txt"
mv "$out/history-pl3.txt.new" "$out/history-pl3.txt"
wc -l "$out/history-3d.txt" "$out/history-pl3.txt"
