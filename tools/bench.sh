#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: each conversion and number
# rule beside a plain snprintf/strtof converter, then the ratios (medians of
# the repetitions) and each conversion's peak memory; then the table of the
# conversions as whole processes (velmora-cli on both inputs against the stdio
# and charconv yardstick programs, wall clock, medians of 7 interleaved runs,
# each output in turn in memory (a tmpfs, /dev/shm) and on disk, and peak
# memory; --velmora_memory_folder=DIR names another tmpfs folder).
# Arguments go to the benchmark program, e.g. --benchmark_filter=ParseReal or
# --benchmark_repetitions=3; --velmora_skip_memory leaves out the memory part,
# --velmora_skip_whole_process the whole-process table,
# --velmora_whole_process_only runs only that table, --velmora_process_runs=N
# sets its runs, --velmora_write_inputs=DIR only writes both inputs there
# (bench.ipl/.txt, map.ipl/.txt) for timing or profiling by hand. Then the
# desktop program's Open of the same file against the conversion and a round
# trip in one window (paint, scroll, Save, the Converter), and its map
# window on that file;
# then img put (in place, its rollback, the whole rewrite) and img list,
# whole process, on archives made for the run; last,
# the LOD check over a game-sized set of archive and text IPLs, and the
# game-folder check (check --game) over a game-sized folder beside it.
#
# --quick (first argument) runs only the conversions' whole-process table
# (medians of 5 runs), the desktop's Open and the archive's writes, in about
# four minutes on a quiet machine; the arguments after it go to velmora_bench
# as above (--velmora_process_runs=N among them).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
if [ "${1:-}" = "--quick" ]; then
  quick=true
  shift
fi

bash tools/install-deps.sh --bench
build="${VELMORA_BENCH_BUILD_DIR:-build/bench}"

cmake --preset bench -B "$build"
# The desktop program's Open, without a display if there is none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
if $quick; then
  cmake --build "$build" --target velmora_bench velmora_open_bench velmora_img_bench
  uptime
  "$build/bench/velmora_bench" --velmora_whole_process_only --velmora_process_runs=5 "$@"
  "$build/bench/velmora_open_bench" 2> >(grep -v propagateSizeHints >&2)
  "$build/bench/velmora_img_bench"
  uptime
  exit 0
fi
cmake --build "$build" --target velmora_bench velmora_open_bench velmora_map_bench velmora_img_bench \
  velmora_check_bench velmora_game_check_bench velmora_edit_bench
"$build/bench/velmora_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
"$build/bench/velmora_open_bench" 2> >(grep -v propagateSizeHints >&2)
# The map window on the same file: first paint, frames, hit test, memory;
# then again with a game-sized folder (150,000 instances, 600 files) beneath.
"$build/bench/velmora_map_bench" 2> >(grep -v propagateSizeHints >&2)
"$build/bench/velmora_map_bench" --game-folder 2> >(grep -v propagateSizeHints >&2)
# img put into a generated 1 GiB, 16,000-entry archive (within an entry's
# sectors, added, the rollback of a cut put, the whole rewrite) against cp
# and cp + sync, and img list of 16,000 entries.
"$build/bench/velmora_img_bench"
# velmora-cli check: 160 stream IPLs in a 16,000-entry archive against 40 text IPLs.
"$build/bench/velmora_check_bench"
# velmora-cli check --game: a game-sized folder with a 1 GiB archive, beside
# the LOD check of the same text IPLs and archive.
"$build/bench/velmora_game_check_bench"
# velmora-cli remove of one instance on the same folder, beside img put.
"$build/bench/velmora_edit_bench"
