#!/usr/bin/env bash
# release.sh SOURCE BUILD DIST
#
# Builds the release of the source tree SOURCE in the folder BUILD, which it empties first,
# and puts the .deb, the Windows zip and installer, the web site's zip and SHA256SUMS into
# DIST. The same tree gives the same bytes wherever and whenever it is built: every date
# comes from SOURCE_DATE_EPOCH, which must be set, and no folder's path is built in.
set -euo pipefail

source=$(readlink -f "${1:?usage: release.sh SOURCE BUILD DIST}")
build=${2:?usage: release.sh SOURCE BUILD DIST}
dist=${3:?usage: release.sh SOURCE BUILD DIST}
: "${SOURCE_DATE_EPOCH:?release.sh: set SOURCE_DATE_EPOCH, the time of the release}"
export SOURCE_DATE_EPOCH

rm -rf "$build"
mkdir -p "$build" "$dist"
build=$(readlink -f "$build")
dist=$(readlink -f "$dist")
werror=$([ -n "${CI:-}" ] && echo ON || echo OFF)
common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPOTEMU_REPRODUCIBLE=ON
    -DPOTEMU_WERROR="$werror")

echo "--- Linux"
cmake -S "$source" -B "$build/linux" "${common[@]}" >/dev/null
cmake --build "$build/linux" -j"$(nproc)"
(cd "$build/linux" && cpack -G DEB >/dev/null)

echo "--- Windows"
cmake -S "$source" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64.cmake" \
    "${common[@]}" >/dev/null
cmake --build "$build/windows" -j"$(nproc)"

# Emscripten's tools look for Debian's node modules; see build_web in ./potemu.
echo "--- the web"
node=$(command -v node || command -v nodejs)
NODE_PATH=/usr/share/nodejs emcmake cmake -S "$source" -B "$build/web" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$node;--no-experimental-fetch" "${common[@]}" >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$build/web" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/linux/CMakeCache.txt")
files=("potemu_${version}_amd64.deb" "potemu-$version-windows.zip" "potemu-$version-setup.exe"
    "potemu-$version-web.zip")
cp "$build/linux/${files[0]}" "$build/windows/${files[1]}" "$build/windows/${files[2]}" \
    "$build/web/${files[3]}" "$dist/"
(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)
