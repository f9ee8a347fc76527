"""Installs the .deb as a user would: with apt, in a clean root of this machine's own
Debian release, made by tests/support/debian-root.sh from its release, updates and security
suites. Every dependency must come from Debian alone. The game is then started from its
installed desktop entry with `gio launch`, and the call must show picture 01 as the installed
file holds it. Purged, the package leaves none of its paths behind but folders that other
packages own.

Usage: apt_test.py PACKAGE.deb. The archives are the machine's own apt sources. It needs root
for debootstrap and chroot, and those archives within reach; without either it says so and
exits with SKIPPED, which CTest reports as a skip (on CI, the archive out of reach fails)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))

from Xlib import X  # noqa: E402

from harness import (CLIENT_SIZE, PICTURE_RECT, TITLE, Session, read_bmp,  # noqa: E402
                     wait_for)

ROOT_HELPER = os.path.join(os.path.dirname(HERE), "support", "debian-root.sh")
DESKTOP_ENTRY = "/usr/share/applications/net.potemu.Potemu.desktop"
SKIPPED = 77


def run(*argv, **kwargs):
    kwargs.setdefault("check", True)
    return subprocess.run(argv, **kwargs)


def own_suite():
    with open("/etc/os-release") as release:
        for line in release:
            key, _, value = line.strip().partition("=")
            if key == "VERSION_CODENAME":
                return value.strip('"')
    raise AssertionError("/etc/os-release names no release")


def chroot(root, *argv, env=None, **kwargs):
    """argv in the root, with the root's own environment and env's variables."""
    passed = [f"{name}={value}" for name, value in (env or {}).items()]
    return run(ROOT_HELPER, "run", root, *passed, "--", *argv, **kwargs)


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
    suite = own_suite()
    reached = run(ROOT_HELPER, "reach", suite, check=False)
    if reached.returncode != 0:
        return reached.returncode
    scratch = tempfile.mkdtemp(prefix="potemu-apt-")
    root = os.path.join(scratch, "root")
    try:
        assert os.path.isfile(deb), f"no package at {deb}"
        started = time.monotonic()
        run(ROOT_HELPER, "make", root, suite, "libglib2.0-bin", stdout=subprocess.DEVNULL)
        print(f"-- the {suite} root took {time.monotonic() - started:.0f} s", flush=True)

        print("-- apt-get install ./" + os.path.basename(deb), flush=True)
        shutil.copy(deb, os.path.join(root, "root"))
        # With only Debian's archives in the sources, an install proves they hold every
        # dependency.
        chroot(root, "apt-get", "install", "-y", "-q", "--no-install-recommends",
               "/root/" + os.path.basename(deb), stdout=subprocess.DEVNULL)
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
        # The helper removes the root only with nothing mounted in it; what it leaves is
        # left whole.
        if run(ROOT_HELPER, "remove", root, check=False).returncode == 0:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(test(sys.argv[1]))
