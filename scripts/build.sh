#!/usr/bin/env bash
# Configures and builds one flavour: release (default) or sanitize (AddressSanitizer + UBSan).
# Usage: scripts/build.sh [release|sanitize] [extra cmake -D options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"; shift || true
case "$flavour" in
  release)  dir="$root/build/release";  opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir="$root/build/sanitize"; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIRALMILL_SANITIZE=ON -DSPIRALMILL_BENCH=OFF) ;;
  *) echo "unknown flavour '$flavour' (release or sanitize)" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" "${generator[@]}" "${opts[@]}" "$@" >/dev/null
else
  cmake -S "$root" -B "$dir" "${opts[@]}" "$@" >/dev/null
fi
jobs="${SPIRALMILL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$dir" --parallel "$jobs"
