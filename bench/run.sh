#!/usr/bin/env bash
# Runs every benchmark from the Release build in $1 on an X server and a session bus of its
# own, with no window manager and no accessibility bus, and prints the figures.
# The machine may be shared: every figure is a median, and product and floor take turns.
set -euo pipefail
build=$(readlink -f "${1:?usage: bench/run.sh BUILD_DIR}")
cd "$(dirname "$(readlink -f "$0")")/.."

source bench/session.sh

product=$build/src/qt/proj_potemu
floor=$build/bench/floor

echo "== machine"
echo "cores: $(nproc); CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)"
echo "Qt: $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo unknown)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== start-up to the first painted frame (product and floor in turn)"
"$build/bench/startup" --runs 31 --cwd "$PWD" "$product" "$floor"
echo "-- the floor against itself, for the noise in those ratios on this machine"
"$build/bench/startup" --runs 31 --cwd "$PWD" --labels floor,floor "$floor" "$floor" | tail -n 4

echo "== instructions (callgrind, so not swayed by the load; all threads)"
# Callgrind writes a dump after each paint-and-flush: the first holds the work up to the
# first frame. The program is done when no damage has come for 2 s; under valgrind its
# frames come slowly.
instructions() {
    local name=$1 program=$2
    "$build/bench/idle" --seconds 0 --quiet 2000 --cwd "$PWD" "/usr/bin/valgrind \
--tool=callgrind --dump-after=QWidgetRepaintManager::paintAndFlush* \
--callgrind-out-file=$scratch/$name.out $program" >/dev/null 2>"$scratch/$name.log"
    sed -n 's/^summary: //p' "$scratch/$name.out.1" "$scratch/$name.out"* |
        awk -v name="$name" 'NR == 1 { first = $1; next } { all += $1 }
            END { printf "%-8s to the first frame %6.1f M, whole start-up %6.1f M\n",
                  name, first / 1e6, all / 1e6 }'
}
instructions product "$product"
instructions floor "$floor"

echo "== idle after start-up"
"$build/bench/idle" --seconds 10 --cwd "$PWD" "$product" "$floor"

echo "== the touch (state 1, solid-coloured pictures)"
"$build/bench/touch" --runs 10 "$build/bench/touch_probe" "$product"

echo "== our bitmap decoder against Qt's, the same bytes in memory"
"$build/bench/picture_read" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# At the size limit each decode takes 64 MiB fresh from the kernel, and this virtual
# machine's page faults then cost more than the decoding; kept by the allocator instead,
# what is left is the decoders' own work.
echo "-- at the size limit, with the allocator keeping its memory"
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=2147483647:glibc.malloc.trim_threshold=4294967295 \
    "$build/bench/picture_read" --benchmark_filter=/8192/ --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
