#!/usr/bin/env bash
# Starts the built program. It is a desktop program: without a display
# (DISPLAY unset) there is no window to show, and the script says so and how
# to see the program, instead of starting it where nobody can see it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
scripts/run.sh: no display (DISPLAY is not set), so the program's window
cannot be shown here. Start it from a terminal of a graphical desktop, or
over SSH with X forwarding (ssh -X), where DISPLAY is set. To see it on this
machine as it is, save a picture of it started on a virtual display:
    scripts/screenshot.sh /tmp/varnicott.png
TEXT
  exit 1
fi
exec ./build/varnicott "$@"
