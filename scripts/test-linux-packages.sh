#!/usr/bin/env bash
# Tests what Linux users get, as a user who is not root (root ignores permissions):
#   - the Debian package (scripts/package-deb.sh, from the Release tree build/) unpacked
#     into a scratch root: its qingshu-engine self-check; its qingshu on a virtual display
#     opens its manual from /usr/share/qingshu and writes its session under that user's
#     ~/.local/share/qingshu;
#   - a portable copy (build/bin with its portable.txt) in a folder that user cannot write:
#     it starts all the same and keeps its data in the per-user folder.
# Writes "N passed, N failed" to <build>/package-tests/summary.txt.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/test-lib.sh
build=${QINGSHU_RELEASE_BUILD:-build}
run="$repo/$build/package-tests"
rm -rf "$run"
mkdir -p "$run"
summary="$run/summary.txt"

deb=$(scripts/package-deb.sh | tail -n 1) || { fail qingshu.deb "scripts/package-deb.sh failed"; deb=; }

user=qingshu-test
id "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user"
# A desktop session of that user: a UTF-8 locale (window titles in Chinese), its own home.
as_user() {
  runuser -u "$user" -- env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" DISPLAY="$DISPLAY" "$@"
}
# The scratch folders must be reachable by that user.
chmod 755 "$run"

cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1366x768 || exit 1

# Starts PROGRAM as the user with a fresh home, shrinks (F5) and waits for the session in
# ~/.local/share/qingshu.
start_and_shrink() {  # start_and_shrink NAME PROGRAM
  home="$run/$1-home"
  mkdir -p "$home"
  chown "$user" "$home"
  as_user "$2" >"$run/$1.log" 2>&1 &
  program_pid=$!
  wait_for 60 window_shown '青枢号匣' || { echo "no window within 60 s"; return 1; }
  sleep 2
  # No window manager gives it the keyboard: it is given by hand.
  xdotool windowfocus "$(window_shown '青枢号匣' | head -1)"
  sleep 1
  xdotool key F5
  wait_for 30 test -s "$home/.local/share/qingshu/session.json" ||
    { echo "no session in ~/.local/share/qingshu"; return 1; }
}
stop_program() {
  # runuser does not pass the signal on: every process of the test user ends.
  pkill -u "$user" 2>/dev/null || true
  kill "$program_pid" 2>/dev/null || true
  wait_for 30 program_exited || { kill -9 "$program_pid" 2>/dev/null || true; }
  wait_for 30 eval '! pgrep -u "$user" >/dev/null' || pkill -9 -u "$user" 2>/dev/null || true
  program_pid=
}

deb_check() {
  local root="$run/root"
  home="$run/engine-home"
  mkdir -p "$home"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  chmod 755 "$root"
  local answer
  answer=$(as_user "$root/usr/bin/qingshu-engine" self-check) || { echo "self-check failed"; return 1; }
  [ "$answer" = "self_check ok direct 1000 groups 220" ] || { echo "self-check: $answer"; return 1; }
  for file in usr/share/qingshu/使用说明.md usr/share/qingshu/LICENSE \
              usr/share/qingshu/THIRD-PARTY-NOTICES.txt usr/share/doc/qingshu/copyright \
              usr/share/applications/qingshu.desktop usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/qingshu.png; do
    [ -f "$root/$file" ] || { echo "missing /$file"; return 1; }
  done
  [ ! -e "$root/usr/bin/portable.txt" ] || { echo "the package carries the portable marker"; return 1; }

  start_and_shrink deb "$root/usr/bin/qingshu" || return 1
  # The manual from /usr/share/qingshu: the help window opens; a damaged copy there is
  # reported, so that is the one read (the compiled-in copy would open silently).
  xdotool key alt+h
  sleep 1
  xdotool key Down Return
  wait_for 30 window_shown '青枢号匣 - 使用说明' || { echo "the manual did not open"; return 1; }
  xdotool key Escape
  stop_program
  printf '\xff\xfe' >"$root/usr/share/qingshu/使用说明.md"
  start_and_shrink deb2 "$root/usr/bin/qingshu" || return 1
  xdotool key alt+h
  sleep 1
  xdotool key Down Return
  sleep 3
  if window_shown '青枢号匣 - 使用说明'; then
    echo "the damaged manual in /usr/share/qingshu went unnoticed"; return 1
  fi
  stop_program
  [ ! -e "$root/usr/bin/data" ] || { echo "data beside /usr/bin/qingshu"; return 1; }
}
if [ -n "$deb" ]; then
  if deb_check; then pass qingshu.deb; else fail qingshu.deb; fi
  stop_program
fi

# A portable copy on a folder its user cannot write: the data goes to the per-user folder.
readonly_check() {
  local copy="$run/read-only"
  mkdir -p "$copy"
  cp "$build/bin/qingshu" "$build/bin/portable.txt" "$build/bin/使用说明.md" "$copy/"
  chmod -R a-w "$copy"
  chmod a+rx "$copy"
  start_and_shrink read-only "$copy/qingshu" || return 1
  stop_program
  [ ! -e "$copy/data" ] || { echo "a data folder appeared in the read-only copy"; return 1; }
}
if readonly_check; then pass read-only-portable-copy; else fail read-only-portable-copy; fi
stop_program

finish "$summary" "Linux packages"
