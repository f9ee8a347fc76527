"""Installs the .deb as a user would: with apt, in a clean Debian 12 root made by
debootstrap from bookworm, bookworm-updates and the security archive. Every dependency must
come from Debian alone. The game is then started from its installed desktop entry with
`gio launch`, and the call must show picture 01 as the installed file holds it. Purged, the
package leaves none of its paths behind but folders that other packages own.

Usage: apt_test.py PACKAGE.deb. The mirrors are the machine's own apt sources. It needs root
for debootstrap and chroot, and those mirrors within reach; without either it says so and
exits with SKIPPED, which CTest reports as a skip."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

from Xlib import X  # noqa: E402

from harness import (CLIENT_SIZE, PICTURE_RECT, TITLE, Session, read_bmp,  # noqa: E402
                     wait_for)

SUITES = {"bookworm", "bookworm-updates", "bookworm-security"}
DESKTOP_ENTRY = "/usr/share/applications/net.potemu.Potemu.desktop"
SKIPPED = 77


def run(*argv, **kwargs):
    kwargs.setdefault("check", True)
    return subprocess.run(argv, **kwargs)


def mirrors():
    """Suite -> the URI that the machine's apt sources fetch it from."""
    found = {}
    for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
        with open(path) as sources:
            for stanza in sources.read().split("\n\n"):
                fields = {}
                for line in stanza.splitlines():
                    if ":" in line and not line.startswith(("#", " ")):
                        key, value = line.split(":", 1)
                        fields[key.strip()] = value.split()
                if "deb" in fields.get("Types", []) and fields.get("URIs"):
                    for suite in fields.get("Suites", []):
                        found.setdefault(suite, fields["URIs"][0])
    if os.path.exists("/etc/apt/sources.list"):
        with open("/etc/apt/sources.list") as sources:
            for line in sources:
                words = line.split()
                if len(words) >= 3 and words[0] == "deb" and not words[1].startswith("["):
                    found.setdefault(words[2], words[1])
    missing = SUITES - found.keys()
    if missing:
        raise AssertionError(f"the machine's apt sources name no mirror for {sorted(missing)}")
    return found


def unreachable(found):
    """Why the archive can't be reached, or None. Only the suites' release files are asked
    for: debootstrap would take minutes to fail the same way."""
    for suite in sorted(SUITES):
        uri = found[suite].rstrip("/")
        if not uri.startswith(("http://", "https://")):
            continue  # a local mirror needs no network
        request = urllib.request.Request(f"{uri}/dists/{suite}/InRelease", method="HEAD")
        try:
            urllib.request.urlopen(request, timeout=15).close()
        except (urllib.error.URLError, OSError) as error:
            return f"{suite} can't be reached at {uri}: {getattr(error, 'reason', error)}"
    return None


def make_root(root, found):
    run("debootstrap", "--variant=minbase", "bookworm", root, found["bookworm"],
        stdout=subprocess.DEVNULL)
    # No services start in the root.
    policy = os.path.join(root, "usr/sbin/policy-rc.d")
    with open(policy, "w") as script:
        script.write("#!/bin/sh\nexit 101\n")
    os.chmod(policy, 0o755)
    with open(os.path.join(root, "etc/apt/sources.list"), "w") as sources:
        for suite in sorted(SUITES):
            sources.write(f"deb {found[suite]} {suite} main\n")


def chroot(root, *argv, **kwargs):
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8",
           "DEBIAN_FRONTEND": "noninteractive", "HOME": "/root"}
    env.update(kwargs.pop("env", {}))
    return run("chroot", root, *argv, env=env, **kwargs)


def launch_and_call(root, session):
    # The root's programs reach the Xvfb through its abstract socket: no bind mounts.
    chroot(root, "gio", "launch", DESKTOP_ENTRY, env={"DISPLAY": session.name})
    window = session.wait_for_window(TITLE, timeout=30)
    wait_for(lambda: session.mapped(window), 10, "the window to be shown")
    geometry = window.get_geometry()
    origin = window.translate_coords(session.root, 0, 0)
    # No window manager: the client area is the bottom of the window, under the menu bar.
    left, top = -origin.x, -origin.y + geometry.height - CLIENT_SIZE[1]
    session.click(left + 136, top + 275)

    expected = read_bmp(os.path.join(root, "usr/share/potemu/files/potemu01.bmp"))
    x, y, width, height = PICTURE_RECT
    wait_for(lambda: session.grab(left + x, top + y, width, height) == expected, 10,
             "the window to show the installed picture 01 after the call: Path= is wrong, "
             "or the pictures did not install")
    pid = window.get_full_property(session.x.intern_atom("_NET_WM_PID"), X.AnyPropertyType)
    return pid.value[0]


def test(deb):
    if os.geteuid() != 0:
        print("apt_test: skipped, debootstrap and chroot need root")
        return SKIPPED
    found = mirrors()
    why = unreachable(found)
    if why:
        print(f"apt_test: skipped, Debian's archive is out of reach: {why}")
        return SKIPPED
    scratch = tempfile.mkdtemp(prefix="potemu-apt-")
    try:
        assert os.path.isfile(deb), f"no package at {deb}"
        started = time.monotonic()
        root = os.path.join(scratch, "root")
        make_root(root, found)
        print(f"-- debootstrap took {time.monotonic() - started:.0f} s", flush=True)
        chroot(root, "apt-get", "update", "-q", stdout=subprocess.DEVNULL)
        chroot(root, "apt-get", "install", "-y", "-q", "--no-install-recommends",
               "libglib2.0-bin", stdout=subprocess.DEVNULL)

        print("-- apt-get install ./" + os.path.basename(deb), flush=True)
        shutil.copy(deb, os.path.join(root, "tmp"))
        # With only Debian's archives in the sources, an install proves they hold every
        # dependency.
        chroot(root, "apt-get", "install", "-y", "-q", "--no-install-recommends",
               "/tmp/" + os.path.basename(deb), stdout=subprocess.DEVNULL)
        # Less "/.", the root of the package's tree, which dpkg-deb lists as every Debian
        # package does and which no package owns.
        listed = [path for path in chroot(root, "dpkg", "-L", "potemu", capture_output=True,
                                          text=True).stdout.split() if path != "/."]

        print("-- gio launch, then the call", flush=True)
        with Session() as session:
            pid = launch_and_call(root, session)
            os.kill(pid, 15)
            wait_for(lambda: not os.path.exists(f"/proc/{pid}") or
                     open(f"/proc/{pid}/stat").read().split(")")[1].split()[0] == "Z", 10,
                     "the game to end")

        print("-- apt-get purge potemu", flush=True)
        chroot(root, "apt-get", "purge", "-y", "-q", "potemu", stdout=subprocess.DEVNULL)
        left = []
        for path in listed:
            if not os.path.lexists(root + path):
                continue
            owned = chroot(root, "dpkg", "-S", path, check=False, capture_output=True)
            if not (os.path.isdir(root + path) and owned.returncode == 0):
                left.append(path)
        assert not left, f"the purge left {left}"
        print(f"apt_test: passed in {time.monotonic() - started:.0f} s")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(test(sys.argv[1]))
