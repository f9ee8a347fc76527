#!/bin/bash
# pack.sh BUILD_DIR PACKAGE.deb
#
# Packs the build's .deb once with CPack, for the package's tests to share: the launcher,
# lintian and the apt root all check this one file.
set -euo pipefail

build=${1:?usage: pack.sh BUILD_DIR PACKAGE.deb}
deb=${2:?usage: pack.sh BUILD_DIR PACKAGE.deb}
out=$(dirname "$deb")/cpack
rm -rf "$out" "$deb"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out.log" 2>&1 ||
    { cat "$out.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
mv "${debs[0]}" "$deb"
echo "ok: packed $(basename "${debs[0]}") as $deb"
