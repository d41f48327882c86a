#!/usr/bin/env bash
# Cross-builds the whole program for 64-bit Windows with MinGW-w64 and packs, under dist/,
# the portable ZIP (with the same folder unpacked beside it) and the installer
# qingshu-<version>-win64-setup.exe, both from the same build and install rules. The last
# line printed is the ZIP's path.
#
# Builds Qt for MinGW first when the cache lacks it (scripts/build-qt-mingw.sh, about
# 30 minutes once). The build folder is build-windows/; it also holds the test programs
# (engine_tests.exe, test_*.exe) that scripts/test-windows.sh runs under Wine.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/deps.sh
qingshu_install_deps
jobs=${QINGSHU_JOBS:-$(qingshu_jobs)}
build=${QINGSHU_WINDOWS_BUILD:-build-windows}

qt_prefix=$(QINGSHU_JOBS=$jobs scripts/build-qt-mingw.sh | tail -n 1)
[ -f "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] || {
  echo "no Qt for MinGW in $qt_prefix" >&2; exit 1; }

qingshu_use_ccache
toolchain="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
# A build folder made with another toolchain file (an older Qt, the engine-only build)
# cannot switch: start it anew.
if [ -f "$build/CMakeCache.txt" ] &&
   ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# Qt's toolchain file loads cmake/mingw-w64.cmake and adds the Qt prefix to the search roots.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQINGSHU_TESTS=ON -DQINGSHU_BENCH=OFF "${qingshu_launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# CPack's ZIP holds exactly what the install rules name; the portable folder is that ZIP
# unpacked, so the two cannot differ.
rm -rf dist/_CPack_Packages
(cd "$build" && cpack -G ZIP -B "$repo/dist" >/dev/null)
rm -rf dist/_CPack_Packages
(cd "$build" && cpack -G NSIS -B "$repo/dist" >/dev/null)
# The script NSIS was given, for the tests to read (Wine cannot show per-user or Chinese).
cp dist/_CPack_Packages/win64/NSIS/project.nsi "$build/installer.nsi"
rm -rf dist/_CPack_Packages
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip="$repo/dist/$name.zip"
[ -f "$zip" ] || { echo "cpack wrote no $zip" >&2; exit 1; }
rm -rf "dist/$name"
(cd dist && cmake -E tar xf "$zip")
setup="$repo/dist/$name-setup.exe"
[ -f "$setup" ] || { echo "cpack wrote no $setup" >&2; exit 1; }
echo "Portable folder: $repo/dist/$name ($(du -sh "dist/$name" | cut -f1)), ZIP $(du -h "$zip" | cut -f1)"
echo "Installer: $setup ($(du -h "$setup" | cut -f1))"
echo "$zip"
