# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run, scripts/test and scripts/bench: install what is missing, then build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the drill and the report need to build, test, show their Japanese text and
# beep (libcanberra: the beep; libxlsxwriter: the report's workbook; help2man: the manual pages,
# made from --help; libxcb: whether the X server DISPLAY names answers).
packages=(cmake g++ ninja-build pkg-config qt6-base-dev libboost1.81-dev libboost-json1.81-dev libssl-dev qt6-qpa-plugins qt6-translations-l10n
          fonts-ipafont-gothic fonts-ipafont-mincho libgtest-dev libbenchmark-dev clang-format
          libcanberra-dev sound-theme-freedesktop libxlsxwriter-dev help2man libxcb1-dev)
# The report's exports looked at by the tests: the page printed by a browser (chromium) and its
# PDF's pages (poppler-utils), the workbook's cells (unzip); the pupil's page played in Chromium
# through its driver (chromium-driver, python3-selenium).
report_test_packages=(chromium poppler-utils unzip chromium-driver python3-selenium)
# The server behind the README's nginx block: nginx as a process of the test's, its certificate
# made with openssl, the requests sent with curl. Installing nginx also sets up the machine's nginx
# service (Debian starts it where systemd runs); the test never uses or changes it.
server_test_packages=(nginx openssl curl)
# The page's fonts, cut down at build time to the characters it draws, as WOFF2.
packages+=(python3-fonttools python3-brotli)
# The licence check of every file (REUSE), run by scripts/test.
lint_packages=(reuse)
# The tests of the beep play through a PulseAudio server of their own and record it with parec.
# A desktop whose sound server is PipeWire keeps it (Debian's pulseaudio would take its place);
# those two tests are skipped there.
sound_test_packages=(libcanberra-pulse pulseaudio-utils)
dpkg-query -W -f='${Status}' pipewire-pulse 2>/dev/null | grep -q "install ok installed" ||
  sound_test_packages+=(pulseaudio)
# The share test mounts a folder with sshfs from an sshd of its own on the loopback address, with
# its own configuration and keys. Installing openssh-server also sets up the machine's ssh service
# (Debian starts it where systemd runs); the test never uses or changes it.
share_test_packages=(sshfs openssh-server)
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

# Changes to Debian's qtbase sources before the build, as sed scripts on a file: the Windows
# platform plugin asks about software OpenGL even where OpenGL is switched off.
windows_qt_patches=('src/plugins/platforms/windows/qwindowswindow.cpp:s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/')

windows_qt_version() {
  dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown
}

# The cache folder of that Qt: the version and a digest of the options and of the toolchain's
# settings (not its comments), so that changing either builds a new one beside the old.
windows_qt_prefix() {
  local key
  key=$( (printf '%s\n' "${windows_qt_options[@]}" "${windows_qt_patches[@]}"; grep -v '^[[:space:]]*#' "$root/cmake/mingw-w64.cmake") |
        sha256sum | cut -c1-12)
  echo "$(windows_cache)/qt-windows/$(windows_qt_version | tr '+:~' '___')-$key"
}

windows_cache() {
  echo "${MIRUTEKA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/miruteka}"
}

# The cache folder of the other libraries built for Windows, keyed the same way by their versions.
windows_libs_prefix() {
  local key versions
  versions=$(dpkg-query -W -f='${source:Version}-' zlib1g libxlsxwriter-dev 2>/dev/null | tr '+:~' '___')
  key=$(grep -v '^[[:space:]]*#' "$root/cmake/mingw-w64.cmake" | sha256sum | cut -c1-12)
  echo "$(windows_cache)/libs-windows/${versions}$key"
}

# What the Windows programs' installer and their run under Wine need beyond the cross-compiler:
# wixl for the MSI; Qt's Japanese texts (the same files on every system); xmllint for the Group
# Policy template; osslsigncode (and openssl, for the test's certificate) to sign; an X screen,
# since Wine draws through X even for Qt's offscreen windows; xdotool, xprop and ImageMagick to
# play and see the installed drill.
windows_package_packages=(wixl msitools qt6-translations-l10n libxml2-utils osslsigncode openssl xvfb xauth xdotool
                          x11-utils imagemagick bc)

# Configures (once) and builds a Windows build folder against the Qt for Windows given, with
# the tests, which ctest runs under Wine: windows_build_in DIR QT_PREFIX [cmake options...]. The programs load the compiler's runtime
# from the DLLs beside them, as the Qt libraries do, rather than each carrying its own copy.
windows_build_in() {
  local dir=$1 qt=$2; shift 2
  # pkg-config finds the Windows libraries, never the machine's own.
  export PKG_CONFIG_LIBDIR="$(windows_libs_prefix)/lib/pkgconfig"
  build_in "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_EXE_LINKER_FLAGS= \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGTest_DIR="$(windows_gtest)/lib/cmake/GTest" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/under-wine" \
    -DQt6_DIR="$qt/lib/cmake/Qt6" -DCMAKE_PREFIX_PATH="$qt;$(windows_libs_prefix)" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DMIRUTEKA_BENCH=OFF -DMIRUTEKA_WERROR=ON "$@"
}

# The first X display number that no server holds.
free_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

# The Wine of WINEPREFIX shows the Windows Japanese fonts that the programs name as the IPA
# fonts of the same widths, as a Japanese Windows shows its own: Wine has none of them.
wine_japanese_fonts() {
  local reg="$WINEPREFIX/japanese-fonts.reg" pairs=(
    "ＭＳ ゴシック=IPAGothic" "ＭＳ 明朝=IPAMincho" "ＭＳ Ｐゴシック=IPAPGothic" "ＭＳ Ｐ明朝=IPAPMincho"
    "MS Gothic=IPAGothic" "MS Mincho=IPAMincho" "MS PGothic=IPAPGothic" "MS PMincho=IPAPMincho"
    "MS UI Gothic=IPAPGothic" "Yu Gothic=IPAGothic" "Yu Mincho=IPAMincho" "Meiryo=IPAPGothic")
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    for key in 'HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements' \
               'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'; do
      printf '[%s]\r\n' "$key"
      for pair in "${pairs[@]}"; do printf '"%s"="%s"\r\n' "${pair%%=*}" "${pair#*=}"; done
      printf '\r\n'
    done
    # Qt's offscreen platform has a font database of its own, read from the folder that
    # QT_QPA_FONTDIR names; Wine hands no QT_ variable over, but the user's environment in the
    # registry reaches every program.
    printf '[HKEY_CURRENT_USER\\Environment]\r\n"QT_QPA_FONTDIR"="C:\\\\qt-fonts"\r\n\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
  mkdir -p "$WINEPREFIX/drive_c/qt-fonts"
  ln -sf /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/opentype/ipafont-mincho/*.ttf \
    "$WINEPREFIX/drive_c/qt-fonts/"
  /usr/lib/wine/wine64 regedit /S "$reg" >/dev/null 2>&1
}

# Unpacks the sources of a Debian source package at the version given into WORK/NAME:
# debian_source PACKAGE VERSION WORK NAME. apt fetches them through deb-src lines for the
# archives the machine's apt already uses, in a sources list and state of its own under WORK;
# the machine's apt configuration is left as it is.
debian_source() {
  local package=$1 version=$2 work=$3 name=$4 f
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/download"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done >"$work/apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" && echo
  done >"$work/apt/parts/deb-src.sources"
  local apt=(apt-get -o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/parts"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1
             -o APT::Sandbox::User=root)
  [ -n "$(ls "$work/apt/lists" 2>/dev/null | grep -v partial)" ] || "${apt[@]}" update -qq
  (cd "$work/download" && "${apt[@]}" source --download-only "$package=$version" >/dev/null)
  (cd "$work/download" && dpkg-source --no-check -x ./"${package}_${version#*:}".dsc "$work/$name" >/dev/null)
}

# GoogleTest built for Windows from Debian's sources with the cross-compiler, once, into
# build-windows/googletest; prints that folder.
windows_gtest() {
  local gtest="$root/build-windows/googletest"
  if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$root/build-windows/googletest-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
      -DCMAKE_INSTALL_PREFIX="$gtest" >&2
    cmake --build "$root/build-windows/googletest-build" -j "$(nproc)" >&2
    cmake --install "$root/build-windows/googletest-build" >/dev/null
  fi
  echo "$gtest"
}
