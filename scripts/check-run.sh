#!/usr/bin/env bash
# Starts the program that the run command builds, as a user would, and ends it
# by File > Exit: on a virtual X server of its own with openbox, with fresh
# settings. Passes when its main window ("ZEFT 3D - ...") is mapped, the File
# menu opens by the keys, and the program then exits with 0.
#   check-run.sh PROGRAM
set -uo pipefail
program="$1"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-run: $*"
  [ -s "$work/program.log" ] && { echo "check-run: the program wrote:"; cat "$work/program.log"; }
  exit 1
}
# Polls a condition, a tenth of a second apart, for at most $1 tenths.
wait_for() {
  local tenths="$1"; shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=("$!")
wait_for 300 grep -q '^[0-9][0-9]*$' "$work/display" || fail "the virtual X server did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
wait_for 300 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

main_window() { xdotool search --onlyvisible --name '^ZEFT 3D - ' 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
wait_for 1200 has_main_window || fail "no main window named \"ZEFT 3D - ...\" was mapped"
main=$(main_window)
echo "check-run: main window \"$(xdotool getwindowname "$main")\" mapped"
# The start is over when the splash is gone too.
splash_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_SPLASH && return 0
  done
  return 1
}
no_splash() { ! splash_shown; }
wait_for 1200 no_splash || fail "the splash stayed on the screen"

# A pop-up of the program's is mapped over the root (its menus are the only ones).
menu_shown() {
  local w
  for w in $(xwininfo -root -children | awk '/"zeft3d": \("zeft3d"/ {print $1}'); do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' &&
      xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
xdotool windowactivate --sync "$main" >/dev/null 2>&1
xdotool key alt+f
wait_for 300 menu_shown || fail "the File menu did not open at Alt+F"
xdotool key x
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 600 exited || fail "the program did not end at File > Exit"
wait "$program_pid"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc at File > Exit"
echo "check-run: ended by File > Exit with 0"
