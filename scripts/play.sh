#!/usr/bin/env bash
# The play command: installs what is missing, builds the engine, the host and the demo
# content, then plays. With a display it opens a window; without one it runs headless for
# a few hundred frames of scripted input and writes screenshots. Extra arguments go to the
# host (see: build/release/host/kalvero_host --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"

build=${KV_PLAY_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kalvero5 kalvero_host kvcontent

content="$build/demo-content"
"$build/tools/kvcontent" demo "$content"

out="$build/screens"
mkdir -p "$out"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  mode=(--window)
else
  mode=(--headless --frames 300 --shots 1,60,120,135,170,205,220,245,270,299 --audio "$out/audio.wav")
fi
exec "$build/host/kalvero_host" "${mode[@]}" --library "$build/libkalvero5.so" --content "$content" \
  --data "$build/data" --out "$out" --script "$root/host/demo.script" "$@"
