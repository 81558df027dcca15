# Debian source packages without touching /etc/apt: `apt-get source` through
# a private deb-src list that repeats this machine's own Debian sources (the
# one-line lists and the deb822 .sources files). Sourced by the scripts that
# build a library from Debian's source (scripts/windows_deps.sh,
# fuzz/lame.sh); the caller defines say and fail.
#
#   debsrc_init             the private list, read again when it changed
#   debsrc_dsc PACKAGE      sets debsrc_file (the .dsc) and debsrc_version
#   debsrc_unpack PACKAGE DEST   fetches once, unpacks with Debian's patches
#   debsrc_claim ROOT       a cached build in ROOT: prints ROOT/prefix and
#                           ends the script when it is done, or else holds
#                           ROOT/lock (fd 9) so that one build makes it
#
# and the steps the library chains share (scripts/windows_deps.sh,
# scripts/web_deps.sh), which also define say and fail, the chain's cache
# folder, packages, recipe, root, prefix, jobs and chain_cmake (how the chain
# configures a CMake project):
#
#   debsrc_prepare_chain REFRESH the list read (again when REFRESH is 1),
#                                the chain's cache made, its versions looked up
#   debsrc_versions PACKAGE...   the versions apt would fetch
#   debsrc_key_lines             what every chain's cache key holds
#   debsrc_start_chain ROOT PACKAGE...   claim, work folder, sources
#   debsrc_cmake_build PACKAGE ARGS...   one CMake package into the prefix
#   debsrc_run_build PACKAGE FUNCTION    another package, by the chain's own steps
#   debsrc_build_sdl_family      freetype and SDL2 with its image, ttf and mixer
#   debsrc_finish_chain          licenses and versions beside the libraries
#
# SONABEL_APT_CACHE  the list and the downloaded sources
#                    (default ${XDG_CACHE_HOME:-~/.cache}/sonabel-apt)
# SONABEL_APT_REFRESH=1  reads the package lists again (newer versions)

debsrc_cache=${SONABEL_APT_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/sonabel-apt}
debsrc_apt_opts=()

debsrc_write_list() {
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
              printf "deb-src %s%s %s %s\n", (signed != "" ? "[signed-by=" signed "] " : ""), u[i], s[j], comps
          types = ""; nu = 0; ns = 0; comps = ""; signed = ""; enabled = ""
        }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        {
          key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
          if (key == "types") types = $0
          else if (key == "uris") nu = split($0, u, " ")
          else if (key == "suites") ns = split($0, s, " ")
          else if (key == "components") comps = $0
          else if (key == "signed-by") signed = $0
          else if (key == "enabled") enabled = tolower($0)
        }
        END { flush() }' "$f"
    done
  } | sort -u
}

debsrc_init() {
  command -v apt-get >/dev/null || fail "apt-get is missing"
  command -v dpkg-source >/dev/null || fail "dpkg-source is missing (scripts/deps.sh test installs dpkg-dev)"
  local apt_dir=$debsrc_cache/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$debsrc_cache/sources"
  debsrc_apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -q)
  [ "$(id -u)" -ne 0 ] || debsrc_apt_opts+=(-o APT::Sandbox::User=root)
  (
    # one reader of the lists at a time (several builds may start together)
    flock 8
    debsrc_write_list >"$apt_dir/sources.list.new"
    [ -s "$apt_dir/sources.list.new" ] || fail "no Debian apt source found in /etc/apt"
    if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list" \
       || [ "${SONABEL_APT_REFRESH:-0}" = 1 ] || ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
      mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
      say "reading the source package lists"
      apt-get "${debsrc_apt_opts[@]}" update >&2 || fail "apt-get update of the private source list failed"
    else
      rm -f "$apt_dir/sources.list.new"
    fi
  ) 8>"$apt_dir/lock" || exit 1
}

debsrc_dsc() {
  local p=$1 line file v
  line=$(apt-get "${debsrc_apt_opts[@]}" source --print-uris "$p" 2>/dev/null | grep -o "'[^']*\.dsc'" | head -n1) \
    || fail "no source package $p in the Debian lists"
  file=${line##*/}; file=${file%\'}
  debsrc_file=$(printf '%b' "${file//%/\\x}")
  v=${debsrc_file#*_}; debsrc_version=${v%.dsc}
}

debsrc_unpack() {
  local p=$1 dest=$2
  debsrc_dsc "$p"
  (
    flock 8
    if [ ! -f "$debsrc_cache/sources/$debsrc_file" ]; then
      say "fetching $p $debsrc_version"
      (cd "$debsrc_cache/sources" && apt-get "${debsrc_apt_opts[@]}" source --download-only "$p" >&2) \
        || fail "apt-get source $p failed"
    fi
  ) 8>"$debsrc_cache/sources/.lock" || exit 1
  dpkg-source --no-check -x "$debsrc_cache/sources/$debsrc_file" "$dest" >/dev/null \
    || fail "unpacking $p failed"
}

debsrc_claim() {
  local root=$1
  if [ -f "$root/done" ]; then echo "$root/prefix"; exit 0; fi
  mkdir -p "$root"
  exec 9>"$root/lock"
  flock 9
  # another build may have finished it while this one waited
  if [ -f "$root/done" ]; then echo "$root/prefix"; exit 0; fi
}

# The start of a chain's build in its cache folder $1, for the packages that
# follow: the folder claimed (above), the work folder made anew (a package
# built before an interrupted run stays built, marked by built-PACKAGE; the
# others start again), and the sources of those not built yet downloaded
# once (apt checks them against the signed lists), unpacked with Debian's
# own patches applied, their copyright kept beside the chain.
debsrc_start_chain() {
  local root=$1 p
  shift
  debsrc_claim "$root"
  debsrc_chain_start=$SECONDS
  rm -rf "$root/work"
  mkdir -p "$root/work" "$root/prefix"
  for p in "$@"; do
    [ -f "$root/built-$p" ] && continue
    debsrc_unpack "$p" "$root/work/$p"
    cp "$root/work/$p/debian/copyright" "$root/copyright-$p"
  done
}

# The versions apt would fetch of the packages given, into the associative
# array `version` (package -> version), for a chain's cache key.
debsrc_versions() {
  local p
  declare -gA version=()
  for p in "$@"; do
    debsrc_dsc "$p"
    version[$p]=$debsrc_version
  done
}

# The start of a chain: the private list (read again when $1 is 1), the
# chain's cache folder, and the versions of its packages.
debsrc_prepare_chain() {
  [ "$1" != 1 ] || export SONABEL_APT_REFRESH=1
  debsrc_init
  mkdir -p "$cache"
  debsrc_versions "${packages[@]}"
}

# The lines of a chain's cache key that every chain has: its recipe number
# (raised when a build step changes what is built) and the versions of its
# packages. Not the script's text: a change of form rebuilds nothing.
debsrc_key_lines() {
  local p
  echo "recipe $recipe"
  for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done
}

debsrc_built() { [ -f "$root/built-$1" ]; }

# Runs FUNCTION PACKAGE in PACKAGE's unpacked source, its output in the package's
# log, unless the package is built already; marks it built.
debsrc_run_build() {
  local p=$1 function=$2 t0=$SECONDS
  debsrc_built "$p" && return
  say "building $p ${version[$p]}"
  (cd "$root/work/$p" && "$function" "$p") >"$root/work/$p.log" 2>&1 \
    || { tail -n 30 "$root/work/$p.log" >&2; fail "$p failed (log: $root/work/$p.log)"; }
  say "$p took $(( SECONDS - t0 )) s"
  touch "$root/built-$p"
}

# Configures, builds and installs the CMake project of PACKAGE into the
# prefix, static, with the chain's configure command and ARGS.
debsrc_cmake_build() {
  local p=$1
  shift
  debsrc_cmake_args=("$@")
  debsrc_run_build "$p" debsrc_cmake_steps
}
debsrc_cmake_steps() {
  local p=$1
  "${chain_cmake[@]}" -S "$root/work/$p" -B "$root/work/$p-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "${debsrc_cmake_args[@]}" \
    && cmake --build "$root/work/$p-build" -j "$jobs" \
    && cmake --install "$root/work/$p-build"
}

# freetype, then SDL2 and its image, ttf and mixer libraries: static, with
# only what the game uses (no zlib, PNG through stb, MP3 through dr_mp3).
debsrc_build_sdl_family() {
  debsrc_cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  debsrc_cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  debsrc_cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  debsrc_cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF
  debsrc_cmake_build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF
}

# The end of a chain's build: the licenses and the versions travel with the
# libraries, the work folder goes, the time it took is kept and the chain is
# marked done. Prints the prefix.
debsrc_finish_chain() {
  local p seconds=$(( SECONDS - debsrc_chain_start ))
  mkdir -p "$prefix/licenses"
  for p in "${packages[@]}"; do
    cp "$root/copyright-$p" "$prefix/licenses/$p-copyright.txt"
  done
  { for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done; } >"$prefix/versions.txt"
  rm -rf "$root/work"
  echo "$seconds" >"$root/build-seconds"
  touch "$root/done"
  say "built in $seconds s into $prefix"
  echo "$prefix"
}
