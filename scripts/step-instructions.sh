#!/usr/bin/env bash
# Counts the instructions of one race step of the demo race (8 racers, the police among
# them, 20 traffic cars) under callgrind: the Release build of the benchmarks (build/bench,
# as scripts/bench.sh makes it), the first 1,000 steps of BM_SceneUpdateCounted counted and
# nothing else, then the mean per step against the budget of 250,000 and the functions
# that take the most, each with what it calls (inclusive).
#
#   scripts/step-instructions.sh [top]    top: how many functions to list (25)
#
# KV_JOBS sets the build's parallel jobs. The callgrind output is kept in
# build/bench/results/step.callgrind for callgrind_annotate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BENCH_BUILD:-$root/build/bench}
top=${1:-25}
budget=250000
case "$top" in -h|--help) sed -n '2,11p' "$0"; exit 0 ;; esac

"$root/scripts/ensure-deps.sh"
command -v valgrind >/dev/null || { echo "valgrind is missing (deps.txt lists it)" >&2; exit 1; }
mkdir -p "$build/results"
log=$build/build.log
cores=$(nproc)
jobs=${KV_JOBS:-$(( cores > 6 ? 6 : cores ))}
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON &&
  cmake --build "$build" -j "$jobs" --target bench_SceneStep; } >"$log" 2>&1 ||
  { tail -n 30 "$log" >&2; exit 1; }

out=$build/results/step.callgrind
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" \
  "$build/bench/bench_SceneStep" --benchmark_filter='^BM_SceneUpdateCounted/' \
  >"$build/results/step.txt" 2>"$build/results/step.err" ||
  { tail -n 20 "$build/results/step.err" >&2; exit 1; }
steps=$(sed -n 's/.*steps=\([0-9.]*\).*/\1/p' "$build/results/step.txt" | head -n 1)
[ -n "$steps" ] || { echo "no step count in $build/results/step.txt" >&2; exit 1; }
total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
per=$(( total / ${steps%.*} ))
echo "one race step: $per instructions (mean of ${steps%.*} steps; budget $budget)"
echo "functions with what they call, instructions per step:"
callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
  awk -v steps="${steps%.*}" -v top="$top" '
    /^-+$/ { rule++; next }
    /Scene::Update\(\)/ { inside = 1 }
    inside && rule >= 3 && $1 ~ /^[0-9,]+$/ && n < top {
      ir = $1; gsub(",", "", ir)
      name = $0; sub(/^[ 0-9,]+\([ 0-9.%]+\) +/, "", name); sub(/^[ 0-9,]+ +/, "", name)
      sub(/ \[[^]]*\]$/, "", name)
      printf "%10d  %s\n", ir / steps, name; n++
    }'
[ "$per" -le "$budget" ] || { echo "over the budget" >&2; exit 2; }
