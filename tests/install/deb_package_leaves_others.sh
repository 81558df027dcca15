#!/usr/bin/env bash
# The package test never touches a sonabel package that it did not install:
# with a stand-in package of that name on the machine, installed or removed
# with its configuration kept, deb_package.sh stops at once with the reason
# (status 77, skipped), and the stand-in is left exactly as it was.
#
# Installs and purges its own stand-in: needs root, and no sonabel package
# on the machine before it (skipped otherwise).
#
#   deb_package_leaves_others.sh <build folder>
set -u
build_dir="${1:?build folder}"
here="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }
# apt waits for the package database where another install holds it.
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y -q "$@" </dev/null; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root: the test installs and purges a stand-in package"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing"
state="$(dpkg-query -W -f='${db:Status-Abbrev}' sonabel 2>/dev/null)"
[ -z "$state" ] || [[ "$state" == "un"* ]] || skip "a sonabel package is on this machine ($state): no room for the stand-in"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/sonabel-stand-in.XXXXXX")"
STAND_IN_VERSION=0.0-stand-in
installed=""
cleanup() {
    local status=$?
    # Only the stand-in this test put there goes.
    if [ -n "$installed" ] && [ "$(dpkg-query -W -f='${Version}' sonabel 2>/dev/null)" = "$STAND_IN_VERSION" ]; then
        apt_get purge sonabel >/dev/null || echo "could not purge the stand-in sonabel package" >&2
    fi
    rm -rf "$scratch"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- the stand-in: a file, and a configuration file that outlives a removal
root="$scratch/root"
mkdir -p "$root/DEBIAN" "$root/usr/share/sonabel-stand-in" "$root/etc"
cat >"$root/DEBIAN/control" <<CONTROL
Package: sonabel
Version: $STAND_IN_VERSION
Architecture: all
Maintainer: Sonabel tests <tests@localhost>
Description: stand-in for a sonabel package the tests did not install
CONTROL
echo /etc/sonabel-stand-in.conf >"$root/DEBIAN/conffiles"
echo "the player's own setting" >"$root/etc/sonabel-stand-in.conf"
echo "marker" >"$root/usr/share/sonabel-stand-in/marker"
dpkg-deb --root-owner-group --build "$root" "$scratch/stand-in.deb" >/dev/null || fail "cannot build the stand-in package"
installed=1
apt_get install "$scratch/stand-in.deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "cannot install the stand-in"; }

# state the stand-in is put in | status dpkg shows for it
cases=(
    "installed|ii"
    "removed, configuration kept|rc"
)
for case in "${cases[@]}"; do
    what="${case%%|*}" want="${case##*|}"
    if [ "$want" = rc ]; then
        apt_get remove sonabel >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "cannot remove the stand-in"; }
    fi
    before="$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' sonabel)"
    [ "${before%% *}" = "$want" ] || fail "the stand-in is '$before', not '$want'"
    conf_before="$(sha256sum /etc/sonabel-stand-in.conf)"

    bash "$here/deb_package.sh" "$build_dir" >"$scratch/run.log" 2>&1
    status=$?
    sed "s/^/    [$what] /" "$scratch/run.log"
    [ $status -eq 77 ] || fail "[$what] the package test ended with status $status, not 77 (stopped before any change)"
    grep -q "a sonabel package is on this machine already" "$scratch/run.log" ||
        fail "[$what] the package test did not say why it stopped"

    after="$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' sonabel)"
    [ "$after" = "$before" ] || fail "[$what] the stand-in changed: '$before' became '$after'"
    [ "$(sha256sum /etc/sonabel-stand-in.conf)" = "$conf_before" ] || fail "[$what] the stand-in's configuration changed"
    if [ "$want" = ii ]; then
        dpkg --verify sonabel || fail "[$what] the stand-in's files changed"
    fi
    echo "[$what] left alone: $after"
done
