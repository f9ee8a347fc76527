#!/usr/bin/env bash
# What the other release's phase runs inside its root, in the root's copy of the source tree:
# what a change of release can break, each part's time printed.
#   in-root.sh main     the three front ends built; the unit suites natively, under Wine and
#                       under node; the sanitizer build's unit and openbox tests; the Qt
#                       program's scenarios on the release's desktops; the shipped site
#                       weighed and played in Chromium; the .deb packed, linted and installed;
#                       the release's .deb built twice, to the same bytes
#   in-root.sh timing   the Qt program's timed tests, one at a time
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."

# shellcheck disable=SC1091
. /etc/os-release
release="Debian $VERSION_ID"

part_start=$SECONDS
part() {
    echo "=== $release: $1 took $((SECONDS - part_start)) s"
    part_start=$SECONDS
}

# The desktops whose window managers change between the releases.
desktops='^desktop_(mutter|mutter-xwayland|kwin|kwin-xwayland|xfwm4)$'

prepare() {
    if ! grep -qx 'ja_JP\.utf8' <<<"$(locale -a 2>/dev/null)"; then
        sed -i 's/^# *ja_JP.UTF-8/ja_JP.UTF-8/' /etc/locale.gen
        locale-gen >/dev/null
    fi
    # As ./potemu does: where the file capability can't be gained, kwin_wayland runs without.
    if ! kwin_wayland --version >/dev/null 2>&1; then
        setcap -r "$(command -v kwin_wayland)" 2>/dev/null || true
    fi
}

unset DISPLAY WAYLAND_DISPLAY
source cmake/build.sh

case "${1:-}" in
main)
    prepare
    # A part that fails doesn't keep the others from running: a build that fails skips
    # only the tests of its own.
    failed='' qt_built=''
    if build build -DBUILD_TESTING=ON && python3 tests/support/kinds.py build; then
        qt_built=1
        part "the Qt build"
        ctest --test-dir build --output-on-failure -j2 -L '^unit$' || failed+=" unit"
        part "the unit tests"
    else
        failed+=" Qt-build"
    fi

    if build build-asan -DPOTEMU_SANITIZE=ON; then
        ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1 \
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
            ctest --test-dir build-asan --output-on-failure -j2 -L '^(unit|e2e)$' \
            -LE '^(extra_desktop|timing)$' -E '^packaging_' || failed+=" sanitizer"
    else
        failed+=" sanitizer-build"
    fi
    part "the sanitizer build and its unit and openbox tests"

    # Each desktop's scenarios as on the other release; their shakes run in the timing part.
    if [ -n "$qt_built" ]; then
        ctest --test-dir build --output-on-failure -L "$desktops" -LE '^timing$' ||
            failed+=" desktops"
        part "the desktops"
    fi

    if build_windows build-windows -DBUILD_TESTING=ON; then
        ctest --test-dir build-windows --output-on-failure -L '^unit$' || failed+=" windows"
    else
        failed+=" windows-build"
    fi
    part "the Windows build and its unit tests under Wine"

    if build_web build-web -DBUILD_TESTING=OFF &&
        build_web build-web-test -DPOTEMU_SHIPPED_SITE="$PWD/build-web/site"; then
        (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
        ctest --test-dir build-web-test --output-on-failure -L '^(unit|shipped)$' ||
            failed+=" web"
    else
        failed+=" web-build"
    fi
    part "the web build, its unit tests under node, its size and the story in Chromium"

    if [ -n "$qt_built" ]; then
        ctest --test-dir build --output-on-failure -R '^packaging_(pack|deb|lintian|apt)$' ||
            failed+=" package"
        part "the package, lintian and apt"
    fi
    # The release's .deb for this release is built here: built twice, it must come out the
    # same. On the root's own disk, as tmpfs lists a folder in another order.
    SOURCE_DATE_EPOCH=${POTEMU_RELEASE_EPOCH:-$(date +%s)} TMPDIR=/var/tmp \
        tests/release/reproducible.sh --linux . || failed+=" reproducible-deb"
    part "the release's .deb, built twice"
    if [ -n "$failed" ]; then
        echo "$release: failed:$failed" >&2
        exit 1
    fi
    ;;
timing)
    prepare
    [ -e build/CTestTestfile.cmake ] || {
        echo "$release: the timing part needs the main part's build first" >&2
        exit 1
    }
    ctest --test-dir build --output-on-failure -L '^timing$'
    part "the timing tests"
    ;;
*)
    echo "usage: in-root.sh main | timing" >&2
    exit 2
    ;;
esac
