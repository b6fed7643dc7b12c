#!/usr/bin/env bash
# Installs what is missing, builds Murmel into build/ and starts it.
# Arguments go to the program, e.g. --home DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURMEL_TESTS=OFF -DMURMEL_BENCH=OFF
cmake --build build --target murmel
exec build/murmel "$@"
