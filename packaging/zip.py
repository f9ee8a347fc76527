"""Makes a zip that holds the same bytes wherever and whenever it is made.
    zip.py OUT.zip NAME=PATH...
Each NAME=PATH puts the file PATH into the zip as NAME; a PATH that is a folder puts its
contents under NAME/ (at the top for an empty NAME). Entries go in order of their names,
each dated SOURCE_DATE_EPOCH (or the file's own time without it), with no owner and with
a mode that the umask has no say in."""

import os
import sys
import time
import zipfile

# Zip times are local times from 1980 on, with a two-second step; UTC here.
EARLIEST = (1980, 1, 1, 0, 0, 0)


def zip_time(seconds):
    return max(EARLIEST, time.gmtime(seconds)[:6])


def collect(arguments):
    """Maps each name in the zip to the file it comes from."""
    entries = {}
    for argument in arguments:
        name, separator, path = argument.partition("=")
        if not separator:
            sys.exit(f"zip.py: {argument!r} is not NAME=PATH")
        name = name.strip("/")
        if os.path.isdir(path):
            for folder, _, files in os.walk(path):
                inside = os.path.relpath(folder, path).replace(os.sep, "/")
                for file in files:
                    parts = [p for p in (name, inside, file) if p and p != "."]
                    entries["/".join(parts)] = os.path.join(folder, file)
        elif os.path.isfile(path):
            entries[name] = path
        else:
            sys.exit(f"zip.py: no file {path}")
    return entries


def folders_of(names):
    folders = set()
    for name in names:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]) + "/")
    return folders


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, arguments = sys.argv[1], sys.argv[2:]
    entries = collect(arguments)
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    with zipfile.ZipFile(out + ".part", "w") as archive:
        # Byte order of the UTF-8 names, which no locale changes.
        for name in sorted(entries.keys() | folders_of(entries), key=lambda n: n.encode()):
            path = entries.get(name)
            seconds = int(epoch) if epoch else os.stat(path).st_mtime if path else time.time()
            info = zipfile.ZipInfo(name, zip_time(seconds))
            info.create_system = 3  # Unix, so that the modes below mean something
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10  # and MS-DOS's folder bit
                archive.writestr(info, b"")
                continue
            executable = os.stat(path).st_mode & 0o100
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
