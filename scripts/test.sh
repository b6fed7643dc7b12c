#!/usr/bin/env bash
# Installs what is missing, builds Murmel with its tests, benchmarks and fuzz
# targets into build-san/ with clang and the address and undefined-behaviour
# sanitizers, and runs every test there, the replay of each fuzz corpus
# included (the benchmarks are built, not run). Any sanitizer report fails
# its test, and any compiler warning fails the build. The run command's
# optimised build in build/ is left alone.
#
# "scripts/test.sh quick" is the loop for every change: an unoptimised
# build without sanitizers in build-quick/, of the test programs that need
# no server, no display and no desktop, and the unit tests run there.
# Usage: test.sh [quick]
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = quick ]; then
  build=build-quick
  scripts/install-deps.sh test
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMURMEL_TESTS=ON -DMURMEL_BENCH=OFF
  cmake --build "$build" -j "$(nproc)" --target test_encoding test_platform test_net test_config test_text \
    test_irc test_dcc test_dialogs test_web
  cd "$build"
  exec ctest --output-on-failure -j "$(nproc)" -L unit -E '^(EngineBoundary|Install)\.' --timeout 300
fi
build=build-san
scripts/install-deps.sh test
scripts/install-ircd-irc2.sh "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMURMEL_SANITIZE=ON -DMURMEL_TESTS=ON -DMURMEL_BENCH=ON -DMURMEL_WERROR=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
