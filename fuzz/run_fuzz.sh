#!/bin/sh
# Runs the fuzzer for a bounded time into a fresh corpus, seeded from the given folders.
#   run_fuzz.sh FUZZER CORPUS SECONDS SEED_DIR...
set -eu
here=$(dirname "$0")
fuzzer=$1 corpus=$2 seconds=$3
shift 3
# A seed folder that isn't there is a mistake, not a smaller run.
for dir in "$@"; do
    if [ ! -d "$dir" ]; then
        echo "run_fuzz.sh: no seed folder $dir" >&2
        exit 2
    fi
done
rm -rf "$corpus" "$corpus.crashes"
mkdir -p "$corpus" "$corpus.crashes"
# -timeout: one input that takes seconds is a hang. The largest picture allowed needs 64 MiB
# in one allocation, so any single one over 80 MB is a bug found; the process limit leaves
# room for AddressSanitizer's quarantine of freed pictures.
# The new corpus comes first: libFuzzer writes what it finds into the first folder.
# New memory comes filled with zeros, so a pixel the decoder forgot is transparent black,
# which the target refuses.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_fill_byte=0:max_malloc_fill_size=$((80 << 20))"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=80 \
    -dict="$here/bitmap.dict" -print_final_stats=1 -artifact_prefix="$corpus.crashes/" \
    "$corpus" "$@"
