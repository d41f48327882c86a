#!/usr/bin/env bash
# Builds the Windows ZIP (scripts/package-windows.sh) and runs it under Wine, in a fresh
# Wine prefix, from the unpacked ZIP:
#   - engine_tests.exe and every desktop test program (test_*.exe), offscreen, with Schannel
#     as the TLS backend and an openssl s_server whose certificate is not trusted;
#   - qingshu-engine.exe against known answers;
#   - qingshu.exe on a virtual display: its window opens, takes back a saved session,
#     shrinks, saves a conditions file with CR LF line ends, closes with exit status 0,
#     and takes back its own session at the next start;
#   - qingshu.exe at 150 % on a 1920×1080 and a 1366×768 screen: the main window and
#     the help window lie whole on the screen (screenshots in wine-tests/scaled-*.png);
#   - the installer: its NSIS script installs per user and speaks Chinese (Wine runs as an
#     administrator in English, so the script itself is read); a silent install, whose
#     qingshu.exe shrinks and keeps its session in %LOCALAPPDATA%\青枢号匣; a silent
#     uninstall, which removes the program and keeps that folder.
# Writes "N passed, N failed" to <build>/wine-tests/summary.txt (counted like ctest: a
# GoogleTest case or a test program is one test) and exits non-zero when a test failed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/test-lib.sh
build=${QINGSHU_WINDOWS_BUILD:-build-windows}
export QINGSHU_WINDOWS_BUILD=$build
run="$repo/$build/wine-tests"
summary="$run/summary.txt"

# Windows paths for Wine: the Unix root is drive Z:.
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

export WINEPREFIX="$run/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or the HTML engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
package_log=
tls_pid=
cleanup() {
  [ -z "$tls_pid" ] || kill "$tls_pid" 2>/dev/null || true
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  stop_xvfb
  rm -f "$package_log"
}
trap cleanup EXIT

# A new Wine session: Wine's desktop process keeps the display and the settings it started
# with, so a check on another display or at another scale needs one.
new_wine_session() {
  timeout 60 wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
}
session_has() { grep -q "$1" data/session.json; }
session_rewritten() { [ -n "$(find data/session.json -newermt 2001-01-01)" ]; }
close_program() {  # the system's close message, then exit status 0
  local status=0
  timeout 60 wine taskkill /im qingshu.exe >/dev/null 2>&1
  wait_for 30 program_exited || { echo "the window did not close"; return 1; }
  wait "$program_pid" || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; return 1; }
}

prepare_prefix() {
  echo "Preparing a fresh Wine prefix in $WINEPREFIX"
  timeout 300 wineboot -i >"$run/wineboot.log" 2>&1
  timeout 300 wineserver -w
  # The Chinese texts need a CJK face: Wine finds fonts through fontconfig, and the Noto
  # CJK files in the prefix's own font folder make sure of it.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font face
  for font in /usr/share/fonts/opentype/noto/NotoSansCJK-{Regular,Bold}.ttc; do
    [ -f "$font" ] && ln -sf "$font" "$fonts/"
  done
  # Wine's own dialogs (the file dialog) draw with Tahoma: link the CJK face to it.
  for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
    timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,Noto Sans CJK SC" /f >/dev/null 2>&1
  done
}

# The portable folder as a user unpacks it, and a copy of it for the test programs,
# which also need Qt Test and the offscreen platform.
unpack() {
  local qt_prefix
  (cd "$run" && cmake -E tar xf "$zip")
  cp -r "$portable" "$tests"
  qt_prefix=$(sed -n 's/^Qt6_DIR:PATH=\(.*\)\/lib\/cmake\/Qt6$/\1/p' "$build/CMakeCache.txt")
  cp "$qt_prefix/bin/Qt6Test.dll" "$tests/"
  cp "$qt_prefix/plugins/platforms/qoffscreen.dll" "$tests/platforms/"
  cp "$build"/bin/engine_tests.exe "$build"/bin/test_*.exe "$build"/bin/screen-1920x1080.json "$tests/"
  # The include-order test reads the source tree, which is the same on every platform: the
  # Linux run covers it.
  rm -f "$tests/test_include_order.exe"
}

start_tls_server() {
  # A TLS server on this machine whose certificate, made here, nobody trusts: the online
  # update must refuse it with 证书不受信任 (test_update reads its address).
  local tls="$run/tls" tls_port
  mkdir -p "$tls"
  if openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tls/key.pem" -out "$tls/cert.pem" \
       -days 2 -subj /CN=127.0.0.1 >"$tls/req.log" 2>&1; then
    tls_port=$((20000 + RANDOM % 20000))
    openssl s_server -accept "127.0.0.1:$tls_port" -cert "$tls/cert.pem" -key "$tls/key.pem" \
      -www -quiet >"$tls/server.log" 2>&1 &
    tls_pid=$!
    export QINGSHU_TLS_TEST_URL="https://127.0.0.1:$tls_port/3d_asc.txt"
  fi
}

run_test_programs() {
  cd "$tests"
  # GoogleTest: each case counts.
  local out rc total failures_n errors disabled bad exe test_name attempt totals
  out="$run/results/engine_tests.xml"
  rc=0
  timeout 600 wine engine_tests.exe --gtest_output="xml:$(winpath "$out")" \
    >"$run/results/engine_tests.log" 2>&1 </dev/null || rc=$?
  if [ -f "$out" ]; then
    read -r total failures_n errors disabled < <(sed -n 's/^<testsuites tests="\([0-9]*\)" failures="\([0-9]*\)" disabled="\([0-9]*\)" errors="\([0-9]*\)".*/\1 \2 \4 \3/p' "$out")
    bad=$((failures_n + errors))
    passed=$((passed + total - bad - disabled))
    echo "engine_tests: $((total - bad - disabled)) passed, $bad failed"
    if [ "$bad" -ne 0 ] || [ "$rc" -ne 0 ]; then
      failed=$((failed + (bad > 0 ? bad : 1))); failures+=(engine_tests)
      grep -E '^\[  FAILED|Failure' "$run/results/engine_tests.log" | head -20 || true
    fi
  else
    fail engine_tests "no results (exit status $rc)"
  fi

  # Qt Test: each program counts; its results go to a file, since Wine loses the console
  # output of a program whose standard output is not a terminal.
  for exe in test_*.exe; do
    test_name=${exe%.exe}
    out="$run/results/$test_name.txt"
    # A program that ends before it wrote any result has not run its tests: Wine now and
    # then fails to start one. It gets one more start; a failing test gets none.
    for attempt in 1 2; do
      rc=0
      rm -f "$out"
      timeout 600 wine "$exe" -platform offscreen:configfile=screen-1920x1080.json -o "$(winpath "$out"),txt" \
        >"$run/results/$test_name.log" 2>&1 </dev/null || rc=$?
      totals=$(grep -m1 '^Totals:' "$out" 2>/dev/null || true)
      [ -z "$totals" ] && [ "$rc" -ne 0 ] && [ "$attempt" -eq 1 ] || break
      echo "  $test_name ended with status $rc before any result; starting it once more"
    done
    if [ "$rc" -eq 0 ] && [[ "$totals" == *" 0 failed"* ]]; then
      pass "$test_name (${totals#Totals: })"
    else
      fail "$test_name" "exit status $rc, ${totals:-no totals}"
      grep -E -A3 '^FAIL!' "$out" 2>/dev/null | head -30 || true
    fi
    grep -E '^SKIP' "$out" 2>/dev/null | sed 's/^/  /' || true
  done
}

# The engine tool answers as on Linux.
tool_check() {
  cd "$portable"
  local tool_ok=true self_check sets
  self_check=$(timeout 120 wine qingshu-engine.exe self-check </dev/null 2>&1 | tr -d '\r') || tool_ok=false
  [ "$self_check" = "self_check ok direct 1000 groups 220" ] || tool_ok=false
  sets=$(echo '{"a":"001 002","b":"002 003","op":"a_sub_b"}' | timeout 120 wine qingshu-engine.exe sets 2>&1 | tr -d '\r') || tool_ok=false
  [ "$sets" = '{"count":1,"text":"001","numbers":["001"],"mode":"direct"}' ] || tool_ok=false
  $tool_ok || { echo "self-check: $self_check; sets: $sets"; return 1; }
}

# The program itself on a virtual display, driven by keys as a user would: it takes back
# a saved session, shrinks (the run button has the focus at the start), saves the
# conditions through the system's file dialog, closes on the system's close message,
# and takes back its own session when started again.
program_check() {
  local log="$run/results/qingshu.log" saved="$run/conditions.json"
  cd "$portable"
  new_wine_session
  mkdir -p data
  printf '{"shrink": {"mode": "group", "per_line": 7, "prize": "123"}}' >data/session.json
  timeout 300 wine qingshu.exe >"$log" 2>&1 &
  program_pid=$!
  wait_for 60 window_shown '青枢号匣' || { echo "no window within 60 s"; return 1; }
  sleep 2
  xdotool key space
  wait_for 30 session_has '"pages"' || { echo "the shrink wrote no session"; return 1; }
  session_has '"mode": "group"' && session_has '"per_line": 7' && session_has '"prize": "123"' ||
    { echo "the saved session was not taken back"; return 1; }

  xdotool key Tab Tab space
  wait_for 30 window_shown '保存条件' || { echo "no save dialog"; return 1; }
  sleep 1
  xdotool key End shift+Home
  xdotool type --delay 20 "$(winpath "$saved")"
  xdotool key Return
  wait_for 30 test -s "$saved" || { echo "no conditions file"; return 1; }
  # Windows line ends throughout: every line but the last ends in CR, and no CR elsewhere.
  [ -z "$(sed -n $'$!{/\r$/!p}' "$saved")" ] &&
    [ "$(tr -cd '\r' <"$saved" | wc -c)" -eq "$(tr -cd '\n' <"$saved" | wc -c)" ] &&
    grep -q '"per_line": 7' "$saved" ||
    { echo "the conditions file lacks CR LF line ends or the conditions"; return 1; }
  command -v import >/dev/null && import -window root "$run/qingshu.png" 2>/dev/null || true

  close_program || return 1

  # Started again, it takes back the session it wrote itself: shrinking at once writes
  # the same session again.
  cp data/session.json "$run/session.json"
  touch -d '2000-01-01' data/session.json
  timeout 300 wine qingshu.exe >>"$log" 2>&1 &
  program_pid=$!
  wait_for 60 window_shown '青枢号匣' || { echo "no window at the second start"; return 1; }
  sleep 2
  xdotool key space
  wait_for 30 session_rewritten || { echo "the second shrink wrote no session"; return 1; }
  cmp -s data/session.json "$run/session.json" ||
    { echo "the second start did not take back the session"; return 1; }
  close_program || return 1
  [ ! -e data/startup.log ] || { echo "startup.log: $(cat data/startup.log)"; return 1; }
}
# At 150 % (LogPixels 144), as Windows laptops ship, on a 1920×1080 and a 1366×768 screen:
# the main window and the help window lie whole on the screen. Screenshots stay in
# <build>/wine-tests/scaled-*.png.
set_log_pixels() {  # set_log_pixels DPI
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >/dev/null 2>&1
  timeout 60 wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
on_screen() {  # on_screen TITLE WIDTH HEIGHT: the window, frame and all, lies inside the screen
  local id x y w h
  id=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
  [ -n "$id" ] || { echo "no window $1"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  echo "  $1: ${w}x${h} at $x,$y on ${2}x$3"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$2" ] && [ $((y + h)) -le "$3" ] ||
    { echo "$1 lies partly off the ${2}x$3 screen"; return 1; }
}
scaled_check() {  # scaled_check WIDTH HEIGHT
  local shot="$run/scaled-$1x$2.png" ok=0
  start_xvfb "$1x$2" || return 1
  new_wine_session
  set_log_pixels 144
  cd "$portable"
  rm -f data/window.json
  timeout 300 wine qingshu.exe >"$run/results/scaled-$1x$2.log" 2>&1 &
  program_pid=$!
  if wait_for 60 window_shown '青枢号匣'; then
    sleep 3
    on_screen '青枢号匣' "$1" "$2" || ok=1
    xdotool key F1
    if wait_for 30 window_shown '青枢号匣 - 使用说明'; then
      sleep 2
      on_screen '青枢号匣 - 使用说明' "$1" "$2" || ok=1
    else
      echo "no help window"; ok=1
    fi
    import -window root "$shot" 2>/dev/null || true
    close_program || ok=1
  else
    echo "no window within 60 s at 150 %"; ok=1
  fi
  set_log_pixels 96
  return "$ok"
}
nsis_script_check() {
  local nsi="$repo/$build/installer.nsi"
  grep -qx 'RequestExecutionLevel user' "$nsi" &&
    grep -q 'InstallDir "$LOCALAPPDATA\\Programs\\' "$nsi" &&
    grep -q '!insertmacro MUI_LANGUAGE "SimpChinese"' "$nsi" &&
    ! grep -q 'MUI_LANGUAGE "English"' "$nsi" &&
    grep -q 'CreateShortCut "$SMPROGRAMS\\${APP_NAME}.lnk"' "$nsi" &&
    grep -q '!define APP_NAME "青枢号匣"' "$nsi" &&
    ! grep -q 'portable.txt' "$nsi" && grep -q 'qingshu.exe' "$nsi"
}
installer_check() {
  local setup="$repo/dist/$name-setup.exe" programs data installed
  cd "$run"
  new_wine_session
  timeout 300 wine "$setup" /S >"$run/results/setup.log" 2>&1 || { echo "setup failed"; return 1; }
  programs=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/青枢号匣' -type d | head -1)
  [ -n "$programs" ] && [ -f "$programs/qingshu.exe" ] || { echo "no qingshu.exe installed"; return 1; }
  data="${programs%/Programs/青枢号匣}/青枢号匣"
  [ ! -e "$programs/portable.txt" ] || { echo "the installer carries the portable marker"; return 1; }
  [ -n "$(find "$WINEPREFIX/drive_c" -name '青枢号匣.lnk' -path '*Start Menu*')" ] ||
    { echo "no Start-menu entry"; return 1; }

  cd "$programs"
  timeout 300 wine qingshu.exe >"$run/results/installed.log" 2>&1 &
  program_pid=$!
  wait_for 60 window_shown '青枢号匣' || { echo "the installed program shows no window"; return 1; }
  sleep 2
  xdotool key space
  wait_for 30 test -s "$data/session.json" || { echo "no session in $data"; return 1; }
  close_program || return 1
  [ ! -e "$programs/data" ] || { echo "a data folder beside the installed program"; return 1; }

  timeout 300 wine "$programs/uninstall.exe" /S >"$run/results/uninstall.log" 2>&1 ||
    { echo "uninstall failed"; return 1; }
  # The uninstaller runs on from a copy of itself.
  wait_for 60 eval '[ ! -e "$programs/qingshu.exe" ]' || { echo "the program files stay"; return 1; }
  wait_for 30 eval '[ ! -e "$programs" ]' || { echo "left behind: $(ls "$programs")"; return 1; }
  [ -s "$data/session.json" ] || { echo "the uninstaller removed the data folder"; return 1; }
  [ -z "$(find "$WINEPREFIX/drive_c" -name '青枢号匣.lnk')" ] || { echo "a shortcut stays"; return 1; }
}

# The checks, in the order the header lists them.
package_log=$(mktemp)
scripts/package-windows.sh | tee "$package_log"
zip=$(tail -n 1 "$package_log")
name=$(basename "$zip" .zip)
portable="$run/$name"
tests="$run/tests"
rm -rf "$run"
mkdir -p "$run/results"

prepare_prefix
unpack
start_tls_server
run_test_programs
if tool_check; then pass qingshu-engine.exe; else fail qingshu-engine.exe; fi
if start_xvfb 1366x768 && program_check; then pass qingshu.exe; else fail qingshu.exe; fi
for screen in 1920x1080 1366x768; do
  if scaled_check "${screen%x*}" "${screen#*x}"; then
    pass "qingshu.exe at 150 % on $screen"
  else
    fail "qingshu.exe at 150 % on $screen"
  fi
done
if nsis_script_check; then pass installer.nsi; else fail installer.nsi "not per user, not Chinese or with the marker"; fi
if installer_check; then pass setup.exe; else fail setup.exe; fi
finish "$summary" "Windows under Wine"
