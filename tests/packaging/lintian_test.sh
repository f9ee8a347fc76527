#!/bin/bash
# lintian_test.sh BUILD_DIR
#
# Builds the .deb with CPack and has lintian check it as Debian's archive would: any error
# or warning fails.
set -euo pipefail

build=${1:?usage: lintian_test.sh BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }

# Tests run as root on CI; lintian only warns about that on its own channel.
lintian --fail-on error,warning --display-info "${debs[0]}" 2> >(grep -v 'root privileges' >&2)
echo "ok: lintian finds no error or warning in $(basename "${debs[0]}")"
