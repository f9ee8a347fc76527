#!/usr/bin/env bash
# Makes, refreshes, enters and removes a Debian root of any suite, from the archives that
# this machine's own apt sources name. Needs root.
#
#   debian-root.sh make ROOT SUITE [PACKAGE...]
#       Makes ROOT with debootstrap (minbase) where it is missing or was made with another
#       package list, and otherwise refreshes it (apt-get update && apt-get upgrade); then
#       installs the packages. Exits 77, saying why, where the archive can't be reached, and
#       1 instead when CI is set.
#   debian-root.sh run ROOT [--source DIR] [NAME=VALUE...] -- COMMAND...
#       Runs COMMAND in ROOT with /proc, /sys, /dev, /dev/pts, /dev/shm and a fresh /tmp and
#       /run mounted. --source copies the files git tracks in DIR, as they stand in its work
#       tree (or, where DIR isn't a checkout, all of it but its build*/ folders), to
#       /srv/potemu in the root, where COMMAND starts; the copy's own build*/ folders are kept
#       from run to run. CI and the NAME=VALUE pairs are passed in.
#   debian-root.sh remove ROOT
#   debian-root.sh reach SUITE
#       Exits 0 where the suite's archives answer; otherwise says why, exits 77.
#
# Each holds ROOT's lock (ROOT.lock) while it works, so that two runs never share a root.
set -euo pipefail

SKIPPED=77

die() {
    echo "debian-root: $*" >&2
    exit 1
}

# Where the archive is out of reach the caller skips, except on CI, where nothing may
# silently go untested.
unreachable() {
    if [ -n "${CI:-}" ]; then
        echo "debian-root: Debian's archive is out of reach, and on CI that fails: $*" >&2
        exit 1
    fi
    echo "debian-root: skipped, Debian's archive is out of reach: $*" >&2
    exit $SKIPPED
}

# The machine's apt sources as "URI SUITE" lines: the one-line format and deb822 alike.
apt_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$file" ] || continue
        # An options block ("[signed-by=...]") stands between the type and the URI.
        sed -E -n 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+([^[:space:]]+).*/\2 \3/p' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -r "$file" ] || continue
        awk 'function flush() {
                 if (types ~ /(^| )deb( |$)/ && enabled != "no" && uri != "")
                     for (i = 1; i <= n; i++) print uri, suites[i]
                 types = ""; uri = ""; n = 0; enabled = ""
             }
             /^[[:space:]]*$/ { flush(); next }
             /^#/ { next }
             tolower($1) == "types:" { sub(/^[^:]*:[[:space:]]*/, ""); types = $0 }
             tolower($1) == "uris:" { uri = $2 }
             tolower($1) == "enabled:" { enabled = tolower($2) }
             tolower($1) == "suites:" { for (i = 2; i <= NF; i++) suites[++n] = $i }
             END { flush() }' "$file"
    done
}

host_codename() {
    local VERSION_CODENAME=''
    # shellcheck disable=SC1091
    [ -r /etc/os-release ] && . /etc/os-release
    echo "$VERSION_CODENAME"
}

# The URI of SUITE, SUITE-updates or SUITE-security: the machine's own for it, or else the
# one its own release's suite of that kind comes from (trixie-security from where
# bookworm-security does).
archive_of() {
    local suite=$1 kind=$2 own uri
    own=$(host_codename)
    uri=$(apt_sources | awk -v want="$suite$kind" '$2 == want { print $1; exit }')
    if [ -z "$uri" ] && [ -n "$own" ]; then
        uri=$(apt_sources | awk -v want="$own$kind" '$2 == want { print $1; exit }')
    fi
    [ -n "$uri" ] || die "the machine's apt sources name no archive for $suite$kind"
    echo "${uri%/}"
}

suites_of() {
    echo "$1" "$1-updates" "$1-security"
}

reach() {
    local suite=$1 name uri scratch
    scratch=$(mktemp -d)
    for name in $(suites_of "$suite"); do
        uri=$(archive_of "$suite" "${name#"$suite"}")
        case $uri in http://* | https://*) ;; *) continue ;; esac
        # Only the release file: debootstrap would take minutes to fail the same way.
        if ! /usr/lib/apt/apt-helper -o Acquire::http::Timeout=15 -o Acquire::Retries=0 \
            download-file "$uri/dists/$name/InRelease" "$scratch/InRelease" >/dev/null 2>&1; then
            rm -rf "$scratch"
            unreachable "$name can't be fetched from $uri"
        fi
        rm -f "$scratch/InRelease"
    done
    rm -rf "$scratch"
}

lock() {
    local root=$1
    mkdir -p "$(dirname "$root")"
    exec 9>"$root.lock"
    if ! flock -n 9; then
        echo "debian-root: waiting for another run's use of $root to end"
        flock 9
    fi
}

# What a root of those packages was made with: a new list makes a new root.
packages_hash() {
    printf '%s\n' "$@" | sort -u | sha256sum | cut -d' ' -f1
}

# rm stays on ROOT's own file system, so that nothing mounted in it is ever deleted; a
# mount left behind makes it fail, and the root stays.
remove_root() {
    local root=$1
    [ -e "$root" ] || return 0
    if findmnt -rn -o TARGET | grep -qF "$(readlink -f "$root")/"; then
        die "$root still has something mounted in it; not removing it"
    fi
    rm -rf --one-file-system "$root"
}

check_space() {
    local root=$1 needed=$2 parent free
    parent=$(dirname "$root")
    free=$(df --output=avail -B1M "$parent" | tail -1 | tr -d ' ')
    if [ "$free" -lt "$needed" ]; then
        die "$parent has $free MiB free and a root needs about $needed MiB"
    fi
}

# The mounts are made in a mount namespace of the run's own as well, so that even a run
# that is killed leaves none behind; the trap unmounts them where it ends normally.
mount_root() {
    local root=$1
    mounted=()
    mount -t proc proc "$root/proc" && mounted+=("$root/proc")
    mount --bind /sys "$root/sys" && mounted+=("$root/sys")
    mount --bind /dev "$root/dev" && mounted+=("$root/dev")
    mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounted+=("$root/tmp")
    mount -t tmpfs -o mode=755 tmpfs "$root/run" && mounted+=("$root/run")
    mkdir -p "$root/run/lock"
    # What systemd-tmpfiles makes at boot: mutter won't start Xwayland without it.
    mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix"
}

unmount_root() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        # A program the command left running may still hold a file open: detach it then.
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    mounted=()
}

# COMMAND in the root, with a clean environment of the run's own.
in_root() {
    local root=$1
    shift
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI="$CI"} "$@"
}

make_root() {
    local root=$1 suite=$2
    shift 2
    local hash made
    hash=$(packages_hash "$suite" "$@")
    local install=("$@")
    host_cas && install+=(ca-certificates)
    made=$root/var/lib/potemu-root
    reach "$suite"
    if [ -e "$root" ] && [ "$(cat "$made" 2>/dev/null)" != "$hash" ]; then
        echo "debian-root: $root was made with another package list, or never finished; remaking it"
        remove_root "$root"
    fi
    if [ ! -e "$root" ]; then
        # minbase alone is a few hundred MiB; with the desktops and three toolchains, 7 GiB.
        check_space "$root" $(($# > 0 ? 10240 : 1024))
        echo "debian-root: debootstrap $suite into $root"
        debootstrap --variant=minbase "$suite" "$root" "$(archive_of "$suite" "")" >"$root.log" 2>&1 ||
            die "debootstrap failed; its log: $root.log"
        # No service starts in the root.
        printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
        chmod 755 "$root/usr/sbin/policy-rc.d"
        # A root that a crash may leave half written is remade anyway: dpkg needn't sync
        # every file, which takes most of an install's time on a busy disk.
        echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/potemu-unsafe-io"
    else
        check_space "$root" 1024
    fi
    local name
    for name in $(suites_of "$suite"); do
        echo "deb $(archive_of "$suite" "${name#"$suite"}") $name main"
    done >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    (
        trap unmount_root EXIT
        mount_root "$root"
        echo "debian-root: apt-get update, upgrade and install in $root"
        {
            in_root "$root" apt-get update -q &&
                in_root "$root" apt-get upgrade -y -q &&
                if [ ${#install[@]} -gt 0 ]; then
                    in_root "$root" apt-get install -y -q --no-install-recommends "${install[@]}"
                fi &&
                in_root "$root" apt-get clean
        } >>"$root.log" 2>&1 || die "apt failed in $root; its log: $root.log"
        trust_as_host "$root"
    )
    echo "$hash" >"$made"
}

# The root trusts the certificate authorities that this machine's administrator added, as
# it resolves names as this machine does: where a proxy signs what it passes on, npm in the
# root fails without them.
local_cas=/usr/local/share/ca-certificates
host_cas() {
    [ -n "$(ls -A "$local_cas" 2>/dev/null)" ]
}

trust_as_host() {
    local root=$1
    host_cas || return 0
    rm -rf --one-file-system "${root:?}$local_cas"
    cp -a "$local_cas" "$root$local_cas"
    in_root "$root" update-ca-certificates --fresh >>"$root.log" 2>&1 ||
        die "update-ca-certificates failed in $root; its log: $root.log"
}

copy_source() {
    local root=$1 source=$2 copy=$1/srv/potemu
    mkdir -p "$copy"
    # What was copied last time goes, but for the copy's own build folders.
    find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf --one-file-system {} +
    # The files git tracks as they stand in the work tree; one deleted there isn't copied.
    # A tree that isn't a checkout, as a release's export, is copied whole but its builds.
    # An export inside a checkout's build folder is no checkout of its own.
    if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(readlink -f "$source")" ]; then
        git -C "$source" ls-files -z --cached | (cd "$source" && while IFS= read -r -d '' file; do
            [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"
        done)
    else
        (cd "$source" && find . -mindepth 1 -path './build*' -prune -o ! -type d -print0)
    fi | tar -C "$source" --null --no-recursion -T - -cf - | tar -C "$copy" -xf -
}

run_in_root() {
    local root=$1 source='' pass=()
    shift
    while [ $# -gt 0 ]; do
        case $1 in
        --source) source=$2; shift 2 ;;
        --) shift; break ;;
        *=*) pass+=("$1"); shift ;;
        *) die "run: unknown argument $1" ;;
        esac
    done
    [ $# -gt 0 ] || die "run: no command"
    [ -e "$root/var/lib/potemu-root" ] || die "$root isn't made; make it first"
    local workdir=/
    if [ -n "$source" ]; then
        copy_source "$root" "$source"
        workdir=/srv/potemu
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    trap unmount_root EXIT
    mount_root "$root"
    # shellcheck disable=SC2016 # the root's shell expands them
    in_root "$root" "${pass[@]}" sh -c 'cd "$0" && exec "$@"' "$workdir" "$@"
}

[ "$(id -u)" -eq 0 ] || die "needs root for debootstrap, mount and chroot"

# The mounts are this process's alone: it runs again in a mount namespace of its own. In a
# chroot, as in another root's tests, / is no mount point and unshare can't make it private;
# the root's mounts then stay in the namespace that the outer run made.
unshared() {
    local propagation=private
    mountpoint -q / || propagation=unchanged
    exec env DEBIAN_ROOT_UNSHARED=1 unshare --mount --propagation "$propagation" "$0" "$@"
}
command=${1:-}
shift || true
case $command in
make)
    [ $# -ge 2 ] || die "usage: make ROOT SUITE [PACKAGE...]"
    command -v debootstrap >/dev/null || die "debootstrap is not installed"
    [ -n "${DEBIAN_ROOT_UNSHARED:-}" ] || unshared make "$@"
    root=$(readlink -m "$1")
    lock "$root"
    make_root "$root" "${@:2}"
    ;;
run)
    [ $# -ge 1 ] || die "usage: run ROOT [--source DIR] [NAME=VALUE...] -- COMMAND..."
    [ -n "${DEBIAN_ROOT_UNSHARED:-}" ] || unshared run "$@"
    root=$(readlink -m "$1")
    lock "$root"
    run_in_root "$root" "${@:2}"
    ;;
remove)
    [ $# -eq 1 ] || die "usage: remove ROOT"
    root=$(readlink -m "$1")
    lock "$root"
    remove_root "$root"
    rm -f "$root.log"
    ;;
reach)
    [ $# -eq 1 ] || die "usage: reach SUITE"
    reach "$1"
    ;;
*)
    sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0" >&2
    exit 2
    ;;
esac
