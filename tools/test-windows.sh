#!/usr/bin/env bash
# Builds velmora-cli.exe and the test suites for 64-bit Windows with
# MinGW-w64 and runs them under Wine, so every change is checked on Windows
# too. tools/test.sh calls it after the Linux runs; alone:
#   bash tools/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --test

cmake --preset windows
cmake --build --preset windows

# Wine gets its own prefix in the build folder (the one the tests' emulator,
# cmake/run-under-wine.sh, uses) and starts once for the run: the prefix is
# made or brought up to date here, and its server and services stay up
# between the suites, so each suite starts in a fraction of a second. They
# get no terminal or pipe of ours, which they would hold open.
export WINEPREFIX="$PWD/build/windows/wine"
export WINEDEBUG=-all
wineserver -p </dev/null >/dev/null 2>&1 || true  # already up: fine
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i </dev/null >/dev/null 2>&1

ctest --preset windows
