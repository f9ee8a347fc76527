# Shell functions that configure and build one build folder, sourced by ./potemu and by
# packaging/release.sh. Each takes the folder and then CMake's arguments, which may override
# the build type, and builds the source folder $source_dir (the working directory unless set
# before this is sourced).
#   build DIR ...           the Linux program (RelWithDebInfo)
#   build_windows DIR ...   the Windows program, cross-built with mingw-w64
#   build_web DIR ...       the web site, with Emscripten (Release)

: "${source_dir:=$PWD}"

# Warnings are errors on CI, and only there, so that a newer compiler doesn't stop a user.
werror() {
    [ -n "${CI:-}" ] && echo ON || echo OFF
}

# The configure's own progress is left out; its warnings and the front end it chose show.
build() {
    local dir=$1
    shift
    cmake --log-level=NOTICE -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPOTEMU_WERROR="$(werror)" "$@"
    cmake --build "$dir" -j"$(nproc)"
}

build_windows() {
    local dir=$1
    shift
    build "$dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64.cmake" "$@"
}

# Emscripten's tools run under node and look for Debian's node modules; emcmake would give
# CTest a node flag that today's node refuses, on every configure.
build_web() {
    local dir=$1 node
    shift
    node=$(command -v node || command -v nodejs)
    NODE_PATH=/usr/share/nodejs emcmake cmake --log-level=NOTICE -S "$source_dir" -B "$dir" \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CROSSCOMPILING_EMULATOR=$node;--no-experimental-fetch" \
        -DPOTEMU_WERROR="$(werror)" "$@"
    NODE_PATH=/usr/share/nodejs cmake --build "$dir" -j"$(nproc)"
}
