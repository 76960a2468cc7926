#!/usr/bin/env bash
# Installs what the browser build and its tests need, if any is missing: Debian's emscripten and
# chromium, the browser builds of SDL2 and SQLite (made from Debian's own source packages, cached
# outside the clone under ${SPIRALMILL_CACHE:-~/.cache/spiralmill}/web, one folder per version and
# flags), and the test runner's node packages (npm, from the lockfile).
# Prints two lines for scripts/web/build.sh: "sdl2 DIR" and "sqlite DIR".
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${SPIRALMILL_CACHE:-$HOME/.cache/spiralmill}/web"
jobs="${SPIRALMILL_JOBS:-$(nproc 2>/dev/null || echo 2)}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
log() { echo "web deps: $*" >&2; }

# ----- Debian packages -----
# dpkg-dev unpacks the source packages; tcl runs SQLite's amalgamation script.
packages=(emscripten chromium dpkg-dev tcl npm)
# A node from elsewhere (it brings its own npm) stands in for Debian's npm.
if command -v npm >/dev/null 2>&1; then packages=(emscripten chromium dpkg-dev tcl); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
export NODE_PATH=/usr/share/nodejs  # where Debian's emscripten finds its node modules
emver="$(emcc --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
[ -n "$emver" ] || { log "emcc does not run"; exit 1; }

# ----- source packages -----
# A deb-src entry for each of the machine's own Debian sources, copied from them (same addresses and
# suites), so `apt-get source` finds Debian's packages without this script naming any archive.
ensure_deb_src() {
  if apt-get source --print-uris "$1" >/dev/null 2>&1; then return; fi
  local out=/etc/apt/sources.list.d/spiralmill-deb-src.sources
  log "adding deb-src entries copied from the machine's apt sources ($out)"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822 paragraphs of type deb from Debian's own archives, retyped as deb-src.
      awk 'function flush() {
             if (isdeb && debian) printf "%s\n", para
             para = ""; isdeb = 0; debian = 0
           }
           /^[ \t]*$/ { flush(); next }
           /^#/ { next }
           /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) isdeb = 1; $0 = "Types: deb-src" }
           /^URIs:.*\/debian/ || /^Signed-By:.*debian-archive-keyring/ { debian = 1 }
           { para = para $0 "\n" }
           END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # One-line entries: "deb [options] URI suite components" becomes the same line with deb-src.
      grep -E '^deb[[:space:]].*/debian' "$f" | sed -E 's/^deb[[:space:]]/Types-line: /' |
        sed -E 's/^Types-line: (\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+)[[:space:]]+(.*)$/Types: deb-src\nURIs: \2\nSuites: \3\nComponents: \4\n/'
    done
  } | $sudo tee "$out.new" >/dev/null
  $sudo mv "$out.new" "$out"
  $sudo apt-get update -qq
}

# fetch_source PACKAGE DIR: Debian's source package unpacked under DIR; prints the unpacked folder.
fetch_source() {
  ensure_deb_src "$1"
  mkdir -p "$2"
  (cd "$2" && apt-get source -qq "$1" >/dev/null 2>&1) || { log "apt-get source $1 failed"; exit 1; }
  find "$2" -mindepth 1 -maxdepth 1 -type d | head -n1
}

candidate() { apt-cache policy "$1" | sed -n 's/^ *Candidate: //p'; }
key() { echo "$*" | sha1sum | cut -c1-10; }

# ----- SDL2 for the browser -----
sdl_flags="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_BUILD_TYPE=Release"
sdl_ver="$(candidate libsdl2-dev)"
sdl_dir="$cache/sdl2-${sdl_ver//[^A-Za-z0-9.]/_}-em$emver-$(key "$sdl_flags")"
if [ ! -f "$sdl_dir/ok" ]; then
  log "building SDL2 $sdl_ver for the browser into $sdl_dir (once; the configure takes minutes)"
  start=$SECONDS
  rm -rf "$sdl_dir"; work="$sdl_dir.work"; rm -rf "$work"
  src="$(fetch_source libsdl2 "$work/src")"
  # shellcheck disable=SC2086
  emcmake cmake -S "$src" -B "$work/build" -G Ninja $sdl_flags -DCMAKE_INSTALL_PREFIX="$sdl_dir" >"$work/configure.log" 2>&1 ||
    { log "SDL2 configure failed: $work/configure.log"; exit 1; }
  cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || { log "SDL2 build failed: $work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  touch "$sdl_dir/ok"
  log "SDL2 built in $((SECONDS - start)) s"
fi

# ----- SQLite for the browser -----
# Debian's source package has no amalgamation; its own makefile makes one in seconds.
sqlite_flags="-O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0"
sqlite_ver="$(candidate libsqlite3-dev)"
sqlite_dir="$cache/sqlite-${sqlite_ver//[^A-Za-z0-9.]/_}-em$emver-$(key "$sqlite_flags")"
if [ ! -f "$sqlite_dir/ok" ]; then
  log "building SQLite $sqlite_ver for the browser into $sqlite_dir"
  start=$SECONDS
  rm -rf "$sqlite_dir"; work="$sqlite_dir.work"; rm -rf "$work"
  src="$(fetch_source sqlite3 "$work/src")"
  (cd "$src" && ./configure --disable-tcl >"$work/configure.log" 2>&1 && make sqlite3.c >"$work/make.log" 2>&1) ||
    { log "SQLite amalgamation failed: see $work"; exit 1; }
  mkdir -p "$sqlite_dir/include" "$sqlite_dir/lib"
  cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$sqlite_dir/include/"
  # shellcheck disable=SC2086
  emcc $sqlite_flags -c "$src/sqlite3.c" -o "$work/sqlite3.o"
  emar rcs "$sqlite_dir/lib/libsqlite3.a" "$work/sqlite3.o"
  rm -rf "$work"
  touch "$sqlite_dir/ok"
  log "SQLite built in $((SECONDS - start)) s"
fi

# ----- the browser tests' node packages -----
tests="$root/tests/web"
if [ -f "$tests/package-lock.json" ] && [ ! -f "$tests/node_modules/.package-lock.json" -o "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
  log "installing the browser tests' node packages (npm ci)"
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error >&2)
fi

echo "sdl2 $sdl_dir"
echo "sqlite $sqlite_dir"
