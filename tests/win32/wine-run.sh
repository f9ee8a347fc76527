#!/usr/bin/env bash
# Runs a Windows program under Wine in the test run's own prefix; CTest's emulator.
#   wine-run.sh DIR --fresh     make a new prefix in DIR (the fixture does this once a run)
#   wine-run.sh DIR --stop      end the prefix's wineserver
#   wine-run.sh DIR --wait      wait, a minute at most, until every program in it has ended
#   wine-run.sh DIR PROGRAM...  run PROGRAM; its exit code is ours
# Without a prefix of its own, Wine would silently make ~/.wine on the first run.
set -uo pipefail
dir=$1
shift
mkdir -p "$dir"
export WINEPREFIX=$dir/prefix
export HOME=$dir/home
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset WAYLAND_DISPLAY
mkdir -p "$HOME"

# 64-bit Wine only: Debian's plain `wine` asks for wine32, which these programs don't need.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

make_prefix() {
    rm -rf "$WINEPREFIX"
    # No display while the prefix is made: nothing may open a window here.
    DISPLAY= "$wine" wineboot --init >/dev/null 2>&1 || return 1
    # A crash must end the program, not open a dialog that waits for someone.
    "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 || return 1
    timeout 60 "$wineserver" -w
    touch "$WINEPREFIX/.ready"
}

# Making the prefix takes the lock alone; programs share it.
exec 9>"$dir/lock"
case "${1:-}" in
--fresh)
    flock -x 9
    make_prefix
    exit
    ;;
--stop)
    flock -x 9
    "$wineserver" -k 2>/dev/null
    exit 0
    ;;
--wait)
    timeout 60 "$wineserver" -w
    exit
    ;;
esac
if [ ! -e "$WINEPREFIX/.ready" ]; then
    flock -x 9
    [ -e "$WINEPREFIX/.ready" ] || make_prefix || exit 1
fi
flock -s 9
"$wine" "$@"
