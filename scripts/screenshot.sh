#!/usr/bin/env bash
# Development tool: starts the built program on a virtual display, waits,
# saves a PNG of the whole screen and ends the program.
#   scripts/screenshot.sh OUT.png [program arguments...]
# WAIT (seconds, default 4) sets how long the program gets to draw.
# With SAMPLE=1 the program runs in a program folder of its own holding the
# sample household (made by build/tests/bin/sample_folder, target
# sample_folder, built here when it is missing) and a configuration that opens no dialog (LANGUAGE, default
# ru_RU; a window of 1000 x 640 inside), and the picture is cut to the
# window; the README's picture is made so:
#   SAMPLE=1 scripts/screenshot.sh docs/journal.png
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

if [ "${SAMPLE:-}" = 1 ]; then
  maker=./build/tests/bin/sample_folder
  # Not among what scripts/build.sh builds: made on request, and brought up
  # to date, so that a folder is never made by an older build of it.
  cmake --build build --target sample_folder >/dev/null || { echo "$maker could not be built (cmake --build build --target sample_folder)" >&2; exit 1; }
  folder=$(mktemp -d)
  trap 'cleanup; rm -rf -- "$folder"' EXIT
  # The base currency follows the system language when a database is made.
  LANG="${LANGUAGE:-ru_RU}.UTF-8" "$maker" "$folder" >/dev/null
  for part in bitmaps locale help; do
    ln -s "$(realpath build/resources/$part)" "$folder/resources/$part"
  done
  cp "$program" "$folder/varnicott"
  program=$folder/varnicott
  mkdir -p "$folder/resources/config"
  cat > "$folder/resources/config/config" <<EOF
[Application]
Language=${LANGUAGE:-ru_RU}
LastUpdate=$(date +%Y-%m-%d)
Top=0
Left=0
Width=1000
Height=640
EOF
fi

DISPLAY=":$display" "$program" "$@" >/dev/null 2>&1 &
program_pid=$!
sleep "${WAIT:-4}"
if [ "${SAMPLE:-}" = 1 ]; then
  # The window stands at the corner of a black screen: cut the black away.
  xwd -root -display ":$display" | /usr/bin/convert xwd:- -trim +repage "png:$out"
else
  xwd -root -display ":$display" | /usr/bin/convert xwd:- "png:$out"
fi
echo "$out"
