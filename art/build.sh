#!/bin/bash
# Regenerates every picture and icon from the sources in this folder.
# Needs python3, rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$here/make_svgs.py" "$here"

mkdir -p "$root/files"
for n in 01 02 03 04 05 06 07 08 09 10; do
    rsvg-convert -w 210 -h 180 "$here/potemu$n.svg" -o "$tmp/p.png"
    # Odd scenes go out as 24-bit, even ones as 8-bit palette, so the
    # program is exercised on both kinds of BMP it may be given.
    if (( 10#$n % 2 )); then
        kind=(-type TrueColor)
    else
        kind=(-colors 256 -type Palette)
    fi
    convert "$tmp/p.png" -background white -alpha remove -alpha off \
        "${kind[@]}" -compress none "BMP3:$root/files/potemu$n.bmp"
done

icons="$root/packaging/icons/hicolor"
mkdir -p "$icons/scalable/apps"
cp "$here/icon.svg" "$icons/scalable/apps/net.potemu.Potemu.svg"
for s in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${s}x$s/apps"
    rsvg-convert -w "$s" -h "$s" "$here/icon.svg" -o "$tmp/i.png"
    # no alpha, no timestamps: the PNGs stay byte-identical between runs
    convert "$tmp/i.png" -background white -alpha remove -alpha off -strip \
        -define png:exclude-chunks=date,time \
        "PNG24:$icons/${s}x$s/apps/net.potemu.Potemu.png"
done

# The web app's own sizes: 180 for the Home Screen of iOS, 192 and 512 for the manifest, and
# a maskable 512 whose drawing keeps to the inner three quarters, inside the circle that a
# launcher's mask may cut from it.
web="$root/packaging/web/icons"
mkdir -p "$web"
for s in 180 192 512; do
    rsvg-convert -w "$s" -h "$s" "$here/icon.svg" -o "$tmp/i.png"
    convert "$tmp/i.png" -background white -alpha remove -alpha off -strip \
        -define png:exclude-chunks=date,time "PNG24:$web/${s}x$s.png"
done
rsvg-convert -w 384 -h 384 "$here/icon.svg" -o "$tmp/i.png"
convert "$tmp/i.png" -background white -alpha remove -alpha off -gravity center -extent 512x512 \
    -strip -define png:exclude-chunks=date,time "PNG24:$web/maskable-512x512.png"

mkdir -p "$root/packaging/windows"
rsvg-convert -w 64 -h 64 "$here/icon.svg" -o "$tmp/i.png"
convert "$tmp/i.png" -background white -alpha remove -alpha off \
    -colorspace Gray -threshold 50% -depth 8 "pgm:$tmp/i.pgm"
python3 "$here/make_ico.py" "$tmp/i.pgm" "$root/packaging/windows/MAINICON.ico"
