#!/usr/bin/env bash
# The other Debian release's phase of ./potemu test: on Debian 12 the tests that a change of
# release can break run in a Debian 13 root, and on Debian 13 in a Debian 12 one. The root is
# cached in /var/cache/potemu/SUITE (POTEMU_ROOTS names another folder for it), refreshed
# each run and remade when its package list changes;
# `tests/support/debian-root.sh remove /var/cache/potemu/SUITE` removes it.
#   phase.sh make     makes or refreshes the root
#   phase.sh tests    builds and tests in the root that make made
#   phase.sh main     both
#   phase.sh timing   the root's timed tests, run in the timing phase
# Exits 77, saying why, where it can't run (not root, another system, no archive); on CI an
# archive out of reach fails instead.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."

helper=tests/support/debian-root.sh
# shellcheck disable=SC1091
. /etc/os-release
case "$ID $VERSION_ID" in
"debian 12") suite=trixie ;;
"debian 13") suite=bookworm ;;
*)
    echo "the other release: skipped, the host is $PRETTY_NAME, not Debian 12 or 13"
    exit 77
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    echo "the other release: skipped, making its root needs root"
    exit 77
fi
root=${POTEMU_ROOTS:-/var/cache/potemu}/$suite

make_root() {
    local started=$SECONDS code=0 packages
    # Every package the tests need, so that the root is made once for them all.
    mapfile -t packages < <(./potemu packages)
    "$helper" make "$root" "$suite" "${packages[@]}" || code=$?
    [ "$code" -eq 0 ] || exit "$code"
    echo "=== the $suite root took $((SECONDS - started)) s"
}

run_in_root() {
    [ -e "$root/var/lib/potemu-root" ] || {
        echo "the other release: its $1 tests skipped, its root isn't made"
        exit 77
    }
    # The commit's time, which the release's .deb is built with, as the release does.
    local epoch
    epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
    exec "$helper" run "$root" --source "$PWD" POTEMU_RELEASE_EPOCH="$epoch" -- \
        tests/other-release/in-root.sh "$1"
}

case "${1:-}" in
make) make_root ;;
tests) run_in_root main ;;
main)
    make_root
    run_in_root main
    ;;
timing) run_in_root timing ;;
*)
    echo "usage: tests/other-release/phase.sh make | tests | main | timing" >&2
    exit 2
    ;;
esac
