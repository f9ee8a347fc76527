#!/usr/bin/env bash
# Runs every benchmark from the Release build in $1 on an X server and a session bus of its
# own, with no window manager and no accessibility bus, and prints the figures.
# The machine may be shared: every figure is a median, and product and floor take turns.
set -euo pipefail
build=$(readlink -f "${1:?usage: bench/run.sh BUILD_DIR}")
cd "$(dirname "$(readlink -f "$0")")/.."

scratch=$(mktemp -d /tmp/potemu-bench-XXXXXX)
started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Each announces itself on a file once it takes clients.
announced() {
    local file=$1 tries=0
    until [ -s "$file" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "bench: $2 did not start" >&2; exit 1; }
        sleep 0.05
    done
    head -n1 "$file"
}
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
    >/dev/null 2>&1 &
started+=($!)
display=":$(announced "$scratch/display" Xvfb)"
dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" >/dev/null 2>&1 &
started+=($!)
bus=$(announced "$scratch/bus" dbus-daemon)
mkdir -m 700 "$scratch/runtime"

# A desktop's own choices would change what Qt loads; none of them is wanted here.
for variable in WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
    QT_IM_MODULE XMODIFIERS QT_ACCESSIBILITY AT_SPI_BUS_ADDRESS SESSION_MANAGER \
    XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
    QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI QT_XCB_GL_INTEGRATION QT_DEBUG_PLUGINS; do
    unset "$variable"
done
export DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR=$scratch/runtime

product=$build/src/shell/proj_potemu
floor=$build/bench/floor

echo "== machine"
echo "cores: $(nproc); CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
echo "Qt: $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo unknown)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up to the first painted frame (product and floor in turn)"
"$build/bench/startup" --runs 11 --cwd "$PWD" "$product" "$floor"

echo "== idle after start-up"
"$build/bench/idle" --seconds 10 --cwd "$PWD" "$product" "$floor"

echo "== the touch (state 1, solid-coloured pictures)"
"$build/bench/touch" --runs 10 "$build/bench/touch_probe" "$product"

echo "== PictureFile::read, 210x180"
"$build/bench/picture_read" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
