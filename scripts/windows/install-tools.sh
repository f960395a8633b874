#!/usr/bin/env bash
# Installs what the Windows build and its tests need from Debian: the MinGW-w64
# compilers (POSIX threads, for std::thread), Wine, meson for libepoxy, icoutils to read
# the exe's resources back, and a deb-src entry so that the pinned libraries can be
# fetched as Debian source packages.
# Only what is missing is installed, so a second run does nothing and needs no network.
set -euo pipefail
source "$(dirname "$0")/env.sh"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64
  cmake ninja-build meson pkg-config dpkg-dev make python3
  googletest xvfb xauth curl zip unzip icoutils
  libgl1 libglx-mesa0 libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sources_file=/etc/apt/sources.list.d/tavrelin-deb-src.sources
need_update=false
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  # The same suites as the binary packages, so source and binary versions agree.
  {
    echo "Types: deb-src"
    echo "URIs: http://deb.debian.org/debian"
    echo "Suites: bookworm bookworm-updates"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    echo
    echo "Types: deb-src"
    echo "URIs: http://deb.debian.org/debian-security"
    echo "Suites: bookworm-security"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } | run_as_root tee "$sources_file" >/dev/null
  need_update=true
fi
[ ${#missing[@]} -eq 0 ] && [ "$need_update" = false ] && exit 0

export DEBIAN_FRONTEND=noninteractive
run_as_root apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  run_as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
