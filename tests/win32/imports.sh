#!/usr/bin/env bash
# The program must start on a bare Windows: it may import Windows' own DLLs only, and it must
# carry the manifest that turns on common controls 6 and per-monitor density.
set -euo pipefail
objdump=$1
program=$2
allowed=" advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll "
status=0
dump=$("$objdump" -p "$program")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "no import table found in $program"; exit 1; }
for dll in $imports; do
    if [[ $allowed != *" $dll "* ]]; then
        echo "imports $dll, which Windows does not ship"
        status=1
    fi
done
echo "imports:" $imports
# The installer's shortcut carries no AppUserModelID; with one of its own, the running window
# would get a taskbar button apart from the pinned shortcut's.
if grep -q SetCurrentProcessExplicitAppUserModelID <<<"$dump"; then
    echo "sets an explicit AppUserModelID, which the shortcut doesn't carry"
    status=1
fi
for needed in "PerMonitorV2" "Microsoft.Windows.Common-Controls" "supportedOS"; do
    grep -q -- "$needed" "$program" || { echo "the embedded manifest lacks $needed"; status=1; }
done
exit $status
