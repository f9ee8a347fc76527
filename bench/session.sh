# Sourced by the bench scripts: an X server and a session bus of their own, with no window
# manager and no accessibility bus, and none of a desktop's Qt settings in the environment.
# Leaves DISPLAY, DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR set and a $scratch folder;
# all of it goes when the script exits.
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
