#!/usr/bin/env bash
# Builds the libraries of the Windows program once, from Debian's source packages of
# the pinned versions, into build-windows/deps/prefix. A library's stamp file holds
# the recipe it was built with; a library is built again only when its recipe changed.
# Delete build-windows/deps to start over.
set -euo pipefail
source "$(dirname "$0")/env.sh"

toolchain=$root/cmake/mingw-w64.cmake
mkdir -p "$deps_dir/src" "$prefix"

# fetch <library>: unpacks the pinned source of the library (env.sh) into $src. Debian's
# patches are applied when the archive has the package's Debian part; some mirrors
# lack it, and then the upstream tarball is used as it is.
fetch() {
  local package version
  read -r package version <<<"${pinned[$1]}"
  src=$(pinned_source "$1")
  rm -rf "$src"
  (cd "$deps_dir/src" && { apt-get source --download-only -qq "$package" >/dev/null 2>&1 || true; })
  local dsc orig
  dsc=$(ls "$deps_dir/src/${package}_${version}"*-*.dsc 2>/dev/null | tail -n 1 || true)
  if [ -n "$dsc" ] && dpkg-source --no-check -x "$dsc" "$src" >/dev/null 2>&1; then
    return
  fi
  orig=$(ls "$deps_dir/src/${package}_${version}".orig.tar.* 2>/dev/null | head -n 1 || true)
  if [ -z "$orig" ]; then
    echo "build-deps: no source of $package $version in the archive (is the deb-src entry there?)" >&2
    exit 1
  fi
  mkdir -p "$src"
  tar -xf "$orig" -C "$src" --strip-components=1
}

cmake_install() {  # cmake_install <source dir> <cmake options...>
  local source=$1
  shift
  cmake -S "$source" -B "$source/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
  cmake --build "$source/_build" >/dev/null
  cmake --install "$source/_build" >/dev/null
}

build_libpng() {
  fetch libpng
  cmake_install "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

build_libdeflate() {
  fetch libdeflate
  make -C "$src" -s -j"$(nproc)" CC=$host-gcc-posix AR=$host-ar DISABLE_SHARED=1 \
    PREFIX="$prefix" install >/dev/null
  # Its Windows name would hide it from "-ldeflate".
  mv "$prefix/lib/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
}

build_glfw() {
  fetch glfw
  cmake_install "$src" -DBUILD_SHARED_LIBS=OFF -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF
}

# Shared on purpose: linked statically, libepoxy never sets up its per-thread dispatch
# tables (that happens in its DllMain), and the second context made current crashes.
build_libepoxy() {
  fetch libepoxy
  cat >"$deps_dir/meson-cross.txt" <<CROSS
[binaries]
c = '$host-gcc-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'pkg-config'

[built-in options]
c_link_args = ['-static-libgcc']

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
  meson setup "$src/_build" "$src" --cross-file "$deps_dir/meson-cross.txt" --prefix "$prefix" \
    --libdir lib --buildtype release -Ddefault_library=shared -Ddocs=false -Dtests=false \
    -Dglx=no -Degl=no -Dx11=false >/dev/null
  ninja -C "$src/_build" install >/dev/null
  # epoxy.pc asks for "gl": on Windows that is the system's opengl32.
  printf 'Name: gl\nDescription: OpenGL (opengl32)\nVersion: 1.1\nLibs: -lopengl32\n' \
    >"$prefix/lib/pkgconfig/gl.pc"
}

# Dear ImGui's core as a static library, laid out as Debian's libimgui-dev lays it out:
# headers in include/imgui, imgui.pc, and the GLFW, OpenGL 3 and OpenGL 2 backends as
# sources for the program to compile with its own GL loader.
build_imgui() {
  fetch imgui
  local obj=$src/_build
  mkdir -p "$obj" "$prefix/include/imgui/backends" "$prefix/lib/pkgconfig" \
    "$prefix/share/doc/libimgui-dev/examples/backends"
  local f
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo; do
    $host-g++-posix -O2 -w -std=c++17 -I"$src" -c "$src/$f.cpp" -o "$obj/$f.o" &
  done
  wait
  rm -f "$prefix/lib/libimgui.a"
  $host-ar rcs "$prefix/lib/libimgui.a" "$obj"/*.o
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_{glfw,opengl2}.h "$src"/backends/imgui_impl_opengl3*.h \
    "$prefix/include/imgui/backends/"
  cp "$src"/backends/imgui_impl_{glfw,opengl3,opengl2}.cpp "$prefix/share/doc/libimgui-dev/examples/backends/"
  cat >"$prefix/lib/pkgconfig/imgui.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/imgui

Name: imgui
Description: Bloat-free Immediate Mode Graphical User interface for C++
Version: 1.86
Libs: -L\${libdir} -limgui
Cflags: -I\${includedir}
PC
}

# Only the tests use it, to read back the OBJ text the ribbon writes.
build_tinyobjloader() {
  fetch tinyobjloader
  cmake_install "$src" -DTINYOBJLOADER_BUILD_TEST_LOADER=OFF -DTINYOBJLOADER_BUILD_OBJ_STICHER=OFF
}

# Only its headers: the shortest float digits are compiled into the program.
build_fmt() {
  fetch fmt
  cmake_install "$src" -DFMT_TEST=OFF -DFMT_DOC=OFF
}

build_googletest() {
  src=/usr/src/googletest
  local build=$deps_dir/googletest-build
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON >/dev/null
  cmake --build "$build" >/dev/null
  cmake --install "$build" >/dev/null
}

for lib in libpng libdeflate glfw libepoxy imgui tinyobjloader fmt googletest; do
  stamp=$deps_dir/$lib.done
  recipe=$({ declare -f "build_$lib"; echo "${pinned[$lib]:-}"; } | sha256sum)
  [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] && continue
  echo "build-deps: $lib"
  start=$SECONDS
  "build_$lib"
  echo "build-deps: $lib done in $((SECONDS - start)) s"
  echo "$recipe" >"$stamp"
done
