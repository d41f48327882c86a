# Installs what building, running and testing need, when it is missing.
# Sourced by run.sh and test.sh; Debian packages only.

qingshu_packages=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-noto-cjk
  g++-mingw-w64-x86-64-posix
  clang libclang-rt-14-dev
  # The format check (Debian 12's clang-format is version 14).
  clang-format
  # The Windows build and its tests: Qt's source package (apt-get source needs dpkg-dev),
  # Qt's Chinese translation, Wine, and a virtual display with xdotool for the window.
  dpkg-dev qt6-translations-l10n wine wine64 xvfb xdotool
  # The TLS server the Windows tests refuse to trust.
  openssl
  # The packages: the Windows installer (NSIS), the Debian package and its checks, and
  # ccache, which lets a later run reuse what an earlier one compiled.
  nsis lintian desktop-file-utils appstream fakeroot ccache
  # Screenshots of the Windows program at 150 %, kept with the test results.
  imagemagick
)

qingshu_install_deps() {
  local missing=()
  local p
  for p in "${qingshu_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "需要 root 或 sudo 来安装：${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || return 1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

qingshu_jobs() { nproc 2>/dev/null || echo 2; }

# Fills qingshu_launcher with CMake's compiler-launcher options when ccache is there, which
# keeps what one run compiled for the next run and the other build trees.
qingshu_use_ccache() {
  qingshu_launcher=()
  command -v ccache >/dev/null 2>&1 || return 0
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # What ccache needs to reuse units compiled with a precompiled header.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  qingshu_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
}
