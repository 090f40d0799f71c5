#!/usr/bin/env bash
# Runs every test of ./build under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"
