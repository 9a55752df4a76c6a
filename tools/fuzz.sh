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
# One target a core at a time: each still runs its full time, the whole
# takes half as long on two cores.
jobs=$(nproc 2>/dev/null || echo 1)

run_target() {
  local binary=$1 seconds=$2 build=$3
  local target=${binary##*/fuzz_}
  local scratch=$build/scratch/$target
  rm -rf "$scratch" && mkdir -p "$scratch"
  if "$binary" "$scratch" "fuzz/corpus/$target" -max_len=4096 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/" \
      > "$scratch.log" 2>&1; then
    echo "fuzz_$target: ${seconds}s, $(grep -E '^stat::number_of_executed_units' "$scratch.log")"
  else
    tail -n 60 "$scratch.log"
    echo "fuzz_$target found a failing input in $scratch/"
    return 1
  fi
}
export -f run_target

targets=()
for binary in "$build"/fuzz/fuzz_*; do
  [ -f "$binary" ] && [ -x "$binary" ] && targets+=("$binary")
done
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }
# xargs answers non-zero when any run failed; that run has said why.
printf '%s\0' "${targets[@]}" |
  xargs -0 -n 1 -P "$jobs" bash -c 'run_target "$3" "$1" "$2"' _ "$seconds" "$build" ||
  { echo "fuzz: a target failed"; exit 1; }
echo "fuzz: ${#targets[@]} passed, 0 failed"
