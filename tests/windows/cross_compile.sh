#!/bin/bash
# The Windows side of the kit compiles with the mingw-w64 cross compiler,
# warnings as errors: the desktop services, the shared file helpers and the
# resources with the manifest; then all of it links into a probe program
# with the Windows libraries a Windows build needs. (The probe is a .cc file:
# a tests/ folder with .cpp files becomes a GoogleTest program of the Linux
# build.)
#
#   cross_compile.sh <source folder> <output folder>
set -euo pipefail
src=$1
out=$2
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
for tool in "$cxx" "$windres"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"

objects=()
shopt -s nullglob
# The files that need neither SDL nor the shared SDL code, with the kit's
# shared rules (kit/common, whole): the platform verbs and the font lookup
# compile in the Windows build itself.
sources=()
for source in "$src"/src/kit/win/*.cpp; do
    grep -q -e '^#include <SDL' -e '^#include "kit/sdl/' "$source" || sources+=("$source")
done
sources+=("$src"/src/kit/common/*.cpp)
[ ${#sources[@]} -ge 4 ] || { echo "FAIL: the Windows sources are missing" >&2; exit 1; }
for source in "${sources[@]}"; do
    object="$out/$(basename "${source%.cpp}").o"
    echo "compiling ${source#"$src"/}"
    "$cxx" -std=c++20 -Wall -Wextra -Werror -I"$src/src" -c "$source" -o "$object"
    objects+=("$object")
done
echo "compiling src/kit/win/sonabel.rc"
"$windres" -I"$src/src/kit/win" "$src/src/kit/win/sonabel.rc" -O coff -o "$out/sonabel_res.o"

echo "linking the probe"
"$cxx" -std=c++20 -Wall -Wextra -Werror -I"$src/src" -static -o "$out/link_probe.exe" \
    "$src/tests/windows/link_probe.cc" "${objects[@]}" "$out/sonabel_res.o" \
    -lcomdlg32 -lwinmm -lshell32 -lole32 -luser32
# The manifest is in the program, the UTF-8 code page with it.
grep -qa 'activeCodePage' "$out/link_probe.exe" || { echo "FAIL: no manifest in the program" >&2; exit 1; }
echo "the Windows desktop services compile and link"
