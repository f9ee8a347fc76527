#!/usr/bin/env bash
# Runs a unit test executable and passes it only when it both exits with 0 and prints its
# runner's own pass line. CTest alone checks one or the other: an early exit(0) prints no
# pass line, and a sanitizer's report after the pass line leaves only the exit code to say so.
#   unit-run.sh PASS_LINE COMMAND...   PASS_LINE is an extended regular expression
set -uo pipefail
pass_line=$1
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$@" 2>&1 | tee "$out"
code=${PIPESTATUS[0]}
if [ "$code" -ne 0 ]; then
    echo "unit-run: the test ended with exit code $code" >&2
    exit 1
fi
# Under Wine the lines end in CR LF, and under node doctest colours its words.
if ! tr -d '\r' <"$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -Eq -- "$pass_line"; then
    echo "unit-run: the test ended with exit code 0 but never printed its pass line" \
        "(/$pass_line/): it stopped before its runner finished" >&2
    exit 1
fi
