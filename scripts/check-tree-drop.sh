#!/usr/bin/env bash
# Development check: the accounts tree's drag and drop with xdotool as the
# pointer, under the openbox window manager on a virtual display, as a user
# drags (the window test of CI drives the same drags through the X test
# extension on a bare display). Needs openbox and xdotool (scripts/setup.sh
# installs them), and a build with the test (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
test_program=./build/tests/bin/test_accounts_drop_pointer
[ -x "$test_program" ] || { echo "$test_program is not built (scripts/build.sh)" >&2; exit 1; }
for tool in xvfb-run openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  status=0
  VARNICOTT_POINTER=xdotool "$1" || status=$?
  kill "$wm" 2>/dev/null || true
  exit "$status"' _ "$test_program"
