#!/usr/bin/env bash
# Development check: every window the program opens, opened with real keys
# and clicks (xdotool) under the openbox window manager on a virtual display,
# becomes the active window and closes on Escape, and a maximised main
# window comes back maximised (build/tests/bin/check_window_keys), in each
# interface language. The window tests of CI check what they can without a
# window manager. Needs openbox and xdotool, and a build (scripts/build.sh).
#   scripts/check-window-keys.sh [language...]   (default: all five)
set -euo pipefail
cd "$(dirname "$0")/.."
program=./build/tests/bin/check_window_keys
[ -x "$program" ] || { echo "$program is not built (scripts/build.sh)" >&2; exit 1; }
for tool in xvfb-run openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(ru_RU de_DE fr_FR en_GB es_ES)
status=0
for language in "${languages[@]}"; do
  echo "== $language"
  # A display and a window manager of its own for each language: nothing
  # one run leaves behind (a focus, a window) reaches the next.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    status=0
    VARNICOTT_LANGUAGE="$2" "$1" || status=$?
    kill "$wm" 2>/dev/null || true
    exit "$status"' _ "$program" "$language" || status=1
done
exit "$status"
