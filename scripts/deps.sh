#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  nlohmann-json3-dev libsqlite3-dev libcli11-dev
  libsdl2-dev libsdl2-image-dev libimgui-dev fonts-dejavu-core libcairo2-dev libstb-dev
  libegl-dev libgles-dev libgl1-mesa-dri libegl1-mesa
  xvfb xdotool xclip
  clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
