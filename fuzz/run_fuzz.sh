#!/bin/sh
# Runs the fuzzer for a bounded time into a fresh corpus, seeded from the given folders.
#   run_fuzz.sh FUZZER CORPUS SECONDS SEED_DIR...
set -eu
fuzzer=$1 corpus=$2 seconds=$3
shift 3
rm -rf "$corpus" "$corpus.crashes"
mkdir -p "$corpus" "$corpus.crashes"
seeds=
for dir in "$@"; do
    [ -d "$dir" ] && seeds="$seeds $dir"
done
# -timeout: one input that takes seconds is a hang; -rss_limit_mb: far above our caps.
# shellcheck disable=SC2086
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$corpus.crashes/" "$corpus" $seeds
