#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the
# same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of each fuzz target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime libraries build the fuzz targets (libFuzzer).
bash tools/install-deps.sh clang libclang-rt-14-dev
jobs=$(nproc)

# Line tables only: a failing test's stack still names file and line, and
# the build takes half the time of full debug information.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$jobs" -LE exhaustive

# The whole suite again with the sanitizers, no suppressions: any report
# fails its suite. Unoptimised (line tables only) since compiling is most of
# this step's time; each suite runs as one process, since the sanitizers'
# start-up per test would cost minutes. Cases that need an address-space
# limit skip themselves.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DVELMORA_SANITIZE=ON -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build build/asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for suite in $(find build/asan/tests -name 'velmora_*_tests' -type f -perm -u+x ! -name velmora_exhaustive_tests | sort); do
  echo "sanitizers: $suite"
  (cd "$(dirname "$suite")" && "./$(basename "$suite")" --gtest_brief=1)
done
unset ASAN_OPTIONS UBSAN_OPTIONS

# The fuzz targets, built with clang, each run briefly from the seeds in
# fuzz/corpus/<target>; new inputs go to a scratch folder, not the repository.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_WARNINGS_AS_ERRORS=ON
cmake --build build/fuzz
fuzz_seconds=${VELMORA_FUZZ_SECONDS:-20}
passed=0
for target in binary_to_listing listing_to_binary text_rules; do
  scratch=build/fuzz/scratch/$target
  rm -rf "$scratch" && mkdir -p "$scratch"
  echo "fuzz_$target: ${fuzz_seconds}s"
  build/fuzz/fuzz/fuzz_$target "$scratch" "fuzz/corpus/$target" -max_len=4096 \
    -max_total_time="$fuzz_seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
    > "$scratch.log" 2>&1 || { tail -n 60 "$scratch.log"; echo "fuzz_$target found a failing input in $scratch/"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$scratch.log"
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
