# Shared by scripts/run, scripts/test and scripts/bench: install what is missing, then build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the drill and the report need to build, test, show their Japanese text and
# beep (qt6-svg-dev: the report's charts in its window; libcanberra: the beep).
packages=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n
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
