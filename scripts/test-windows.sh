#!/usr/bin/env bash
# The Windows leg of the suite: cross-builds (scripts/build-windows.sh), runs the
# cross-built tests through ctest with Wine as the emulator, then runs the packaged
# tavrelin.exe as a user would and checks what it leaves behind from Linux.
# Wine draws OpenGL through GLX on a private Xvfb display (Mesa's llvmpipe).
# Extra arguments go to ctest.
set -euo pipefail
start=$SECONDS
source "$(dirname "$0")/windows/env.sh"
"$root/scripts/build-windows.sh"

lock=/tmp/tavrelin-port7831.lock  # every run that may bind 127.0.0.1:7831 holds it
# As ctest runs the test programs: without address-space randomisation (cmake/mingw-w64.cmake).
wine=(setarch x86_64 -R "$wine_bin/wine64")
# The test programs and the exe find libepoxy-0.dll here.
export WINEPATH="Z:${prefix//\//\\}\\bin"

# One persistent wineserver for the whole run: Wine starts in a tenth of a second
# instead of seconds, and the prefix is made only once.
xvfb_pid=
cleanup() {
  "$wine_bin/wineserver" -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/.tavrelin-ready" ]; then
  # No Mono or Gecko install prompts; no crash dialog waiting for a click.
  WINEDLLOVERRIDES="mscoree,mshtml=" "${wine[@]}" wineboot -i >/dev/null 2>&1
  "${wine[@]}" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  "$wine_bin/wineserver" -w
  touch "$WINEPREFIX/.tavrelin-ready"
fi
"$wine_bin/wineserver" -p

# A display of our own; Xvfb picks a free number and tells it. Larger than the editor's
# 1440 x 900 capture, which Wine would shrink to keep the window and its frame on screen.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$display_file")
rm -f "$display_file"
# Wine starts its services and desktop with the first program; programs that start
# side by side before then can hang at exit.
"${wine[@]}" cmd /c exit >/dev/null 2>&1 || true

failures=0
fail() { echo "test-windows: FAILED: $*" >&2; failures=$((failures + 1)); }

# --- the test programs under Wine -----------------------------------------------------
cd "$build_dir"
# Not built for Windows: the editor's real-window tests (window_test, export_window_test),
# which find, type into and close the window through X11, xdotool and GTK's dialogs, and
# atomic_write_test (POSIX file modes, links, pipes, writers killed in a forked child);
# test cases that need a forked child or POSIX resource limits are compiled out. The
# headless editor tests (editor_test, studio_e2e_test) run here on Wine's OpenGL.
# Left out: the tests that take the GPU away from the program they start. Wine gives a
# child the Unix environment it was started in, whatever environment block the Windows
# parent passes, so the child always finds OpenGL; check_no_gpu below covers that road.
# A test that fails gets a second run, for two faults of Wine 8 that the same tests on
# Linux never show: an odd loopback connection goes unanswered until the client gives up
# (30 s; about one run of the link tests in three, a different connection each time),
# and a test program that has printed PASSED is killed (SIGKILL) while Wine tears the
# process down (about 2 runs in 100 of the GPU test programs on a loaded machine, on
# older builds as often as now). A fault of our own fails both runs.
ctest_args=(--output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 "$@")
# The link tests run apart from the GPU tests.
ctest "${ctest_args[@]}" -LE port7831 -E 'WithoutAGpu|^Link' || fail "ctest"
ctest "${ctest_args[@]}" -LE port7831 -R '^Link' || fail "ctest (link)"
flock "$lock" ctest "${ctest_args[@]}" -L port7831 -E WithoutAGpu || fail "ctest (port 7831)"

# --- the program as a user runs it ----------------------------------------------------
out=$win_dir/user-run
rm -rf "$out"
mkdir -p "$out"
cd "$package_dir"
linux_exe=$root/build/tavrelin  # the Linux build, when ./test.sh made it

# run_exe <name> <args...>: runs tavrelin.exe, keeping its outputs in $out/<name>.out|.err
# (Windows line ends made Linux ones) and its exit code in $rc.
run_exe() {
  local name=$1
  shift
  rc=0
  "${wine[@]}" ./tavrelin.exe "$@" >"$out/$name.out" 2>"$out/$name.err" || rc=$?
  sed -i 's/\r$//' "$out/$name.out" "$out/$name.err"
}

# expect_png <file> <width> <height> <tolerance> [<Linux picture>]: the PNG's size, and
# its pixels against the Linux build's picture of the same command: no byte may differ
# by more than <tolerance>.
expect_png() {
  local problem
  problem=$(python3 "$root/scripts/windows/check_png.py" same "$@") || fail "$problem"
}

linux_picture() {  # linux_picture <name> <args...>: the Linux build's picture, if it is there
  local name=$1
  shift
  [ -x "$linux_exe" ] || return 0
  "$linux_exe" "$@" >/dev/null 2>&1 && echo "$out/$name"
}

check_sheet() {
  run_exe sheet --sheet Campfire "$out/sheet.png"
  [ "$rc" = 0 ] || fail "--sheet exit code $rc: $(cat "$out/sheet.err")"
  [ "$(cat "$out/sheet.out")" = "Campfire: 64 frames, 360 px, loop 2 s" ] || fail "--sheet said: $(cat "$out/sheet.out")"
  expect_png "$out/sheet.png" 2880 2880 0 $(linux_picture sheet-linux.png --sheet Campfire "$out/sheet-linux.png")
}

check_mesh_shot() {
  run_exe mesh --mesh-shot Campfire "$out/mesh.png"
  [ "$rc" = 0 ] || fail "--mesh-shot exit code $rc: $(cat "$out/mesh.err")"
  [ "$(cat "$out/mesh.out")" = "Campfire: 1280 triangles" ] || fail "--mesh-shot said: $(cat "$out/mesh.out")"
  # Mesa may round one multisampled edge pixel differently through GLX than through EGL.
  expect_png "$out/mesh.png" 960 720 1 $(linux_picture mesh-linux.png --mesh-shot Campfire "$out/mesh-linux.png")
}

# The probe serves under Wine; curl asks from Linux.
check_link_probe() {
  "${wine[@]}" ./tavrelin.exe --link-probe 10 >"$out/probe.out" 2>"$out/probe.err" &
  local probe=$!
  for _ in $(seq 200); do grep -q serving "$out/probe.out" && break; sleep 0.1; done
  local id latest
  id=$(curl -s --max-time 10 http://127.0.0.1:7831/tavrelin/id || true)
  latest=$(curl -s --max-time 10 -H 'Host: localhost' http://127.0.0.1:7831/tavrelin/latest || true)
  rc=0
  wait "$probe" || rc=$?
  [ "$rc" = 0 ] || fail "--link-probe exit code $rc: $(cat "$out/probe.err")"
  [ "$(tr -d '\r' <"$out/probe.out")" = "serving on 127.0.0.1:7831" ] || fail "--link-probe said: $(cat "$out/probe.out")"
  [ "$id" = '{"id":1}' ] || fail "/tavrelin/id gave: $id"
  local want='{"additive":true,"fps":1.0,"frames":1,"grid":1,"id":1,"loop":1.0,"name":"probe","rgba":"AAAAAA==","size":1}'
  [ "$latest" = "$want" ] || fail "/tavrelin/latest gave: $latest"
}

# The self-test as a user runs it (it starts the Studio link): every check holds, and
# its documents and pictures land in the folder it was given, under that very name,
# though the name is one that no legacy code page can spell.
check_self_test() {
  local folder="$out/self-test Café 火焰 Пламя"
  run_exe self-test --self-test "$folder"
  [ "$rc" = 0 ] || fail "--self-test exit code $rc: $(grep '^FAIL' "$out/self-test.out") $(cat "$out/self-test.err")"
  [ "$(tail -n 1 "$out/self-test.out")" = "RESULT ALL OK" ] || fail "--self-test ended: $(tail -n 1 "$out/self-test.out")"
  local documents pictures
  documents=$(find "$folder" -maxdepth 1 -name '*.lumfx' 2>/dev/null | wc -l)
  pictures=$(find "$folder" -maxdepth 1 -name '*.png' 2>/dev/null | wc -l)
  [ "$documents" = 20 ] && [ "$pictures" = 38 ] ||
    fail "--self-test left $documents documents and $pictures pictures in its folder; $out holds: $(ls "$out")"
}

# Explorer's icon and the Properties page's version are the exe's resources: the
# window's own icon (assets/icon.png) and the program's version.
check_resources() {
  local exe=$package_dir/tavrelin.exe dir=$out/resources
  local version
  version=$(sed -n 's/^project(tavrelin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  mkdir -p "$dir"
  wrestool -x --type=group_icon "$exe" >"$dir/icon.ico" 2>/dev/null || true
  icotool -x -o "$dir/icon.png" "$dir/icon.ico" 2>/dev/null || true
  cmp -s "$dir/icon.png" "$root/assets/icon.png" || fail "tavrelin.exe's icon is not assets/icon.png"
  wrestool -x --raw --type=version "$exe" >"$dir/version.bin" 2>/dev/null || true
  local problem
  problem=$(python3 "$root/scripts/windows/check_version.py" "$dir/version.bin" "$version" "Quorvane Tavrelin") ||
    fail "tavrelin.exe: $problem"
}

# The zip's README.txt: Windows line ends, and the things a user must know.
check_readme() {
  local readme
  readme=$(unzip -p "$win_dir/tavrelin-windows-x64.zip" tavrelin/README.txt 2>/dev/null || true)
  [ -n "$readme" ] || fail "the zip has no tavrelin/README.txt"
  [ "$(printf '%s\n' "$readme" | grep -c $'\r$')" = "$(printf '%s\n' "$readme" | wc -l)" ] ||
    fail "README.txt has lines without Windows line ends"
  local phrase
  for phrase in 'double-click tavrelin.exe' '"Send to Roblox" and "Live"' 'keep Tavrelin open next to Studio' \
    '"Quorvane VFX"' '"Tavrelin Link"' '%APPDATA%\Quorvane\Tavrelin\presets.json'; do
    grep -qF -- "$phrase" <<<"$readme" || fail "README.txt does not say: $phrase"
  done
}

# The editor's screenshot mode (its window binds the Studio link): a 1440 x 900 capture,
# opaque, with the 330-point control panel on the right and the effect in the preview,
# and the Linux build's capture of the same window on the same display.
check_shot() {
  run_exe shot --shot "Toon Boom" "$out/shot.png" 1.0
  [ "$rc" = 0 ] || fail "--shot exit code $rc: $(cat "$out/shot.err")"
  [ ! -s "$out/shot.err" ] || fail "--shot said: $(cat "$out/shot.err")"
  local problem
  problem=$(python3 "$root/scripts/windows/check_png.py" shot "$out/shot.png" 1440 900 330) || fail "$problem"
  expect_png "$out/shot.png" 1440 900 1 $(linux_picture shot-linux.png --shot "Toon Boom" "$out/shot-linux.png" 1.0)
}

# Without OpenGL (no opengl32.dll) a batch mode prints only the GPU error, exit code 2.
check_no_gpu() {
  rc=0
  WINEDLLOVERRIDES=opengl32=d "${wine[@]}" ./tavrelin.exe --sheet Campfire "$out/no-gpu.png" >"$out/no-gpu.out" 2>"$out/no-gpu.err" || rc=$?
  [ "$rc" = 2 ] || fail "--sheet without OpenGL: exit code $rc"
  grep -q '^no GPU adapter: ' "$out/no-gpu.err" || fail "--sheet without OpenGL said: $(cat "$out/no-gpu.err")"
  [ ! -s "$out/no-gpu.out" ] && [ ! -e "$out/no-gpu.png" ] || fail "--sheet without OpenGL wrote something"
}

# The folder users get needs nothing but Windows itself: every DLL its programs import
# is a system DLL or ships beside them. (Wine would lend some, zlib1.dll for one.)
check_package_imports() {
  local system=' advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll shell32.dll user32.dll uuid.dll ws2_32.dll '
  local file dll
  for file in "$package_dir"/*.exe "$package_dir"/*.dll; do
    for dll in $($host-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
      [[ "$system" == *" $dll "* ]] || [ -e "$package_dir/$dll" ] || fail "$(basename "$file") needs $dll, which is not shipped"
    done
  done
}

check_package_imports
check_resources
check_readme
check_sheet
check_mesh_shot
check_no_gpu
exec 9>"$lock"
flock 9
check_link_probe
check_self_test
check_shot
flock -u 9

if [ "$failures" -gt 0 ]; then
  echo "test-windows: $failures failed ($((SECONDS - start)) s)" >&2
  exit 1
fi
echo "test-windows: all passed in $((SECONDS - start)) s"
