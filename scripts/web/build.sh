#!/usr/bin/env bash
# Builds the browser game into build/web/app/web/ (index.html, loader.js, spiralmill.js/.wasm/.data),
# installing what is missing first (scripts/web/deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$root/build/web"
sdl2="" sqlite=""
while read -r name path; do
  case "$name" in sdl2) sdl2="$path" ;; sqlite) sqlite="$path" ;; esac
done < <("$root/scripts/web/deps.sh")
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$dir/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPIRALMILL_LTO=OFF \
    -DSPIRALMILL_WEB_SDL2="$sdl2" -DSPIRALMILL_WEB_SQLITE="$sqlite" >/dev/null
else
  cmake "$dir" -DSPIRALMILL_WEB_SDL2="$sdl2" -DSPIRALMILL_WEB_SQLITE="$sqlite" >/dev/null
fi
jobs="${SPIRALMILL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$dir" --parallel "$jobs"
