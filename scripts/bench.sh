#!/usr/bin/env bash
# The benchmark command: installs what is missing, builds the benchmarks in Release
# (build/bench), runs every benchmark with repetitions and prints one table of each
# figure's median and the counters (ratios, rates) the benchmarks report.
#
#   scripts/bench.sh [filter]    filter: a regular expression over benchmark names
#
# KV_BENCH_REPS sets the repetitions (5), KV_BENCH_MIN_TIME each run's minimum time (0.2 s).
# The raw output of each executable is kept in build/bench/results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BENCH_BUILD:-$root/build/bench}
reps=${KV_BENCH_REPS:-5}
min_time=${KV_BENCH_MIN_TIME:-0.2}
filter=${1:-.}
case "$filter" in -h|--help) sed -n '2,9p' "$0"; exit 0 ;; esac

"$root/scripts/ensure-deps.sh"
mkdir -p "$build/results"
log=$build/build.log
targets=()
for src in "$root"/bench/*.cpp; do targets+=("bench_$(basename "$src" .cpp)"); done
echo "building ${#targets[@]} benchmarks in $build (Release; output in $log)"
cores=$(nproc)
jobs=${KV_JOBS:-$(( cores > 6 ? 6 : cores ))}
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON &&
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }

printf '%-52s %14s %14s  %s\n' benchmark "median real" "median CPU" "counters"
for t in "${targets[@]}"; do
  out=$build/results/$t.txt
  "$build/bench/$t" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
    --benchmark_color=false --benchmark_counters_tabular=false >"$out" 2>"$build/results/$t.err" || {
    echo "$t failed (see $build/results/$t.err)" >&2; exit 1; }
  # Console rows: name, time, unit, CPU time, unit, repetitions, then counters as key=value.
  awk '$1 ~ /_median$/ {
         name = substr($1, 1, length($1) - 7)
         counters = ""
         for (i = 7; i <= NF; i++) counters = counters (counters == "" ? "" : " ") $i
         printf "%-52s %11s %-2s %11s %-2s  %s\n", name, $2, $3, $4, $5, counters
       }' "$out"
done
