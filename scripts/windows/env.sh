# Shared by the Windows scripts (sourced, not run): where the cross build keeps its
# toolchain names, its cache, its build and its Wine prefix. Everything lives under
# build-windows/, which git ignores.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
win_dir=$root/build-windows
deps_dir=$win_dir/deps          # sources and builds of the pinned libraries, kept between runs
prefix=$win_dir/deps/prefix     # where they are installed; the toolchain file finds them here
build_dir=$win_dir/build        # the project's own cross build
package_dir=$win_dir/tavrelin   # the program as users get it, ready to zip
host=x86_64-w64-mingw32
# The pinned libraries of the Windows program, each as its Debian source package and
# upstream version, written here once: build-deps.sh fetches and builds them, and
# build-windows.sh ships their licences from the same sources.
declare -A pinned=(
  [libpng]="libpng1.6 1.6.39"
  [libdeflate]="libdeflate 1.14"
  [glfw]="glfw3 3.3.8"
  [libepoxy]="libepoxy 1.5.10"
  [imgui]="imgui 1.86+ds"
  [tinyobjloader]="tinyobjloader 2.0.0~rc10+dfsg"
  [fmt]="fmtlib 9.1.0+ds1"
)
# pinned_source <library>: the folder its source is unpacked into.
pinned_source() {
  local package version
  read -r package version <<<"${pinned[$1]}"
  echo "$deps_dir/src/$package-$version"
}
wine_bin=/usr/lib/wine          # Debian 12 keeps wine64 and wineserver off PATH
export WINEPREFIX=$win_dir/wine
export WINEARCH=win64
export WINEDEBUG=-all

run_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
