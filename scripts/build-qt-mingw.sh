#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from Debian's own qt6-base source package
# and installs it into a cache folder outside the repository. Prints that folder on
# standard output, its progress on standard error. Does nothing but print the folder when
# the cache already holds a build of the same version and options.
#
#   scripts/build-qt-mingw.sh            build when needed
#   QINGSHU_CACHE=/some/dir scripts/...  another cache folder (default ~/.cache/qingshu)
#   QINGSHU_JOBS=4 scripts/...           parallel jobs (default 2)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${QINGSHU_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qingshu}
jobs=${QINGSHU_JOBS:-2}

# The cross Qt is built from the same source version as the host Qt: its moc, rcc and
# uic (QT_HOST_PATH) must match the libraries they generate code for.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
  echo "qt6-base-dev is not installed (scripts/deps.sh lists it)" >&2; exit 1; }

# The repository's toolchain file; its content is part of the options.
toolchain="$repo/cmake/mingw-w64.cmake"
options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  # Only what the program needs: Core, Gui (with PDF), Widgets, Test, and Network with
  # Windows' own TLS (Schannel) for the online update.
  -DFEATURE_sql=OFF
  -DFEATURE_network=ON
  -DFEATURE_schannel=ON
  -DFEATURE_openssl=OFF
  -DFEATURE_libproxy=OFF
  -DFEATURE_gssapi=OFF
  -DFEATURE_brotli=OFF
  -DFEATURE_sctp=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_opengl_dynamic=OFF
  -DFEATURE_vulkan=OFF
  # Debian's repack drops the third-party wintab headers the windows plugin includes.
  -DFEATURE_tabletevent=OFF
  # In 6.4 the DirectWrite font database needs direct2d in Gui; GDI fonts are used.
  -DFEATURE_direct2d=OFF
  -DFEATURE_directwrite3=OFF
  # A Debian patch turns it on for cross builds.
  -DFEATURE_androiddeployqt=OFF
  # Widgets, formats and services the program does not use, left out of the build.
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
  -DFEATURE_wizard=OFF -DFEATURE_undoview=OFF -DFEATURE_undogroup=OFF
  -DFEATURE_undostack=OFF -DFEATURE_undocommand=OFF -DFEATURE_columnview=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_commandlinkbutton=OFF -DFEATURE_toolbox=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_imageformat_ppm=OFF -DFEATURE_imageformat_xbm=OFF
  -DFEATURE_sessionmanager=OFF -DFEATURE_systemtrayicon=OFF -DFEATURE_gestures=OFF
)
hash=$( { echo "$qt_version"; printf '%s\n' "${options[@]}"; cat "$toolchain"; } \
        | sha256sum | cut -c1-12)
upstream=${qt_version%%+*}
prefix="$cache/qt6-mingw-$upstream-$hash"
stamp="$prefix/.qingshu-stamp"

# Takes the notices' sources from Debian's original source archive.
collect_notices() {  # collect_notices ORIG_TARBALL
  local tmp
  tmp=$(mktemp -d)
  tar -xJf "$1" -C "$tmp" --wildcards --no-anchored \
    '*/LICENSES/*' 'qt_attribution.json' '*LICEN[CS]E*' '*COPYING*'
  rm -rf "$prefix/notices"
  mkdir -p "$prefix/notices"
  mv "$tmp"/qtbase-* "$prefix/notices/qtbase"
  rm -rf "$tmp"
  printf '%s\n' "$source_text" >"$prefix/notices/source.txt"
}
source_text=$(echo "qt6-base $qt_version"; printf '%s\n' "${options[@]}")

if [ -f "$stamp" ]; then
  # A build from before the notices were kept: fetch the source archive once more.
  if [ ! -f "$prefix/notices/source.txt" ]; then
    echo "Fetching qt6-base $qt_version source for its licence notices" >&2
    fetch=$(mktemp -d)
    (cd "$fetch" && apt-get source --download-only -qq "qt6-base=$qt_version" >/dev/null 2>&1)
    collect_notices "$(find "$fetch" -maxdepth 1 -name '*.orig.tar.*' | head -1)"
    rm -rf "$fetch"
  fi
  echo "$prefix"
  exit 0
fi

# Debian's source package, fetched with apt from the archive the host's binaries come
# from: a deb-src entry of its own beside debian.sources.
sources=/etc/apt/sources.list.d/qingshu-deb-src.sources
if [ ! -f "$sources" ]; then
  [ -f /etc/apt/sources.list.d/debian.sources ] || {
    echo "no /etc/apt/sources.list.d/debian.sources to take the archive from" >&2; exit 1; }
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | "${sudo[@]}" tee "$sources" >/dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
fi

work="$cache/qt6-mingw-work-$hash"
rm -rf "$work"
mkdir -p "$work/src"
cd "$work/src"
echo "Fetching qt6-base $qt_version source" >&2
apt-get source -qq "qt6-base=$qt_version" >/dev/null
source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
[ -n "$source_dir" ] || { echo "apt-get source did not unpack qt6-base" >&2; exit 1; }

# The installed qt.toolchain.cmake records the toolchain file's path, so Qt is configured
# with a copy inside its own folder, which stays where it is whichever clone uses it.
rm -rf "$prefix"
mkdir -p "$prefix"
cp "$toolchain" "$prefix/mingw-w64.cmake"
# Through ccache when it is there, so that a second build from an empty cache on the same
# machine reuses the first one's units; the launcher is not part of the options' hash.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$work CCACHE_NOHASHDIR=true
  # Qt compiles with precompiled headers, which ccache takes only with this sloppiness.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "Configuring Qt $upstream for x86_64-w64-mingw32 in $work/build" >&2
cmake -S "$source_dir" -B "$work/build" "${options[@]}" "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
  >"$work/configure.log" 2>&1 || { tail -40 "$work/configure.log" >&2; exit 1; }
echo "Building Qt with $jobs jobs (about 30 minutes on two cores)" >&2
cmake --build "$work/build" --parallel "$jobs" >&2
cmake --install "$work/build" >/dev/null
cp "$work/configure.log" "$prefix/qingshu-configure.log"
collect_notices "$(find "$work/src" -maxdepth 1 -name '*.orig.tar.*' | head -1)"
printf '%s\n' "$source_text" >"$stamp"
rm -rf "$work"
echo "$prefix"
