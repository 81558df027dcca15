#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: scripts/deps.sh play|test
set -euo pipefail

play_packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libmp3lame-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev
  fonts-ipaexfont-gothic fonts-ipaexfont-mincho
  zenity xdg-utils
)
test_packages=(
  # faces for every script the song names of the tests are in (the game
  # itself needs only the Japanese ones above)
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  lintian dpkg-dev file
  # the software centres' validator of the package's metainfo
  appstream
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils
  # the X server's core fonts: SDL's own message box needs them on Xvfb
  xfonts-base
  # a small window manager: the full-screen run asks one to fill the screen
  evilwm
  clang libclang-rt-14-dev nodejs lame sox
  g++-mingw-w64-x86-64
  # faces for every script of the song names the tests draw (Hangul, Han,
  # Thai, Arabic, Cyrillic, emoji in colour)
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
)
# The Windows build and its runs under Wine (scripts/windows.sh,
# tests/windows): the cross compiler, apt-get source's unpacker, make for
# LAME's own build, and Wine. The fuzz build's instrumented LAME
# (fuzz/lame.sh) needs the unpacker and make too.
windows_packages=(
  g++-mingw-w64-x86-64-posix dpkg-dev make xz-utils wine64 wine
)

# The browser build and its runs (scripts/web.sh, tests/web): Debian's
# emscripten (with LLVM, binaryen and the acorn its optimiser needs),
# chromium to play the page headless, npm for puppeteer-core.
web_packages=(
  emscripten chromium
  # the page in the other engines (tests/web/own_desktop.sh): WebKit through
  # WebKitGTK and Python's GObject bindings (with cairo for its snapshots),
  # Firefox; each in a window on a desktop of its own, with a window manager
  # that gives it the focus, a session bus for GTK's file dialog and a sound
  # server whose output goes nowhere
  gir1.2-webkit2-4.1 python3-gi python3-gi-cairo firefox-esr openbox dbus-x11
  pulseaudio pulseaudio-utils
)
# npm comes with some builds of node itself; Debian's own is the package.
command -v npm >/dev/null || web_packages+=(npm)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" "${web_packages[@]}") ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
