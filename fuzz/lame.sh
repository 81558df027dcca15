#!/usr/bin/env bash
# LAME for the fuzz targets: Debian's own source package (apt-get source,
# Debian's patches applied), built with clang, the fuzzer's coverage and
# AddressSanitizer/UBSan, as a static library, so that libFuzzer sees and
# steers the branches of the MP3 decoder and the sanitizers see its memory.
# Only the library is built (no frontend). Kept in a cache outside the
# clone, keyed by the LAME version, the compiler and the recipe below.
#
#   fuzz/lame.sh        prints the prefix (include/lame/lame.h, lib/libmp3lame.a)
#
# SONABEL_FUZZ_CACHE  the cache (default ${XDG_CACHE_HOME:-~/.cache}/sonabel-fuzz)
# SONABEL_FUZZ_JOBS   parallel compile jobs (default 2)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cc=${SONABEL_FUZZ_CC:-clang}
jobs=${SONABEL_FUZZ_JOBS:-2}
cache=${SONABEL_FUZZ_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/sonabel-fuzz}

say() { echo "fuzz/lame: $*" >&2; }
fail() { say "$*"; exit 1; }
for tool in "$cc" make; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

. "$repo/scripts/debian_source.sh"
debsrc_init
debsrc_dsc lame
version=$debsrc_version

# The recipe: raise it when a build step below changes what is built.
# Undefined behaviour inside LAME (shifts of negative or too large values
# in its header and layer I/II code) is reported once per place and the
# run goes on, so the fuzzer gets past it to the faults that matter to a
# player: every memory error stops the run.
recipe=2
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fsanitize-recover=undefined -fsanitize=fuzzer-no-link"
key=$({
  echo "recipe $recipe"
  echo "lame $version"
  "$cc" --version | head -n1
  echo "$flags"
} | sha256sum | cut -c1-16)
root=$cache/lame-$version-$key
prefix=$root/prefix
debsrc_claim "$root"
start=$(date +%s)
rm -rf "$root/work" "$prefix"
mkdir -p "$root/work"
debsrc_unpack lame "$root/work/lame"

say "building lame $version with coverage and sanitizers"
(
  cd "$root/work/lame"
  # LAME's configure puts its own -O3 before these flags; ours win.
  ./configure --prefix="$prefix" --disable-shared --enable-static \
    --disable-frontend --disable-gtktest \
    CC="$cc" CFLAGS="$flags" \
    && make -j "$jobs" -C mpglib \
    && make -j "$jobs" -C libmp3lame \
    && make -C libmp3lame install && make -C include install
) >"$root/work/lame.log" 2>&1 || { tail -n 30 "$root/work/lame.log" >&2; fail "lame failed (log: $root/work/lame.log)"; }
[ -f "$prefix/lib/libmp3lame.a" ] && [ -f "$prefix/include/lame/lame.h" ] \
  || fail "lame built, but its library or header is not in $prefix"
cp "$root/work/lame/debian/copyright" "$prefix/copyright"
echo "lame $version" >"$prefix/version.txt"
rm -rf "$root/work"
touch "$root/done"
say "built in $(( $(date +%s) - start )) s into $prefix"
echo "$prefix"
