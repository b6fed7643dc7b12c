#!/usr/bin/env bash
# Fuzzes one libFuzzer target for a while: builds it in build-san/ (the
# sanitizer build of the test command) when needed, starts from its seed
# corpus in fuzz/corpus/TARGET and keeps what it finds in
# build-san/fuzz-work/TARGET/: new inputs in corpus/, a crashing, leaking or
# slow input as crash-*, leak-*, timeout-* or slow-unit-*.
# Usage: fuzz.sh TARGET SECONDS [libFuzzer options...]
#   e.g. fuzz.sh server_bytes_fuzz 600 -jobs=2 -workers=2
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "Uso: $0 TARGET SECONDI [opzioni di libFuzzer...]" >&2
  echo "Target: $(ls fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -d "fuzz/corpus/$target" ]; then
  echo "Target sconosciuto: $target (target: $(ls fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi

# Longest input tried, and the time one input may take before it counts as
# a hang: server bytes are read in chunks of a few kilobytes, a formatted line
# or a settings file is rarely longer, masks and names are short.
#
# The link of server_bytes_fuzz keeps what each input leaves behind (lines in
# the windows, users, waiters) on purpose, so nearly every input allocates
# more than it frees and libFuzzer would scan the whole heap for leaks after
# it, twenty times slower; its leaks are looked for by the corpus replay of
# the test run. A -detect_leaks=1 given on the command line still wins.
options=()
case "$target" in
  server_bytes_fuzz) max_len=8192; options+=(-detect_leaks=0) ;;
  formatting_fuzz)   max_len=4096 ;;
  ini_fuzz)          max_len=4096 ;;
  mask_fuzz)         max_len=512 ;;
  *)                 max_len=4096 ;;
esac
timeout=10

build=build-san
if [ ! -f "$build/build.ninja" ]; then
  scripts/install-deps.sh test
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMURMEL_SANITIZE=ON -DMURMEL_TESTS=ON -DMURMEL_BENCH=ON
fi
cmake --build "$build" -j "$(nproc)" --target "$target"

work=$build/fuzz-work/$target
mkdir -p "$work/corpus"
# New inputs go to the first folder; the seeds in the tree are only read.
exec "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" \
  -print_final_stats=1 -artifact_prefix="$work/" "${options[@]}" "$@" "$work/corpus" "fuzz/corpus/$target"
