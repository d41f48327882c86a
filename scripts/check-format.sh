#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format says.
# Prints the clang-format version and each file that drifts; exits 1 when any does.
# To format them: clang-format -i FILE…
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "format check: clang-format is not installed" >&2; exit 1; }
drift=()
while IFS= read -r -d '' file; do
  "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || drift+=("$file")
done < <(git ls-files -z '*.cpp' '*.h')
if [ ${#drift[@]} -gt 0 ]; then
  echo "format check: ${#drift[@]} file(s) differ from .clang-format ($("$format" --version)):"
  printf '  %s\n' "${drift[@]}"
  echo "format check: run clang-format -i on them"
  exit 1
fi
echo "format check: every file is formatted ($("$format" --version))"
