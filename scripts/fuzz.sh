#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build/fuzz) and runs each for a bounded
# time on its seed corpus, its regression inputs and its dictionary. A crash, leak,
# sanitizer report or failed check fails the run and prints the reproducing input; the
# input is kept under build/fuzz/crashes/<target>/. Once the fault is mended, copy it into
# fuzz/<target>/regressions/: the normal test suite replays it from then on. A target may
# carry a dictionary (fuzz/<target>/<target>.dict) and libFuzzer flags (<target>.options).
#
#   scripts/fuzz.sh [--seconds N] [--fork N] [--parallel N] [target ...]
#   scripts/fuzz.sh --seeds     write every target's seed corpus again (fuzz/<target>/corpus)
#
# KV_FUZZ_SECONDS sets the default time per target (60), KV_JOBS the build's jobs and how
# many targets run at once (the cores), KV_FUZZ_PARALLEL the latter alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_FUZZ_BUILD:-$root/build/fuzz}
seconds=${KV_FUZZ_SECONDS:-60}
cores=${KV_JOBS:-$(nproc)}
# One libFuzzer process a core: each runs single-threaded for its bounded time.
parallel=${KV_FUZZ_PARALLEL:-$cores}
fork=0
seeds=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --fork) fork=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

# The targets are those of fuzz/Targets.cmake.
mapfile -t all < <(sed -n '/^set(KV_FUZZ_TARGETS/,/^)/p' "$root/fuzz/Targets.cmake" | sed '1d;$d' | tr -d ' ')
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$cores" --target kv_fuzz_targets

if [ $seeds -eq 1 ]; then
  for t in "${targets[@]}"; do
    dir=$root/fuzz/$t/corpus
    rm -rf "$dir" && mkdir -p "$dir"
    KV_FUZZ_WRITE_SEEDS=$dir "$build/fuzz/fuzz_$t"
    echo "$t: $(ls "$dir" | wc -l) seeds"
  done
  exit 0
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
logs=$build/logs
mkdir -p "$logs"

run_one() {
  local t=$1 exe=$build/fuzz/fuzz_$1
  local work=$build/corpus/$t crashes=$build/crashes/$t
  mkdir -p "$work" "$crashes"
  local args=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1
              -artifact_prefix="$crashes/")
  [ -f "$root/fuzz/$t/$t.dict" ] && args+=(-dict="$root/fuzz/$t/$t.dict")
  # Per-target libFuzzer flags, one a line ('#' starts a comment). A target whose real
  # files are large sets its own -max_len there; the others take 8,192 bytes.
  local max_len=-max_len=8192
  if [ -f "$root/fuzz/$t/$t.options" ]; then
    while read -r opt; do
      case "$opt" in -max_len=*) max_len=$opt ;; *) args+=("$opt") ;; esac
    done < <(grep -v '^\s*#' "$root/fuzz/$t/$t.options" | grep -v '^\s*$')
  fi
  args+=("$max_len")
  [ "$fork" -gt 0 ] && args+=(-fork="$fork")
  # New inputs go to the working corpus; the committed folders are only read.
  local rc=0
  "$exe" "${args[@]}" "$work" "$root/fuzz/$t/corpus" "$root/fuzz/$t/regressions" >"$logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/$t.rc"
}

status=0
report() {
  local t=$1 rc=$2 runs
  runs=$(grep -oE '^#[0-9]+' "$logs/$t.log" | tail -1 | tr -d '#' || true)
  if [ "$rc" -eq 0 ]; then
    printf '%-20s ok     %12s executions\n' "$t" "${runs:-0}"
    return
  fi
  status=1
  printf '%-20s FAILED after %s executions (log %s)\n' "$t" "${runs:-0}" "$logs/$t.log"
  grep -E 'ERROR|SUMMARY|check failed|runtime error|Test unit written' "$logs/$t.log" | head -20 || true
  for f in "$build/crashes/$t"/*; do
    [ -f "$f" ] || continue
    echo "reproducing input $f ($(stat -c %s "$f") bytes):"
    od -An -tx1 -v "$f" | head -40
    echo "replay: $build/fuzz/fuzz_$t $f"
  done
}

ran=()
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$t" ]; then echo "no fuzz target $t" >&2; status=1; continue; fi
  rm -rf "$build/crashes/$t" "$logs/$t.rc"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  run_one "$t" &
  ran+=("$t")
done
wait
for t in "${ran[@]}"; do
  report "$t" "$(cat "$logs/$t.rc" 2>/dev/null || echo 1)"
done
exit $status
