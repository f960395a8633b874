#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need,
# but only those that are missing, so a second run is quick and works offline.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev libdeflate-dev libfmt-dev
  libglfw3-dev libimgui-dev libstb-dev libgtk-3-dev libfontconfig-dev
  fonts-wqy-zenhei  # Chinese, Japanese and Korean for the tests of the system font lookup
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyobjloader-dev
  xvfb xauth xdotool pngcheck
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
