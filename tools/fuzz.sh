#!/usr/bin/env bash
# Runs each fuzz target of a build (default build/asan, which the test
# command makes; build/fuzz is the optimised fuzz preset's) for SECONDS
# (default 20) from its seeds in fuzz/corpus/<target>. New inputs and any
# failing input go to BUILD/scratch/<target>, never into the repository.
#   bash tools/fuzz.sh [SECONDS [BUILD]]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=${2:-build/asan}
passed=0
for binary in "$build"/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] || continue
  target=${binary##*/fuzz_}
  scratch=$build/scratch/$target
  rm -rf "$scratch" && mkdir -p "$scratch"
  echo "fuzz_$target: ${seconds}s"
  "$binary" "$scratch" "fuzz/corpus/$target" -max_len=4096 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
    > "$scratch.log" 2>&1 || { tail -n 60 "$scratch.log"; echo "fuzz_$target found a failing input in $scratch/"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$scratch.log"
  passed=$((passed + 1))
done
[ "$passed" -gt 0 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
echo "fuzz: $passed passed, 0 failed"
