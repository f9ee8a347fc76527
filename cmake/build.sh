# Shell functions that configure and build one build folder, sourced by ./potemu and by
# packaging/release.sh. Each takes the folder and then CMake's arguments, which may override
# the preset's, and builds the source folder $source_dir (the working directory unless set
# before this is sourced). The flags are CMakePresets.json's: a folder that a preset names
# (build-asan: qt-asan, build-web-test: web-test) takes that preset, any other its front
# end's own.
#   build DIR ...           the Linux program (preset qt, RelWithDebInfo)
#   build_windows DIR ...   the Windows program, cross-built with mingw-w64 (preset windows)
#   build_web DIR ...       the web site, with Emscripten (preset web, Release)

: "${source_dir:=$PWD}"

# Warnings are errors on CI, and only there, so that a newer compiler doesn't stop a user.
werror() {
    [ -n "${CI:-}" ] && echo ON || echo OFF
}

# The preset for folder $2 of front end $1: its own if there is one, else the front end's.
preset_for() {
    local front_end=$1 name rest
    name=$(basename "$2")
    case $name in
    build) rest= ;;
    build-windows*) rest=${name#build-windows} ;;
    build-web*) rest=${name#build-web} ;;
    build-*) rest=-${name#build-} ;;
    *) rest=none ;;
    esac
    if [ "$rest" != none ] && grep -q "\"name\": \"$front_end$rest\"" "$source_dir/CMakePresets.json"; then
        echo "$front_end$rest"
    else
        echo "$front_end"
    fi
}

# The configure's own progress is left out; its warnings and the front end it chose show.
configure_and_build() {
    local front_end=$1 dir
    dir=$(realpath -m "$2")
    shift 2
    (cd "$source_dir" && cmake --log-level=NOTICE --preset "$(preset_for "$front_end" "$dir")" \
        -B "$dir" -DPOTEMU_WERROR="$(werror)" "$@")
    cmake --build "$dir" -j"$(nproc)"
}

build() {
    configure_and_build qt "$@"
}

build_windows() {
    configure_and_build windows "$@"
}

build_web() {
    configure_and_build web "$@"
}
