#!/usr/bin/env bash
# Builds the browser game and runs its tests in Debian's Chromium (tests/web). Screenshots of every
# step go to build/web/screenshots/. Fails, never skips, when something they need is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/web/build.sh"
# The save-code test carries a code from the desktop game's driver into the browser.
[ -x "$root/build/release/app/sim/spiralmill-sim" ] || "$root/scripts/build.sh" release
[ -d "$root/tests/web/node_modules/playwright-core" ] || { echo "web tests: playwright-core is not installed (scripts/web/deps.sh)" >&2; exit 1; }
rm -rf "$root/build/web/screenshots"
cd "$root/tests/web"
# One file at a time: each test starts browsers of its own, and the machine may have two cores.
status=0
for f in play.test.mjs store.test.mjs player.test.mjs; do
  node --test "$f" || status=1
done
exit $status
