#!/usr/bin/env bash
# Makes the Debian package of the game, dist/sonabel_1.3-1_amd64.deb, from a
# Release build of its own (build/deb: the build that play.sh uses is not
# touched). A player installs it with
#
#   sudo apt install ./dist/sonabel_1.3-1_amd64.deb
#
# usage: scripts/deb.sh [build folder [output folder]]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build/deb}"
out_dir="${2:-$source_dir/dist}"

for tool in cmake cpack ninja gzip dpkg-buildflags dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null ||
        { echo "deb.sh: $tool is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
done

# The compiler and linker flags Debian's own packages are built with
# (hardening, among them); they count when the build folder is configured.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSONABEL_TESTS=OFF -DSONABEL_BENCH=OFF -DSONABEL_SANITIZE=OFF -DSONABEL_DEB=ON >/dev/null
cmake --build "$build_dir"

# CPack stages the install, strips the game, asks dpkg-shlibdeps for the
# libraries' packages and writes the package.
rm -f "$build_dir"/cpack/*.deb
(cd "$build_dir" && cpack -G DEB -B "$build_dir/cpack") >"$build_dir/cpack.log" 2>&1 ||
    { cat "$build_dir/cpack.log" >&2; echo "deb.sh: cpack failed" >&2; exit 1; }
debs=("$build_dir"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
    { cat "$build_dir/cpack.log" >&2; echo "deb.sh: cpack made no single package" >&2; exit 1; }

mkdir -p "$out_dir"
name="$(basename "${debs[0]}")"
cp "${debs[0]}" "$out_dir/$name"
echo "$out_dir/$name ($(du -k "$out_dir/$name" | cut -f1) KiB)"
