#!/usr/bin/env bash
# Development check: where the windows of a start stand, under a window
# manager, as a user starts the program (build/varnicott, in a program folder
# of its own holding the sample household), in each interface language and
# under openbox and metacity on a virtual display, answered with real keys
# (xdotool):
#   - a first start: the language chooser centred on the screen, then the
#     update dialog centred over the main window;
#   - a later start with an old update date and a scheduled payment due: the
#     main window at its stored place, the update dialog and then the
#     due-event dialog centred over it;
#   - a start with a password: the log-on dialog centred on the screen, then
#     the update dialog over the main window;
#   - "varnicott -r" with a password: the log-on, the restore's question and
#     message, then the update dialog over the main window;
#   - a main window stored with only its corner on the screen: it comes back
#     whole on the screen.
# The window tests of CI check what they can of this without a window
# manager. Needs openbox, metacity, xdotool, xwininfo and xprop, and a build
# (scripts/build.sh); builds the sample folder's maker when it is missing.
#   scripts/check-start-places.sh [language...]   (default: all five)
# MANAGERS="openbox" checks under that window manager alone; SHOTS=DIR saves
# pictures of the screen at each step there.
set -euo pipefail
cd "$(dirname "$0")/.."
program=./build/varnicott
maker=./build/tests/bin/sample_folder
[ -x "$program" ] || { echo "$program is not built (scripts/build.sh)" >&2; exit 1; }
for tool in Xvfb openbox metacity xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
# Built on request only: brought up to date, so that a folder is never made
# by an older build of it.
cmake --build build --target sample_folder >/dev/null || { echo "$maker could not be built (cmake --build build --target sample_folder)" >&2; exit 1; }

languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(ru_RU de_DE fr_FR en_GB es_ES)
# The leeway of a centre, in pixels: an odd difference of widths, and the
# rounding of a window manager.
leeway=2
# The password of the start that asks for one.
password=secret
work=$(mktemp -d)
xvfb=""
wm=""
started=""
cleanup() {
  [ -n "$started" ] && kill "$started" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
failures=0

# The row of a language in the language chooser.
chooser_row() {
  case "$1" in de_DE) echo 0 ;; fr_FR) echo 1 ;; en_GB) echo 2 ;; es_ES) echo 3 ;; *) echo 4 ;; esac
}

# A program folder: the sample household (ARGS for sample_folder), the
# built program and its resources, the configuration given on stdin.
make_folder() {
  local folder=$1
  shift
  rm -rf -- "$folder"
  LANG=ru_RU.UTF-8 "$maker" "$folder" "$@" >/dev/null
  for part in bitmaps locale help; do
    ln -s "$(realpath build/resources/$part)" "$folder/resources/$part"
  done
  cp "$program" "$folder/varnicott"
  mkdir -p "$folder/resources/config"
  cat > "$folder/resources/config/config"
}

# "x y width height" of the window's frame as the display shows it: its
# inside on the screen with the decorations the window manager tells.
frame_of() {
  local info extents
  info=$(xwininfo -id "$1")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  awk -v e="$extents" '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ *Width:/ {w = $2} /^ *Height:/ {h = $2}
    END {split(e, d, ","); print x - d[1], y - d[3], w + d[1] + d[2], h + d[3] + d[4]}' <<<"$info"
}

# The visible windows of the started program, one id a line.
windows() {
  xdotool search --onlyvisible --pid "$started" 2>/dev/null || true
}

# Waits (at most 15 s) for a visible window of the program that is none of
# the ids given, and prints its id once the window manager has framed it.
wait_new_window() {
  local id
  for _ in $(seq 75); do
    for id in $(windows); do
      if ! printf '%s\n' "$@" | grep -qx "$id" && xprop -id "$id" _NET_FRAME_EXTENTS >/dev/null 2>&1; then
        sleep 0.6
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# Waits for the window to be gone.
wait_gone() {
  for _ in $(seq 50); do
    windows | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

report() {
  local verdict=$1
  shift
  [ "$verdict" = ok ] || failures=$((failures + 1))
  echo "  $verdict: $*"
}

# Whether the rectangle $1 (x y w h) is centred over the rectangle $2.
is_centred() {
  awk -v f="$1" -v o="$2" -v l="$leeway" 'BEGIN {
    split(f, a, " "); split(o, b, " ");
    dx = (a[1] + a[3] / 2) - (b[1] + b[3] / 2); dy = (a[2] + a[4] / 2) - (b[2] + b[4] / 2);
    exit !(dx <= l && dx >= -l && dy <= l && dy >= -l) }'
}

# A picture of the screen for the step $1, when SHOTS names a folder.
shot() {
  if [ -n "${SHOTS:-}" ]; then
    /usr/bin/import -window root "$SHOTS/$manager-$language-$(tr ' ' '-' <<<"$1").png"
  fi
}

# Whether the frame of window $2 is centred over the rectangle $3 (x y w h):
# reported as $1.
expect_centred() {
  local what=$1 id=$2 over=$3 frame
  frame=$(frame_of "$id")
  shot "$what"
  if is_centred "$frame" "$over"; then
    report ok "$what"
  else
    report FAIL "$what: frame at $frame, centred over $over"
  fi
}

# Whether GTK's own message box $2 (a question, a message) stands centred on
# the screen: its frame (openbox places it so), or its inside (GTK asks for
# that, and metacity keeps it, the frame then half a title bar higher).
# Reported as $1.
expect_box_centred() {
  local what=$1 id=$2 inside frame
  inside=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}')
  frame=$(frame_of "$id")
  shot "$what"
  if is_centred "$frame" "$(screen_area)" || is_centred "$inside" "$(screen_area)"; then
    report ok "$what"
  else
    report FAIL "$what: frame at $frame, inside at $inside, on the screen $(screen_area)"
  fi
}

screen_area() {
  xdotool getdisplaygeometry | awk '{print 0, 0, $1, $2}'
}

# Starts the program of the folder with the arguments.
start() {
  local folder=$1
  shift
  "$folder/varnicott" "$@" >/dev/null 2>&1 &
  started=$!
}

stop() {
  if [ -n "$started" ]; then
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
  fi
  started=""
}

keys() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}

# The update dialog over the main window, closed by Escape; then the
# due-event dialog, when $2 is "due".
expect_update_over_main() {
  local main=$1 due=${2:-} update event
  if ! update=$(wait_new_window "$main"); then
    report FAIL "no update dialog came"
    return
  fi
  expect_centred "update dialog over the main window" "$update" "$(frame_of "$main")"
  keys Escape
  wait_gone "$update" || true
  if [ "$due" = due ]; then
    if event=$(wait_new_window "$main" "$update"); then
      expect_centred "due-event dialog over the main window" "$event" "$(frame_of "$main")"
      keys Escape
    else
      report FAIL "no due-event dialog came"
    fi
  fi
}

check_language() {
  local language=$1 folder=$work/program main first chooser logon question
  local old=2020-01-01
  local today
  today=$(date +%Y-%m-%d)

  echo "-- first start"
  make_folder "$folder" <<EOF
[Application]
EOF
  start "$folder"
  if chooser=$(wait_new_window); then
    expect_centred "language chooser on the screen" "$chooser" "$(screen_area)"
    local row
    row=$(chooser_row "$language")
    for _ in $(seq "$row"); do keys Down; done
    keys Return
    if main=$(wait_new_window "$chooser"); then
      expect_update_over_main "$main"
    else
      report FAIL "no main window came"
    fi
  else
    report FAIL "no language chooser came"
  fi
  stop

  echo "-- a later start, the update check due, a payment due"
  make_folder "$folder" --due <<EOF
[Application]
Language=$language
LastUpdate=$old
Left=40
Top=30
Width=900
Height=600
EOF
  start "$folder"
  if main=$(wait_new_window); then
    local at
    at=$(frame_of "$main" | cut -d' ' -f1,2)
    shot "stored place"
    if [ "$at" = "40 30" ]; then report ok "main window at its stored place"; else
      report FAIL "main window at $at, stored at 40 30"; fi
    expect_update_over_main "$main" due
    # Closed as a user closes it: the day's archive is finished, and the
    # restore below takes it.
    sleep 1
    keys alt+F4
    for _ in $(seq 100); do kill -0 "$started" 2>/dev/null || break; sleep 0.1; done
    cp "$folder/resources/backup/$today.zip" "$work/archive.zip" 2>/dev/null || true
  else
    report FAIL "no main window came"
  fi
  stop

  echo "-- a start with a password"
  make_folder "$folder" --password "$password" <<EOF
[Application]
Language=$language
LastUpdate=$old
EOF
  start "$folder"
  if logon=$(wait_new_window); then
    expect_centred "log-on dialog on the screen" "$logon" "$(screen_area)"
    xdotool type --delay 60 "$password"
    keys Return
    if main=$(wait_new_window "$logon"); then
      expect_update_over_main "$main"
    else
      report FAIL "no main window came after the log-on"
    fi
  else
    report FAIL "no log-on dialog came"
  fi
  stop

  echo "-- varnicott -r, with a password"
  make_folder "$folder" --password "$password" <<EOF
[Application]
Language=$language
LastUpdate=$old
EOF
  [ -f "$work/archive.zip" ] || report FAIL "the later start wrote no daily archive to restore"
  start "$folder" -r
  local files
  # Whoever restores logs on to the tables the restore replaces first.
  if logon=$(wait_new_window); then
    expect_centred "log-on dialog before the restore on the screen" "$logon" "$(screen_area)"
    xdotool type --delay 60 "$password"
    keys Return
  else
    report FAIL "no log-on dialog came before the restore"
  fi
  if files=$(wait_new_window "$logon"); then
    # The file dialog: the archive's path typed, as a user may, once the
    # dialog has listed its folder.
    sleep 1.5
    keys ctrl+l
    xdotool type --delay 20 "$work/archive.zip"
    # The dialog completes a typed name as it comes: Enter once it has.
    sleep 1
    keys Return
    if question=$(wait_new_window "$files"); then
      expect_box_centred "restore's question on the screen" "$question"
      # No is the default of a question that replaces data: Yes is the
      # next button.
      keys Tab space
      local told
      if told=$(wait_new_window "$files" "$question"); then
        expect_box_centred "restore's message on the screen" "$told"
        keys Return
        if main=$(wait_new_window "$files" "$question" "$told"); then
          expect_update_over_main "$main"
        else
          report FAIL "no main window came after the restore"
        fi
      else
        report FAIL "no message after the restore"
      fi
    else
      report FAIL "no question before the restore"
    fi
  else
    report FAIL "no file dialog came"
  fi
  rm -f "$work/archive.zip"
  stop

  echo "-- a main window stored with its corner on the screen"
  make_folder "$folder" <<EOF
[Application]
Language=$language
LastUpdate=$today
Left=1270
Top=1015
Width=600
Height=400
EOF
  start "$folder"
  if main=$(wait_new_window); then
    local frame
    frame=$(frame_of "$main")
    shot "corner"
    if awk -v f="$frame" -v s="$(screen_area)" 'BEGIN { split(f, a, " "); split(s, b, " ");
        exit !(a[1] >= 0 && a[2] >= 0 && a[1] + a[3] <= b[3] && a[2] + a[4] <= b[4] &&
               a[1] + a[3] >= b[3] - 2 && a[2] + a[4] >= b[4] - 2) }'; then
      report ok "main window whole on the screen, moved just enough"
    else
      report FAIL "main window at $frame on the screen $(screen_area)"
    fi
  else
    report FAIL "no main window came"
  fi
  stop
}

for manager in ${MANAGERS:-openbox metacity}; do
  for language in "${languages[@]}"; do
    echo "== $manager, $language"
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
      display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$display" ] && break
      sleep 0.1
    done
    export DISPLAY=":$display"
    if [ "$manager" = metacity ]; then metacity --replace >/dev/null 2>&1 & else openbox >/dev/null 2>&1 & fi
    wm=$!
    sleep 1.5
    LANG="$language.UTF-8" check_language "$language"
    kill "$wm" 2>/dev/null || true
    wm=""
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
  done
done
echo "$failures failed"
[ "$failures" -eq 0 ]
