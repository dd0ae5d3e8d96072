#!/usr/bin/env bash
# The test command: installs what is missing, checks the layers' includes, builds everything
# with AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole suite, runs the host
# and bridge tests again under ThreadSanitizer, runs every fuzz target briefly, holds the race
# digests with clang and in a Release build, then runs each benchmark once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"

python3 "$root/scripts/check-layers.py" "$root"

build=${KV_TEST_BUILD:-$root/build/test}
jobs=${KV_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=ON -DKV_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-use_tls=0:suppressions=$root/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
(cd "$build" && ctest -j "$jobs" --output-on-failure --timeout 600)

# The host's threads under ThreadSanitizer: its own build of the host and bridge tests only.
tsan=${KV_TSAN_BUILD:-$root/build/tsan}
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_TESTS=ON >/dev/null
cmake --build "$tsan" -j "$jobs" --target test_jni_host test_host_host kalvero5 kalvero_host kvcontent
(cd "$tsan" && TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp} \
   ctest -j "$jobs" --output-on-failure --timeout 600 -R '^(jni|host)[:/]')

# Every fuzz target for a short bounded time (scripts/fuzz.sh; its own clang build).
KV_FUZZ_SECONDS=${KV_FUZZ_SECONDS:-20} "$root/scripts/fuzz.sh"

# The race digests with the other compiler: the whole-game digest tests built in the fuzzing
# build (clang, over the engine objects it already has), held to the values above.
fuzzbuild=${KV_FUZZ_BUILD:-$root/build/fuzz}
cmake --build "$fuzzbuild" -j "$jobs" --target test_game_clang >/dev/null
"$fuzzbuild/fuzz/test_game_clang" --gtest_brief=1 2>"$fuzzbuild/test_game_clang.log" ||
  { echo "the race digests differ with clang:"; tail -n 40 "$fuzzbuild/test_game_clang.log"; exit 1; }

# The race digests in Release: the same tests over the engine objects of the Release build
# that scripts/bench.sh measures (build/bench), held to the values above.
release=${KV_RELEASE_BUILD:-$root/build/bench}
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON >/dev/null
cmake --build "$release" -j "$jobs" --target test_game_release >/dev/null
"$release/tests/test_game_release" --gtest_brief=1 2>"$release/test_game_release.log" ||
  { echo "the race digests differ in Release:"; tail -n 40 "$release/test_game_release.log"; exit 1; }

# Each benchmark once, as a smoke test of the sanitized build (its figures mean nothing:
# scripts/bench.sh measures a Release build). Its output is kept, and shown when it fails.
shopt -s nullglob
benchlogs=$build/bench/logs
mkdir -p "$benchlogs"
ran=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  if ! "$b" --benchmark_min_time=0.01 >"$benchlogs/$name.log" 2>&1; then
    echo "$name failed:"
    tail -n 40 "$benchlogs/$name.log"
    exit 1
  fi
  # A benchmark that skips with an error still exits 0: its set-up no longer holds.
  if grep -q 'ERROR OCCURRED' "$benchlogs/$name.log"; then
    echo "$name reported an error:"
    grep 'ERROR OCCURRED' "$benchlogs/$name.log"
    exit 1
  fi
  ran=$((ran + 1))
done
echo "benchmarks: $ran ran once each (output in $benchlogs)"
