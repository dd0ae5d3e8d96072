#!/usr/bin/env bash
# The play command: installs what is missing, builds the engine, the host and the demo
# content, then plays. With a display it opens a window; without one it runs headless for
# a whole session of scripted input (10540 frames) and writes screenshots. Extra arguments go to the
# host (see: build/release/host/kalvero_host --help). Each stage prints one line; the
# build's own output goes to build/release/play.log. KV_JOBS sets the build's parallel jobs
# (at most 6 when unset). A window plays in build/release/data, the player's own profile;
# the headless demo in build/release/demo-data, made afresh each run, so it never touches
# the player's profile; the screenshot folder holds the last run's shots only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_PLAY_BUILD:-$root/build/release}
mkdir -p "$build"
log=$build/play.log
: >"$log"

stage() { printf '%-14s %s\n' "$1" "$2"; }
fail() {
  echo "failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

stage dependencies "checking deps.txt"
"$root/scripts/ensure-deps.sh" >>"$log" 2>&1 || fail
stage configure "$build (Release)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >>"$log" 2>&1 || fail
stage build "engine, host, content builder"
cores=$(nproc)
jobs=${KV_JOBS:-$(( cores > 6 ? 6 : cores ))}
cmake --build "$build" -j "$jobs" --target kalvero5 kalvero_host kvcontent >>"$log" 2>&1 || fail

# The demo content is made again only when the builder or the faces it renders changed.
content="$build/demo-content"
builder="$build/tools/kvcontent"
fontdir=${KV_FONT_DIR:-/usr/share/fonts/truetype/dejavu}
stamp=$( { md5sum "$builder"; stat -c '%n %s %Y' "$fontdir"/*.ttf /usr/share/fonts/opentype/ipafont-gothic/*.ttf \
           2>/dev/null || true; } | md5sum | cut -d' ' -f1)
if [ -f "$content/.built" ] && [ "$(cat "$content/.built")" = "$stamp" ]; then
  stage content "$content (up to date)"
else
  stage content "building $content"
  rm -rf "$content"
  "$builder" demo "$content" >>"$log" 2>&1 || fail
  echo "$stamp" >"$content/.built"
fi

out="$build/screens"
mkdir -p "$out"
rm -f "$out"/frame_*.png "$out"/window_*.png "$out"/audio.wav
data="$build/data"
# A script drives headless runs; a window is the player's own unless the arguments ask.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mode=(--window)
  stage run "a window on ${WAYLAND_DISPLAY:-${DISPLAY:-}} (Ctrl+Q or close it to quit, F12 a screenshot)"
else
  # With the career profile: the logo (50), the loader (110), the title screen with its
  # prompt and without (128, 136), the main menu (168), the garage choosing a car for sale
  # (206), the quick race's location choice (250), the career hub (346), the garage in the
  # shop (398), the tuning screen previewing a kit (440) and its purchase panel (466), the
  # colours before and after a preset (550, 562), the location choice (662) with the first
  # event chosen (669), the race loading (690) and its prompt (760), the grid at the
  # countdown (890), the race (1150, 1290, 2400, 4000, 5500), a drift (1360), the finish
  # (9740), the summary counting, unlocking and its new car (9830, 9890, 9960), the
  # end-of-race screen (10020), the career hub (10110), the colours with another preset
  # (10230), the options' sound with the master volume at 40 (10430), the question to leave
  # (10495). See the README for what each shows.
  mode=(--headless --frames 10540
        --shots 50,110,128,136,168,206,250,346,398,440,466,550,562,662,669,690,760,890,1150,1290,1360,2400,4000,5500,9740,9830,9890,9960,10020,10110,10230,10430,10495
        --profile "$content/profiles/career/data.sav" --script "$root/host/demo.script" --audio "$out/audio.wav")
  data="$build/demo-data"
  rm -rf "$data"
  stage run "headless, 10540 frames of host/demo.script (a few minutes)"
fi
rc=0
"$build/host/kalvero_host" "${mode[@]}" --library "$build/libkalvero5.so" --content "$content" \
  --data "$data" --out "$out" "$@" || rc=$?
# The folder the host wrote to: the last --out given wins.
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do [ "${args[i]}" = "--out" ] && out=${args[i+1]}; done
[ $rc -eq 0 ] && echo "screenshots: $out"
exit $rc
