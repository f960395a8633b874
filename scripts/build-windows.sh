#!/usr/bin/env bash
# Cross-builds the Windows program: tavrelin.exe and the test programs, with MinGW-w64.
# Installs the toolchain and Wine when missing and builds the pinned libraries once
# into build-windows/deps; later runs only rebuild what changed.
# Output: build-windows/tavrelin/, the program as users get it (the exe, the DLL it
# needs, a README.txt and the licences of what is built into them), and the same folder
# zipped as build-windows/tavrelin-windows-x64.zip.
set -euo pipefail
source "$(dirname "$0")/windows/env.sh"

"$root/scripts/windows/install-tools.sh"
"$root/scripts/windows/build-deps.sh"

if [ ! -f "$build_dir/build.ninja" ]; then
  # Tests are listed at test time (under Wine), not while building.
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DTAVRELIN_BENCH=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
fi
cmake --build "$build_dir"

rm -rf "$package_dir"
mkdir -p "$package_dir/licences"
$host-strip -o "$package_dir/tavrelin.exe" "$build_dir/tavrelin.exe"
$host-strip -o "$package_dir/libepoxy-0.dll" "$prefix/bin/libepoxy-0.dll"
cp "$(pinned_source imgui)/LICENSE.txt" "$package_dir/licences/Dear-ImGui.txt"
cp "$(pinned_source glfw)/LICENSE.md" "$package_dir/licences/GLFW.txt"
cp "$(pinned_source libepoxy)/COPYING" "$package_dir/licences/libepoxy.txt"
cp "$(pinned_source libpng)/LICENSE" "$package_dir/licences/libpng.txt"
cp "$(pinned_source libdeflate)/COPYING" "$package_dir/licences/libdeflate.txt"
cp "$(pinned_source fmt)/LICENSE.rst" "$package_dir/licences/fmt.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$package_dir/licences/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$package_dir/licences/MinGW-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$package_dir/licences/GCC-runtime.txt"
cp "$root/assets/DejaVu-LICENSE.txt" "$package_dir/licences/DejaVu-fonts.txt"
# With Windows line ends, for Notepad.
sed 's/$/\r/' "$root/scripts/windows/README.txt" >"$package_dir/README.txt"
zip_file=$win_dir/tavrelin-windows-x64.zip
rm -f "$zip_file"
(cd "$win_dir" && zip -qr9 "$zip_file" "$(basename "$package_dir")")
echo "build-windows: $package_dir, $zip_file ($(($(stat -c %s "$zip_file") / 1024)) KiB)"
