#!/bin/sh
# How much of the decoder a corpus reaches: replays it through a coverage build and prints
# the line, branch and region figures for the decoder's source.
#   fuzz/coverage.sh CORPUS...
set -eu
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
clang++ -std=c++20 -O1 -fprofile-instr-generate -fcoverage-mapping -Isrc/picture \
    fuzz/picture_replay.cpp src/picture/Bitmap.cpp -o "$out/replay"
LLVM_PROFILE_FILE="$out/replay.profraw" "$out/replay" "$@" >/dev/null
llvm-profdata merge -sparse "$out/replay.profraw" -o "$out/replay.profdata"
llvm-cov report "$out/replay" -instr-profile="$out/replay.profdata" src/picture/Bitmap.cpp
llvm-cov show "$out/replay" -instr-profile="$out/replay.profdata" src/picture/Bitmap.cpp \
    -show-branches=count -region-coverage-lt=100 | grep -E '^ +[0-9]+\| +0\|' || true
