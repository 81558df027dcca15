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
