#!/usr/bin/env bash
# Fuzzes the table reader with libFuzzer (clang from Debian, AddressSanitizer,
# UBSan and the library's assertions) for FUZZ_SECONDS (default 60), starting
# from a few small tables of every version. Crashes are left in
# build-fuzz/crash-*.
#   scripts/fuzz-tables.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus"
flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -D_GLIBCXX_ASSERTIONS -Isource"
# shellcheck disable=SC2086,SC2046
# The table format's room alone, with the one file of common/ it uses.
clang++ $flags $(wx-config --cxxflags base) -o "$out/table_fuzz" tests/fuzz/TableFuzz.cpp \
  source/dbengine/format/*.cpp source/common/ReplacementFile.cpp $(wx-config --libs base)
# Seeds: an empty current table, one with an integer field and a record, and
# the old versions' headers.
printf 'DSTABLE\0d\0\0\0\0\0\0\0\0\0' >"$out/corpus/empty-d"
printf 'DSTABLE\0d\0\1\0\0\0\1\0\0\0\1\0\0\0\4\0\0\0\0\0\0\0UID\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\7\0\0\0' \
  >"$out/corpus/one-d"
printf 'DSTABLE\0c\0\1\0\0\0\1\0\0\0\4\0\0\0\10\0\0\0\0\0\0\0SUM\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\370\77' \
  >"$out/corpus/one-c"
{ printf 'DSTABLE\0a\0'; head -c 238 /dev/zero; printf '\1\0\0\0\1\0\0\0\0\0\0\0\6\0\0\0NAME\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\300\341\0\0\0\0'; } \
  >"$out/corpus/one-a"
cd "$out"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ./table_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -max_len=4096 -rss_limit_mb=2048 corpus
