#!/usr/bin/env bash
# CPU of the program from its exec to idle, on a generated database.
#
#   bench/cpu-to-idle.sh [operations] [runs]
#
# Makes (once) a program folder build/bench/cpu-idle-<operations>/ with the
# generated database of the benchmarks (100,000 operations by default, 50
# accounts, 200 articles), the built program, its bitmaps, catalogues and help
# book, and a configuration as a user's after some use: Russian chosen, a
# window of 1200 x 900, the update check done today. No password is set and no
# event is due, so no dialog stands in the way. Then starts build/varnicott
# on a virtual display (Xvfb, unless DISPLAY is set) once unmeasured, which
# writes today's daily archive as the first start of a day does, and [runs]
# times (5) measured: normal starts on a day whose archive exists. Each run
# counts the program's CPU from exec to idle (bench_cpuidle: the last 10 ms
# step with at least 3 ms of CPU before a second with less than 20 ms and no
# such step), and the script prints every run and the median; with xdotool,
# also the CPU after the pointer moves over the journal list. What the
# program prints goes to program.log in its folder. BUILD names another build folder (default
# build); PROGRAM another executable to measure on the same folder (an A/B
# comparison with another branch's build).
set -euo pipefail
operations=${1:-100000}
runs=${2:-5}
# The script's own path, taken before the cd: it runs itself again below,
# and a path relative to the caller's folder would name nothing from here.
self=$(realpath -- "$0")
cd "$(dirname "$self")/.."
build=$(realpath -m -- "${BUILD:-build}")
program=$(realpath -m -- "${PROGRAM:-$build/varnicott}")
for tool in "$program" "$build/bench/bench_makedb" "$build/bench/bench_cpuidle"; do
  [ -x "$tool" ] || { echo "$tool is not built (cmake --build $build)" >&2; exit 1; }
done

# Without a display of its own the script runs itself on a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$self" "$@"
fi

folder=$build/bench/cpu-idle-$operations
"$build/bench/bench_makedb" "$folder" "$operations" 50 200
resources=$folder/resources
for part in bitmaps locale help; do
  ln -sfn "$build/resources/$part" "$resources/$part"
done
# The program finds its resources beside its executable: a link of the same
# file (a copy where a link cannot be made), renewed as the build replaces it.
ln -f "$program" "$folder/varnicott" 2>/dev/null || cp -f "$program" "$folder/varnicott"

mkdir -p "$resources/config"
cat > "$resources/config/config" <<EOF
[Application]
Language=ru_RU
LastUpdate=$(date +%Y-%m-%d)
Top=0
Left=0
Width=1200
Height=900
EOF

# Once idle, each run moves the pointer over the journal list (the window
# stands at 0,0 with 1200 x 900, as configured above) and measures the CPU
# from that until idle again: a list's scroll bars used to fade in and out
# with the toolkit's animation, a second of redraws at 60 frames a second
# after every pointer move, click or edit. Left out without xdotool.
action=()
if command -v xdotool >/dev/null; then
  action=(--after "xdotool mousemove 700 500 sleep 0.05 mousemove 720 520")
fi

echo "load: $(uptime)"
# What the program prints (the toolkit's warnings) goes to a log of its own.
"$build/bench/bench_cpuidle" --runs "$runs" --warmup 1 --output "$folder/program.log" "${action[@]}" \
  "$folder/varnicott"
