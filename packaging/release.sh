#!/usr/bin/env bash
# release.sh SOURCE BUILD DIST
#
# Builds the release of the source tree SOURCE in the folder BUILD, which it empties first,
# and puts the .deb, the Windows zip and installer, the web site's zip and SHA256SUMS into
# DIST. The same tree gives the same bytes wherever and whenever it is built: every date
# comes from SOURCE_DATE_EPOCH, which must be set, and no folder's path is built in.
set -euo pipefail

source=$(readlink -f "${1:?usage: release.sh SOURCE BUILD DIST}")
work=${2:?usage: release.sh SOURCE BUILD DIST}
dist=${3:?usage: release.sh SOURCE BUILD DIST}
: "${SOURCE_DATE_EPOCH:?release.sh: set SOURCE_DATE_EPOCH, the time of the release}"
export SOURCE_DATE_EPOCH

rm -rf "$work"
mkdir -p "$work" "$dist"
work=$(readlink -f "$work")
dist=$(readlink -f "$dist")
source_dir=$source
source "$source/cmake/build.sh"
release=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPOTEMU_REPRODUCIBLE=ON)

echo "--- Linux"
build "$work/linux" "${release[@]}"
(cd "$work/linux" && cpack -G DEB >/dev/null)

echo "--- Windows"
build_windows "$work/windows" "${release[@]}"

echo "--- the web"
build_web "$work/web" "${release[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")
files=("potemu_${version}_amd64.deb" "potemu-$version-windows.zip" "potemu-$version-setup.exe"
    "potemu-$version-web.zip")
cp "$work/linux/${files[0]}" "$work/windows/${files[1]}" "$work/windows/${files[2]}" \
    "$work/web/${files[3]}" "$dist/"
(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)
