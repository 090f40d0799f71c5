#!/usr/bin/env bash
# Development tool: starts the built program on a virtual display, waits,
# saves a PNG of the whole screen and ends the program.
#   scripts/screenshot.sh OUT.png [program arguments...]
# WAIT (seconds, default 4) sets how long the program gets to draw.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 OUT.png [program arguments...]" >&2
  exit 2
fi
out=$(realpath -m -- "$1")
shift
cd "$(dirname "$0")/.."
program=./build/varnicott
[ -x "$program" ] || { echo "$program is not built (scripts/build.sh)" >&2; exit 1; }

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

DISPLAY=":$display" "$program" "$@" >/dev/null 2>&1 &
program_pid=$!
sleep "${WAIT:-4}"
xwd -root -display ":$display" | /usr/bin/convert xwd:- "png:$out"
echo "$out"
