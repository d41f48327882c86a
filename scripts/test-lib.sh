# The helpers the package test scripts share; sourced, not run. Each script sets `run`
# (its scratch folder) before calling start_xvfb.

passed=0
failed=0
failures=()
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); failures+=("$1"); echo "FAIL $1${2:+: $2}"; }
# Writes "N passed, N failed" to SUMMARY, prints it after TITLE, and fails when a test did.
finish() {  # finish SUMMARY TITLE
  echo "$passed passed, $failed failed" >"$1"
  echo "$2: $passed passed, $failed failed${failures[*]:+ (${failures[*]})}"
  [ "$failed" -eq 0 ]
}

wait_for() {  # wait_for SECONDS COMMAND...: true once COMMAND succeeds
  local until=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.5
  done
}
window_shown() { xdotool search --onlyvisible --name "^$1\$"; }
program_exited() { ! kill -0 "$program_pid" 2>/dev/null; }

xvfb_pid=
program_pid=
# A virtual screen of WIDTHxHEIGHT, on a display number Xvfb picks itself; sets DISPLAY.
# An earlier one started here is stopped first.
start_xvfb() {  # start_xvfb WIDTHxHEIGHT
  stop_xvfb
  local display_file="$run/display-$1"
  exec 3>"$display_file"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >"$run/xvfb-$1.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_for 20 test -s "$display_file" || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(cat "$display_file")"
}
stop_xvfb() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}
