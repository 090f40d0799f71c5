#!/usr/bin/env bash
# Starts the built program (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/varnicott "$@"
fi
exec ./build/varnicott "$@"
