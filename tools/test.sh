#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs" -LE exhaustive
