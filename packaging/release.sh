#!/usr/bin/env bash
# release.sh [--linux | --other-release] SOURCE BUILD DIST
#
# Builds the release of the source tree SOURCE in the folder BUILD, which it empties first,
# and puts the .deb, the Windows zip and installer, the web site's zip, SHA256SUMS and
# BUILDINFO (which release and which tools built each file) into DIST.
#   --linux          the .deb alone
#   --other-release  and the other Debian release's .deb too, built in a root of that
#                    release (${POTEMU_ROOTS:-/var/cache/potemu}/SUITE, made or refreshed
#                    first), which needs root
# The same tree gives the same bytes wherever and whenever it is built: every date comes
# from SOURCE_DATE_EPOCH, which must be set, and no folder's path is built in.
set -euo pipefail

usage="usage: release.sh [--linux | --other-release] SOURCE BUILD DIST"
what=all
case ${1:-} in
--linux) what=linux; shift ;;
--other-release) what=both; shift ;;
esac
source=$(readlink -f "${1:?$usage}")
work=${2:?$usage}
dist=${3:?$usage}
: "${SOURCE_DATE_EPOCH:?release.sh: set SOURCE_DATE_EPOCH, the time of the release}"
export SOURCE_DATE_EPOCH

# The other release and its root, checked before hours of building.
if [ "$what" = both ]; then
    # shellcheck disable=SC1091
    case $(. /etc/os-release && echo "$ID $VERSION_ID") in
    "debian 12") other=trixie ;;
    "debian 13") other=bookworm ;;
    *) echo "release.sh: the other release's .deb is built on Debian 12 or 13 only" >&2; exit 1 ;;
    esac
    [ "$(id -u)" -eq 0 ] || { echo "release.sh: the other release's root needs root" >&2; exit 1; }
    root=${POTEMU_ROOTS:-/var/cache/potemu}/$other
fi

rm -rf "$work"
mkdir -p "$work" "$dist"
work=$(readlink -f "$work")
dist=$(readlink -f "$dist")
source_dir=$source
source "$source/cmake/build.sh"
release=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPOTEMU_REPRODUCIBLE=ON)

# One line of BUILDINFO: the file, the release, and the packages of the compiler that BUILD
# was configured with and of the other tools named.
built_with() {
    local file=$1 build=$2 compiler package system list tools=()
    shift 2
    # A toolchain file's compiler isn't in the cache; what CMake found is here.
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
        "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    compiler=$(dpkg-query -S "$(readlink -f "$(command -v "$compiler")")" | head -1 | cut -d: -f1)
    for package in "$compiler" "$@"; do
        tools+=("$package $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null ||
            echo '(not installed)')")
    done
    # Debian's point release is in debian_version alone; a derivative's is its own name.
    # shellcheck disable=SC1091
    system=$(. /etc/os-release && if [ "$ID" = debian ]; then
        echo "Debian $(cat /etc/debian_version) ($VERSION_CODENAME)"
    else echo "$PRETTY_NAME"; fi)
    list=$(printf "%s, " "${tools[@]}")
    echo "$file: $system; ${list%, }"
}

echo "--- Linux"
build "$work/linux" "${release[@]}"
(cd "$work/linux" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")
deb=potemu_$(sed -n 's/^POTEMU_DEBIAN_VERSION:INTERNAL=//p' "$work/linux/CMakeCache.txt")_amd64.deb
cp "$work/linux/$deb" "$dist/"
files=("$deb")
built_with "$deb" "$work/linux" qt6-base-dev cmake dpkg-dev >"$work/BUILDINFO"

if [ "$what" = both ]; then
    echo "--- Linux, on $other"
    # Made as the tests' phase makes it, so that both keep the one root.
    POTEMU_ROOTS=$(dirname "$root") "$source/tests/other-release/phase.sh" make
    # The root keeps its copy's build folders: last time's must not be taken for this one's.
    rm -rf --one-file-system "$root/srv/potemu/build-release"
    "$source/tests/support/debian-root.sh" run "$root" --source "$source" \
        SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" -- \
        packaging/release.sh --linux . build-release/build build-release/dist
    other_dist=$root/srv/potemu/build-release/dist
    other_deb=$(sed 's/^[0-9a-f]*  //' "$other_dist/SHA256SUMS")
    cp "$other_dist/$other_deb" "$dist/"
    files+=("$other_deb")
    cat "$other_dist/BUILDINFO" >>"$work/BUILDINFO"
fi

if [ "$what" != linux ]; then
    echo "--- Windows"
    build_windows "$work/windows" "${release[@]}"
    echo "--- the web"
    build_web "$work/web" "${release[@]}"
    windows=("potemu-$version-windows.zip" "potemu-$version-setup.exe")
    cp "${windows[@]/#/$work/windows/}" "$work/web/potemu-$version-web.zip" "$dist/"
    files+=("${windows[@]}" "potemu-$version-web.zip")
    for file in "${windows[@]}"; do
        built_with "$file" "$work/windows" nsis cmake
    done >>"$work/BUILDINFO"
    built_with "potemu-$version-web.zip" "$work/web" binaryen node-terser cmake >>"$work/BUILDINFO"
fi
cp "$work/BUILDINFO" "$dist/"
(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS)
