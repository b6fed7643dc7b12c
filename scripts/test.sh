#!/usr/bin/env bash
# Installs what is missing, builds Murmel with its tests and benchmarks into
# build/ and runs every test (the benchmarks are built, not run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-ircd-irc2.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURMEL_TESTS=ON -DMURMEL_BENCH=ON
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 300
