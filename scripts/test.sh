#!/usr/bin/env bash
# Installs what is missing, builds Murmel with its tests, benchmarks and fuzz
# targets into build-san/ with clang and the address and undefined-behaviour
# sanitizers, and runs every test there, the replay of each fuzz corpus
# included (the benchmarks are built, not run). Any sanitizer report fails
# its test. The run command's optimised build in build/ is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-san
scripts/install-deps.sh test
scripts/install-ircd-irc2.sh "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMURMEL_SANITIZE=ON -DMURMEL_TESTS=ON -DMURMEL_BENCH=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
