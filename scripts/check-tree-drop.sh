#!/usr/bin/env bash
# Development check: the accounts tree's drag and drop with xdotool as the
# pointer, under the openbox window manager on a virtual display, as a user
# drags (the window test of CI drives the same drags through the X test
# extension on a bare display). Needs openbox and xdotool, and a build with
# the test (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
test_program=./build/tests/bin/test_accounts_drop_pointer
[ -x "$test_program" ] || { echo "$test_program is not built (scripts/build.sh)" >&2; exit 1; }
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
DISPLAY=":$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=":$display" VARNICOTT_POINTER=xdotool "$test_program"
