# Shared by the install tests: a scratch folder (with a space in its name, as
# players' paths often have), the install into it, and a user who can't write
# it.
#
#   source common.sh <cmake> <build folder>

cmake_command=$1
build_dir=$(cd -- "$2" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The scratch folder; every path below it has spaces.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sonabel install.XXXXXX")
chmod 755 "$scratch"
prefix="$scratch/pre fix"

cleanup_hooks=()
cleanup() {
    local status=$?
    for hook in "${cleanup_hooks[@]}"; do eval "$hook" || true; done
    chmod -R u+w "$scratch" 2>/dev/null || true
    rm -rf -- "$scratch"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

install_game() {
    "$cmake_command" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
}

# run_as: the command prefix that runs a program as the player, an ordinary
# user who may read but not write the install. As root that is "nobody" (or
# a test user made for the purpose) through setpriv; an ordinary user plays
# as themselves, with the install made read-only.
make_player() { # home
    local home=$1
    mkdir -p -- "$home"
    if [ "$(id -u)" -eq 0 ]; then
        local user=nobody
        if ! id -u "$user" >/dev/null 2>&1; then
            user=sonabel-test
            id -u "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
                fail "no unprivileged user to play with"
        fi
        player_uid=$(id -u "$user")
        player_gid=$(id -g "$user")
        chown -R "$player_uid:$player_gid" -- "$home"
        chmod -R go-w,a+rX -- "$prefix"
        run_as=(setpriv --reuid="$player_uid" --regid="$player_gid" --clear-groups --)
    else
        player_uid=$(id -u)
        chmod -R a-w -- "$prefix"
        run_as=()
    fi
    # The player really can't write there.
    if "${run_as[@]}" touch "$prefix/share/sonabel/probe" 2>/dev/null; then
        fail "the player can write the installed data folder"
    fi
}

# Every file of a tree with its kind, mode, size, time, link target and
# contents, for telling whether anything in it changed.
snapshot() { # folder
    (cd -- "$1" && find . -printf '%p|%y|%m|%s|%T@|%l\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
