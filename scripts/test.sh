#!/usr/bin/env bash
# Runs every test of ./build under a virtual X display, then the table
# storage tests again in ./build-asan under AddressSanitizer and UBSan:
# damaged table files must never make the engine read or write outside its
# buffers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNICOTT_SANITIZE=ON >/dev/null
# The engine's own tests, in its folder and the folders of its rooms (the
# record tables' tests, some of them window tests, run in ./build only).
targets=$(cat tests/dbengine/CMakeLists.txt tests/dbengine/*/CMakeLists.txt |
          sed -n 's/^varnicott_test(\(dbengine_[A-Za-z0-9_]*\).*/\1/p')
# shellcheck disable=SC2086
cmake --build build-asan --target $targets
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs" \
  -R "^($(echo $targets | tr ' ' '|'))\$"
