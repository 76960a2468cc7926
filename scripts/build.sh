#!/usr/bin/env bash
# Configures and builds one flavour: release (default), sanitize (AddressSanitizer + UBSan) or debug,
# through the configure preset of the same name in CMakePresets.json, so that an IDE opening the presets
# sees the very builds this script makes (build/release, build/sanitize, build/debug).
# Usage: scripts/build.sh [release|sanitize|debug] [extra cmake -D options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"; shift || true
case "$flavour" in
  release|sanitize|debug) dir="$root/build/$flavour" ;;
  *) echo "unknown flavour '$flavour' (release, sanitize or debug)" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
# The presets ask for Ninja; a build folder first made with another generator keeps the one it has.
generator=()
if [ -f "$dir/CMakeCache.txt" ]; then
  cached="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")"
  [ -n "$cached" ] && [ "$cached" != Ninja ] && generator=(-G "$cached")
fi
# SPIRALMILL_WERROR=1 in the environment (CI sets it) turns warnings into errors, =0 back; unset, the
# build folder keeps what it has (a change of flags rebuilds everything).
werror=()
case "${SPIRALMILL_WERROR:-}" in 1) werror=(-DSPIRALMILL_WERROR=ON) ;; 0) werror=(-DSPIRALMILL_WERROR=OFF) ;; esac
(cd "$root" && cmake --preset "$flavour" "${generator[@]}" "${werror[@]}" "$@" >/dev/null)
jobs="${SPIRALMILL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$dir" --parallel "$jobs"
