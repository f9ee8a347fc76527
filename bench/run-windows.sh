#!/usr/bin/env bash
# The Windows program under Wine against its floor (bench/win32_floor.cpp, also under Wine),
# measured with the Linux build's tools on an X server of its own with no window manager:
# start-up to the first painted frame, the cost of sitting idle, and the executables.
#   bench/run-windows.sh LINUX_BENCH_BUILD WINDOWS_BENCH_BUILD
set -euo pipefail
tools=$(readlink -f "${1:?usage: bench/run-windows.sh LINUX_BENCH_BUILD WINDOWS_BENCH_BUILD}")/bench
build=$(readlink -f "${2:?usage: bench/run-windows.sh LINUX_BENCH_BUILD WINDOWS_BENCH_BUILD}")
cd "$(dirname "$(readlink -f "$0")")/.."

source bench/session.sh

# A prefix of its own, made without a display, then one wineserver kept for every run, so
# that each start finds Wine's services up, as on a desktop where Wine has run before.
wine_dir=$scratch/wine
tests/win32/wine-run.sh "$wine_dir" --fresh
export WINEPREFIX=$wine_dir/prefix HOME=$wine_dir/home WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true; cleanup' EXIT

game=$scratch/game
mkdir -p "$game/files"
cp files/potemu*.bmp "$game/files/"
cp "$build/src/win32/proj_potemu.exe" "$build/bench/floor.exe" "$game/"
product="$wine $game/proj_potemu.exe"
floor="$wine $game/floor.exe"

# Wine's services outlive the program that started them and keep its standard output
# open, so each tool writes to a file, not to a pipe that would never close.
report() {
    "$@" >"$scratch/report" 2>&1 </dev/null || { cat "$scratch/report" >&2; return 1; }
}

echo "== Windows, under $("$wine" --version)"
echo "== start-up to the first painted frame under Wine (product and floor in turn)"
report "$tools/startup" --runs 31 --cwd "$game" "$product" "$floor"
cat "$scratch/report"
echo "-- the floor against itself, for the noise in those ratios on this machine"
report "$tools/startup" --runs 31 --cwd "$game" --labels floor,floor "$floor" "$floor"
tail -n 4 "$scratch/report"

echo "== idle after start-up under Wine"
report "$tools/idle" --seconds 10 --cwd "$game" "$product" "$floor"
cat "$scratch/report"

echo "== the executables"
for exe in "$game/proj_potemu.exe" "$game/floor.exe"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
        tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
    printf '%-16s %7d bytes; imports %s\n' "$(basename "$exe")" "$(stat -c %s "$exe")" "$imports"
done
