# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run, scripts/test and scripts/bench: install what is missing, then build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the drill and the report need to build, test, show their Japanese text and
# beep (libcanberra: the beep).
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
          fonts-ipafont-gothic fonts-ipafont-mincho libgtest-dev libbenchmark-dev clang-format
          libcanberra-dev sound-theme-freedesktop)
# The tests of the beep play through a PulseAudio server of their own and record it with parec.
# A desktop whose sound server is PipeWire keeps it (Debian's pulseaudio would take its place);
# those two tests are skipped there.
sound_test_packages=(libcanberra-pulse pulseaudio-utils)
dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q "install ok installed" ||
  sound_test_packages+=(pulseaudio)
# What scripts/package needs beyond those: shlibdeps and the hardening flags, and the checkers.
package_packages=(dpkg-dev lintian desktop-file-utils appstream)

# The Windows cross-build of the rules and their tests, run under Wine (scripts/windows-test):
# the compiler, Wine, and GoogleTest's sources to build with that compiler.
windows_packages=(g++-mingw-w64-x86-64-posix wine64 googletest)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages given that are not installed yet; quick when nothing is missing.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds a build folder: build_in DIR [cmake options...]. With
# BUILD_TARGET set (one or more targets, separated by blanks), builds only those.
build_in() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja "$@"
  fi
  # shellcheck disable=SC2086 # the targets are separate words
  cmake --build "$dir" -j "$(nproc)" ${BUILD_TARGET:+--target $BUILD_TARGET}
}

# Qt for Windows (scripts/windows-qt): Debian's qtbase at the version of the Linux build's Qt,
# with only what the programs and their tests use. Tablet events need the wintab headers,
# which Debian's repack of the sources leaves out.
windows_qt_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF
                    -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
                    -DFEATURE_printsupport=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
                    -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF -DINPUT_openssl=no
                    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
                    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF)

windows_qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown
}

# The cache folder of that Qt: the version and a digest of the options and of the toolchain's
# settings (not its comments), so that changing either builds a new one beside the old.
windows_qt_prefix() {
  local key
  key=$( (printf '%s\n' "${windows_qt_options[@]}"; grep -v '^[[:space:]]*#' "$root/cmake/mingw-w64.cmake") |
        sha256sum | cut -c1-12)
  echo "${MIRUTEKA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/miruteka}/qt-windows/$(windows_qt_version | tr '+:~' '___')-$key"
}
