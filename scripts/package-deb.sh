#!/usr/bin/env bash
# Packs the Debian package dist/qingshu_<version>_<arch>.deb with CPack from the Release
# tree build/ (the one ./test.sh builds; configured here the same way when it is missing)
# and checks it: lintian (no errors; its report in dist/lintian.txt), desktop-file-validate
# and appstreamcli validate. The last line printed is the package's path.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
source scripts/deps.sh
qingshu_install_deps
jobs=${QINGSHU_JOBS:-$(qingshu_jobs)}
build=${QINGSHU_RELEASE_BUILD:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQINGSHU_TESTS=OFF \
    -DQINGSHU_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$jobs"

mkdir -p dist
rm -rf dist/_CPack_Packages dist/qingshu_*.deb
(cd "$build" && cpack -G DEB -B "$repo/dist" >/dev/null)
rm -rf dist/_CPack_Packages
deb=$(find "$repo/dist" -maxdepth 1 -name 'qingshu_*.deb' | head -1)
[ -n "$deb" ] || { echo "cpack wrote no .deb" >&2; exit 1; }

status=0
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check/usr/share/applications/qingshu.desktop" || status=1
appstreamcli validate --no-net "$check"/usr/share/metainfo/*.metainfo.xml >"$check/appstream.txt" 2>&1 ||
  { cat "$check/appstream.txt"; status=1; }
# lintian refuses nothing as root but says so; its report is kept whole.
lintian --info "$deb" >dist/lintian.txt 2>&1 || true
if grep -q '^E: ' dist/lintian.txt; then
  grep '^E: ' dist/lintian.txt >&2
  status=1
fi
echo "Debian package: $deb ($(du -h "$deb" | cut -f1)); lintian: $(grep -c '^E: ' dist/lintian.txt) errors, $(grep -c '^W: ' dist/lintian.txt) warnings (dist/lintian.txt)"
[ "$status" -eq 0 ] || exit 1
echo "$deb"
