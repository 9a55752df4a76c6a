#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the
# same suites under AddressSanitizer and UndefinedBehaviorSanitizer, a short
# run of each fuzz target over its seed corpus (built with the sanitized
# suites, in one clang++ build), and the Windows build under Wine. The
# configurations are the presets in CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --test

# Every test, one CTest test per case; the exhaustive proofs are left out.
cmake --preset test
cmake --build --preset test
# Each test process may reserve at most 6 GiB of address space, far above
# what any test needs: a runaway test (a failing comparison of big outputs
# can grow to 24 GB) then fails alone instead of waking the out-of-memory
# killer. A soft limit, so tests that set a lower one of their own still
# may; not for the sanitizers, whose shadow memory needs terabytes.
(ulimit -S -v $((6 * 1024 * 1024)) && ctest --preset test)

# The same suites with the sanitizers, no suppressions: any report fails its
# suite. Each suite is one CTest test, since the sanitizers' start-up per
# case would cost minutes; cases that need an address-space limit skip
# themselves. The same build holds the fuzz targets.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

# The fuzz targets, each run briefly from the seeds in fuzz/corpus/<target>;
# new inputs go to a scratch folder, not the repository.
bash tools/fuzz.sh "${VELMORA_FUZZ_SECONDS:-20}" build/asan

# The companion and the core suites built for Windows and run under Wine.
bash tools/test-windows.sh
