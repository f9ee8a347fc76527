#!/bin/bash
# deb_test.sh BUILD_DIR [PACKAGE.deb]
#
# Builds the .deb with CPack (unless one is given), unpacks it, and checks
# that what a desktop launcher would do works: the desktop entry's Exec=,
# Icon= and Path= point at files inside the package, and the unpacked program
# started in Path= opens its window.
set -euo pipefail
# xdotool matches the window's Japanese title only in a UTF-8 locale.
export LC_ALL=C.UTF-8

build=${1:?usage: deb_test.sh BUILD_DIR [PACKAGE.deb]}
deb=${2:-}
app_id=net.potemu.Potemu
title="ぽてむぱせみさんと遊ぼう"

scratch=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command until it succeeds or SECONDS_ seconds have passed.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

if [ -z "$deb" ]; then
    # -B keeps CPack's staging out of the build tree.
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" \
        >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
    debs=("$scratch"/out/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
    deb=${debs[0]}
fi

depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq 'fonts-(ipafont-gothic|noto-cjk)' <<<"$depends" ||
    fail "Depends names no Japanese font: $depends"
grep -Eq 'libqt6(core|gui|widgets)6' <<<"$depends" ||
    fail "Depends names no Qt 6 library: $depends"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

# The version says which Debian release built the package, and the changelog's newest entry
# says the same.
# shellcheck disable=SC1091
release=$(. /etc/os-release && echo "$ID $VERSION_ID $VERSION_CODENAME")
case $release in
"debian 12 "* | "debian 13 "*)
    read -r _ number codename <<<"$release"
    revision=1~deb${number}u1 distribution=$codename ;;
*) revision=1 distribution=unstable ;;
esac
version=$(dpkg-deb -f "$deb" Version)
[[ $version == *-"$revision" ]] || fail "version $version, built on $release, isn't revision $revision"
newest=$(zcat "$root/usr/share/doc/potemu/changelog.Debian.gz" | head -n1)
[ "$newest" = "potemu ($version) $distribution; urgency=medium" ] ||
    fail "the changelog begins \"$newest\", not with $version for $distribution"

desktop=$root/usr/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry at ${desktop#"$root"}"
[ -f "$root/usr/share/metainfo/$app_id.metainfo.xml" ] || fail "no metainfo"

key() { sed -n "s/^$1=//p" "$desktop"; }
exec_name=$(key Exec)
icon=$(key Icon)
path=$(key Path)

# Absolute: root's PATH has no /usr/games.
[[ $exec_name == /usr/games/* ]] || fail "Exec=$exec_name does not name a program in /usr/games"
program=$root${exec_name%% *}
[ -x "$program" ] || fail "Exec=$exec_name is not an executable in the package"

for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon for Icon=$icon"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

[[ $path == /* ]] || fail "Path=$path is not absolute"
for n in 01 02 03 04 05 06 07 08 09 10; do
    [ -f "$root$path/files/potemu$n.bmp" ] || fail "Path=$path has no files/potemu$n.bmp"
done

# Our own X server; it writes its display number once it is ready. -noreset: a server
# that resets when its last client leaves drops the connections made meanwhile.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
xvfb_fail() {
    echo "--- Xvfb's output:" >&2
    cat "$scratch/xvfb.log" >&2
    ls -la /tmp/.X11-unix/ >&2 || true
    fail "$@"
}
wait_until 10 test -s "$scratch/display" || xvfb_fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$scratch/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# A server that had announced its number once refused the program on a busy machine: wait
# until it takes a connection, so that a failure below is the program's own.
wait_until 10 xdpyinfo >/dev/null 2>&1 || xvfb_fail "Xvfb on $DISPLAY takes no connections"

(cd "$root$path" && exec "$program") &
app_pid=$!

# kill -0 would count a zombie as alive, so read the process state instead.
alive() {
    local state
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

window=
find_window() {
    alive "$app_pid" || fail "the program exited before showing its window"
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
    [ -n "$window" ]
}
wait_until 20 find_window || fail "no window titled $title appeared"

kill -TERM "$app_pid"
gone() { ! alive "$app_pid"; }
wait_until 10 gone || fail "the program ignored SIGTERM"
status=0
wait "$app_pid" || status=$?
app_pid=
# 143 is death by the TERM we sent; anything else is a crash or an error exit.
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "the program exited with status $status"

echo "ok: $(basename "$deb") installs a working launcher"
