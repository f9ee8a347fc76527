#!/usr/bin/env bash
# reproducible.sh [--linux] SOURCE [SITE]
#
# Builds the release of the checkout SOURCE twice, as two strangers would, and fails unless
# the two give the same bytes. The builds differ in all that a builder's machine may: the
# folder, the file system (and so the order a folder lists its files in), the files' times,
# the time of building, the umask, the locale and the time zone. Only SOURCE_DATE_EPOCH,
# the commit's time, is the same. For the first file that differs, diffoscope says how.
# With SITE, the first build's web zip is unpacked there, so that the site's own tests test
# the bytes that ship without building them a third time. With --linux only the .deb is
# built, and SOURCE may be a copy of a checkout's files, SOURCE_DATE_EPOCH given.
set -euo pipefail

what=()
[ "${1:-}" != --linux ] || { what=(--linux); shift; }
checkout=$(readlink -f "${1:?usage: reproducible.sh [--linux] SOURCE [SITE]}")
site=${2:-}
# A failed run leaves no older site behind to be tested as this one's.
[ -z "$site" ] || rm -rf "$site"
if git -C "$checkout" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$checkout" log -1 --format=%ct)
    # The working tree as it is, tracked and new files alike.
    list_tree() { git -C "$checkout" ls-files -z --cached --others --exclude-standard; }
elif [ ${#what[@]} -gt 0 ] && [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    list_tree() { (cd "$checkout" && find . -mindepth 1 -path './build*' -prune -o ! -type d -print0); }
else
    echo "release_reproducible: skipped, $checkout is not a git checkout"
    exit 77
fi
export SOURCE_DATE_EPOCH

first=$(mktemp -d "${TMPDIR:-/tmp}/potemu-release-1.XXXXXX")
# tmpfs lists a folder's files in another order than ext4 and most disks do.
second=$(mktemp -d /dev/shm/potemu-release-2.XXXXXX 2>/dev/null ||
    mktemp -d "${TMPDIR:-/tmp}/potemu-release-2.XXXXXX")
trap 'rm -rf "$first" "$second"' EXIT

# The tree written in the given order and dated the moment it is written.
export_tree() {
    local order=$1 into=$2
    mkdir -p "$into"
    list_tree | sort -z $order |
        tar -C "$checkout" --null --files-from=- --ignore-failed-read -cf - |
        tar -C "$into" --touch -xf -
}

ja=C.UTF-8
locale -a 2>/dev/null | grep -qx 'ja_JP\.utf8' && ja=ja_JP.UTF-8

# Exports the tree into DIR in ORDER and builds the release there under UMASK, LOCALE and
# ZONE; its output goes to DIR/log, shown when it fails.
release_in() {
    local dir=$1 order=$2 mask=$3 locale=$4 zone=$5
    echo "=== a build in $dir (umask $mask, $locale, $zone)"
    export_tree "$order" "$dir/source"
    (umask "$mask" && LC_ALL=$locale TZ=$zone \
        "$dir/source/packaging/release.sh" "${what[@]}" "$dir/source" "$dir/build" "$dir/dist") \
        >"$dir/log" 2>&1 ||
        { tail -50 "$dir/log"; exit 1; }
}
release_in "$first" "" 022 C.UTF-8 UTC
if [ -n "$site" ]; then
    python3 -m zipfile -e "$first"/dist/potemu-*-web.zip "$site"
    echo "=== the first build's site, kept in $site"
fi
release_in "$second" -r 077 "$ja" Asia/Tokyo

made=$(cd "$first/dist" && ls)
if [ "$made" != "$(cd "$second/dist" && ls)" ]; then
    echo "FAIL: the two builds made different files:"
    diff <(echo "$made") <(cd "$second/dist" && ls) || true
    exit 1
fi
# In the order SHA256SUMS lists them, which is the order they are made in.
differing=()
for file in $(sed 's/^[0-9a-f]*  //' "$first/dist/SHA256SUMS"); do
    cmp -s "$first/dist/$file" "$second/dist/$file" || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
    echo "FAIL: these differ between the two builds: ${differing[*]}"
    echo "diffoscope on the first:"
    diffoscope --no-progress --max-text-report-size 65536 \
        "$first/dist/${differing[0]}" "$second/dist/${differing[0]}" || true
    exit 1
fi
for file in SHA256SUMS BUILDINFO; do
    cmp -s "$first/dist/$file" "$second/dist/$file" || { echo "FAIL: $file differs"; exit 1; }
done
echo "The two builds made the same bytes:"
cat "$first/dist/SHA256SUMS"
