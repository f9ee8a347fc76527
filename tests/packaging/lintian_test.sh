#!/bin/bash
# lintian_test.sh PACKAGE.deb
#
# Has lintian check the package as Debian's archive would: any error or warning fails.
set -euo pipefail

deb=${1:?usage: lintian_test.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }

# Tests run as root on CI; lintian only warns about that on its own channel.
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'root privileges' >&2)
echo "ok: lintian finds no error or warning in $(basename "$deb")"
