"""The Windows program as it ships, played under Wine: the portable zip and the installer.
    shipping.py WINE_DIR BUILD_DIR INSPECTOR zip|installer"""

import os
import signal
import struct
import subprocess
import tempfile
import zipfile

from Xlib import X

from winharness import IMAGE1, WINE_RUN, WineDesktop, WinGame
from game import SOURCE_DIR, TITLE, picture_file, read_bmp, run_script, step
from processes import ROOM, wait_for
from story import CALL, GREETINGS, TALK, TOUCH

PICTURES = [picture_file(n) for n in range(1, 11)]
KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\net.potemu.Potemu"
MAKER = "ぽてむ工房"


def project_version(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    raise AssertionError("no project version in the build's cache")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def shows_picture(game, number):
    """True when the picture area shows the shipped picture NUMBER, pixel for pixel."""
    rows = read_bmp(os.path.join(SOURCE_DIR, "files", PICTURES[number - 1]))
    x, y = game.control(IMAGE1)["rect"][:2]
    return game.desktop.grab(x, y, len(rows[0]), len(rows)) == rows


def play_the_call(game):
    """The call shows picture 01 as shipped; closing ends the program with exit code 0."""
    game.expect(buttons=(None, None, CALL), picture=0, what="the window at start")
    game.press(3)
    game.expect(buttons=(TALK, TOUCH, None), line=GREETINGS, what="the call's answer")
    wait_for(lambda: shows_picture(game, 1), ROOM, "picture 01 as it ships")
    game.desktop.key("alt+F4")
    code = game.wait_closed()
    assert code == 0, f"exit code {code}"


def window_icon(desktop, window):
    """The images of _NET_WM_ICON as {(width, height): set of ARGB values}."""
    value = window.get_full_property(desktop.x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    assert value is not None, "the window has no _NET_WM_ICON"
    data, images = list(value.value), {}
    while data:
        width, height = data[0], data[1]
        images[(width, height)] = set(data[2:2 + width * height])
        data = data[2 + width * height:]
    return images


# --- the zip ------------------------------------------------------------------------------

def portable_zip(desktop, build_dir, inspector):
    version = project_version(build_dir)
    with tempfile.TemporaryDirectory(prefix="potemu-zip-") as scratch:
        step("the zip the build made")
        archive = os.path.join(build_dir, f"potemu-{version}-windows.zip")
        assert os.path.isfile(archive), f"no {archive}"

        step("the program, files\\ and the readme at its top, nothing else")
        with zipfile.ZipFile(archive) as z:
            names = {n for n in z.namelist() if not n.endswith("/")}
            assert names == {"proj_potemu.exe", "readme.txt"} | {f"files/{p}" for p in PICTURES}, \
                sorted(names)
            folder = os.path.join(scratch, "ゲーム folder")
            os.mkdir(folder)
            z.extractall(folder)

        step("the readme: UTF-8 with a byte-order mark, CRLF line ends, both languages")
        with open(os.path.join(folder, "readme.txt"), "rb") as f:
            readme = f.read()
        assert readme.startswith(b"\xef\xbb\xbf"), "the readme has no byte-order mark"
        assert readme.count(b"\n") == readme.count(b"\r\n") > 10, \
            "the readme's lines don't end in CRLF"
        text = readme[3:].decode("utf-8")
        for needed in (TITLE, f"version {version}", "proj_potemu.exe", "files",
                       "作業フォルダー", "working directory", MAKER):
            assert needed in text, f"the readme doesn't mention {needed!r}"
        with open(os.path.join(folder, "proj_potemu.exe"), "rb") as f:
            assert f.read(2) == b"MZ"

        step("the game started in the unpacked folder, with the window's icon")
        with WinGame(desktop, None, inspector, folder=folder, env={"LC_ALL": "C.UTF-8"}) as game:
            images = window_icon(desktop, game.window)
            assert (32, 32) in images, f"no 32x32 window icon, only {sorted(images)}"
            for size, colours in images.items():
                # Ours is black and white; Wine's stand-in would have colours.
                assert {c & 0xFFFFFF for c in colours if c >> 24} <= {0, 0xFFFFFF}, \
                    f"the {size} window icon isn't ours"
            play_the_call(game)


# --- the installer ------------------------------------------------------------------------

class LinkedGame(WinGame):
    """The game started from its shortcut by `start /wait`, which hands a shell link on and
    ends at once, Wine 8's with 0 and Wine 10's with 3, whatever the game does: the game's
    own exit code comes from the inspector, which holds its process."""

    def __init__(self, desktop, inspector, prefix):
        self.ended = False
        super().__init__(desktop, None, inspector, folder=prefix.folder, cwd=desktop.wine_dir,
                         command=["start", "/wait", prefix.c_path(prefix.shortcut)])
        try:
            assert self.inspector.ask("watch")["watched"], "the inspector can't hold the game"
        except BaseException:
            self.remove()
            raise

    def wait_closed(self, timeout=None):
        timeout = self.closing_time if timeout is None else timeout
        seen = self.inspector.ask(f"exitcode {int(timeout * 1000)}")
        assert seen["ended"], f"timed out after {timeout} s waiting for the program to end"
        self.ended = True
        return seen["code"]

    def remove(self):
        # A game left running stays in the group of the `start` that began it, which has
        # ended by now.
        if not self.ended:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        super().remove()


class Prefix:
    """The Windows suite's prefix, seen from both sides."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.root = os.path.join(desktop.wine_dir, "prefix")
        users = os.path.join(self.root, "drive_c", "users")
        profiles = [name for name in os.listdir(users) if name != "Public"]
        assert len(profiles) == 1, f"the prefix has the profiles {profiles}"
        self.profile = os.path.join(users, profiles[0])
        self.programs = os.path.join(self.profile, "AppData", "Local", "Programs")
        self.folder = os.path.join(self.programs, "Potemu")
        self.start_menu = os.path.join(self.profile, "AppData", "Roaming", "Microsoft", "Windows",
                                       "Start Menu", "Programs")
        self.shortcut = os.path.join(self.start_menu, TITLE + ".lnk")

    def run(self, *args, env=None, errors_too=False):
        """The exit code and the output; with errors_too, what went to stderr as well."""
        process = self.desktop.wine(list(args), env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT if errors_too else subprocess.DEVNULL)
        out, _ = process.communicate(timeout=120)
        return process.returncode, out

    def settle(self):
        # The uninstaller returns at once and works from a copy of itself in Temp.
        subprocess.run([WINE_RUN, self.desktop.wine_dir, "--wait"], check=True, timeout=90)

    def files(self):
        """Every path in the prefix but its Temp folders, which Wine and NSIS scribble in."""
        found = set()
        for folder, dirs, names in os.walk(self.root):
            dirs[:] = [d for d in dirs if d.lower() != "temp"]
            found.update(os.path.relpath(os.path.join(folder, n), self.root) for n in dirs + names)
        return found

    def uninstall_entry(self):
        """The uninstall key's values, or None when there is no key."""
        with tempfile.TemporaryDirectory() as scratch:
            exported = os.path.join(scratch, "key.reg")
            code, _ = self.run("reg", "export", KEY, windows_path(exported), "/y")
            if code != 0:
                return None
            with open(exported, "rb") as f:
                lines = f.read().decode("utf-16").splitlines()
        values = {}
        for line in lines:
            if line.startswith('"'):
                name, value = line.split("=", 1)
                if value.startswith("dword:"):
                    values[name.strip('"')] = int(value[6:], 16)
                else:
                    values[name.strip('"')] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
        return values

    def c_path(self, path):
        return "C:\\" + os.path.relpath(path, os.path.join(self.root, "drive_c")).replace("/", "\\")


def read_shortcut(path):
    """The target and the working directory of a shell link (.lnk)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"\x4c\0\0\0", "not a shell link"
    flags, = struct.unpack_from("<I", data, 20)
    at = 76
    if flags & 0x01:  # a target ID list
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    target = None
    if flags & 0x02:  # link info, with the target's local path
        size, header, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & 1:
            base, = struct.unpack_from("<I", data, at + 16)
            if header >= 0x24:
                unicode_base, = struct.unpack_from("<I", data, at + 28)
                end = data.index(b"\0\0", at + unicode_base)
                end += (end - at - unicode_base) % 2
                target = data[at + unicode_base:end].decode("utf-16-le")
            else:
                target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    strings = {}
    wide = bool(flags & 0x80)
    for flag, name in ((0x04, "name"), (0x08, "relative"), (0x10, "working"), (0x20, "arguments"),
                       (0x40, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            raw = data[at:at + count * (2 if wide else 1)]
            # Wine counts the terminating null in; Windows doesn't.
            strings[name] = raw.decode("utf-16-le" if wide else "latin-1").rstrip("\0")
            at += len(raw)
    return target, strings.get("working"), strings.get("arguments", "")


def expect_installed(prefix, exe, version):
    step("the files are where they belong, and no more")
    found = {os.path.relpath(os.path.join(d, n), prefix.folder)
             for d, _, names in os.walk(prefix.folder) for n in names}
    assert found == {"proj_potemu.exe", "uninstall.exe"} | {f"files/{p}" for p in PICTURES}, \
        sorted(found)
    installed = os.path.join(prefix.folder, "proj_potemu.exe")
    with open(exe, "rb") as built, open(installed, "rb") as got:
        assert built.read() == got.read(), "the installed program isn't the one built"
    for picture in PICTURES:
        with open(os.path.join(SOURCE_DIR, "files", picture), "rb") as shipped, \
                open(os.path.join(prefix.folder, "files", picture), "rb") as got:
            assert shipped.read() == got.read(), f"{picture} differs"

    step("the Start-menu shortcut starts the program in its own folder")
    target, working, arguments = read_shortcut(prefix.shortcut)
    install = prefix.c_path(prefix.folder)
    assert target == install + "\\proj_potemu.exe", target
    assert working == install, f"the shortcut's working directory is {working!r}"
    assert arguments == "", arguments

    step("the uninstall entry")
    entry = prefix.uninstall_entry()
    assert entry is not None, "no uninstall key"
    uninstaller = install + "\\uninstall.exe"
    want = {"DisplayName": TITLE, "DisplayVersion": version, "Publisher": MAKER,
            "DisplayIcon": install + "\\proj_potemu.exe,0", "UninstallString": f'"{uninstaller}"',
            "QuietUninstallString": f'"{uninstaller}" /S', "InstallLocation": install,
            "NoModify": 1, "NoRepair": 1}
    for name, value in want.items():
        assert entry.get(name) == value, f"{name} is {entry.get(name)!r}, expected {value!r}"
    size = sum(os.path.getsize(os.path.join(d, n))
               for d, _, names in os.walk(prefix.folder) for n in names)
    assert abs(entry["EstimatedSize"] - size / 1024) <= 12, \
        f"EstimatedSize is {entry['EstimatedSize']} KB for {size} bytes"
    # Wine writes what isn't ASCII in the console's code page, 932 under a Japanese locale.
    # Wine 8's uninstaller lists on stdout. Wine 10's lists on stderr and leaves out every
    # entry whose name isn't ASCII, ours too: there the values read above are what is checked.
    code, out = prefix.run("uninstaller", "--list", env={"LC_ALL": "ja_JP.UTF-8"},
                           errors_too=True)
    assert code == 0
    listed = out.decode("cp932").splitlines()
    if wine_major(prefix) >= 10:
        print("note: Wine 10's uninstaller lists no entry whose name isn't ASCII")
    else:
        assert f"net.potemu.Potemu|||{TITLE}" in listed, listed
    return entry


def wine_major(prefix):
    """Wine's major version, from "wine-10.0 (Debian 10.0~repack-6)"."""
    _, out = prefix.run("--version")
    return int(out.decode().strip().removeprefix("wine-").split(".")[0])


def installer(desktop, build_dir, inspector):
    version = project_version(build_dir)
    setup = os.path.join(build_dir, f"potemu-{version}-setup.exe")
    exe = os.path.join(build_dir, "src", "win32", "proj_potemu.exe")
    prefix = Prefix(desktop)
    prefix.settle()
    before = prefix.files()
    assert not os.path.exists(prefix.folder), "an earlier run left the game installed"

    step(f"potemu-{version}-setup.exe /S")
    code, _ = prefix.run(setup, "/S")
    assert code == 0, f"the installer exited {code}"
    expect_installed(prefix, exe, version)
    menus = os.path.join(desktop.wine_dir, "home", ".local", "share", "applications")
    assert not os.path.exists(menus), "Wine wrote Linux menu entries"

    step("the game started from the shortcut, elsewhere, shows picture 01 after the call")
    with LinkedGame(desktop, inspector, prefix) as game:
        play_the_call(game)

    newer = version.rsplit(".", 1)[0] + "." + str(int(version.rsplit(".", 1)[1]) + 1)
    step(f"an installer of {newer} installs over it")
    with tempfile.TemporaryDirectory() as scratch:
        newer_setup = os.path.join(scratch, f"potemu-{newer}-setup.exe")
        subprocess.run(["sh", os.path.join(build_dir, "packaging", "windows", "make-installer.sh"),
                        newer, newer_setup], check=True, timeout=120)
        code, _ = prefix.run(newer_setup, "/S")
        assert code == 0, f"the newer installer exited {code}"
    entry = expect_installed(prefix, exe, newer)

    step("the silent uninstall leaves nothing behind")
    command = entry["QuietUninstallString"]
    program, arguments = command[1:].split('" ', 1)
    code, _ = prefix.run(program, *arguments.split())
    assert code == 0, f"the uninstaller exited {code}"
    prefix.settle()
    after = prefix.files()
    assert after == before, (f"left behind: {sorted(after - before)}, "
                             f"removed: {sorted(before - after)}")
    assert prefix.uninstall_entry() is None, "the uninstall key is still there"

    step("what the installer didn't put there stays")
    code, _ = prefix.run(setup, "/S")
    assert code == 0
    own = {os.path.join(prefix.folder, "files", "mine.bmp"),
           os.path.join(prefix.programs, "Other", "keep.txt")}
    for path in own:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()
    code, _ = prefix.run(prefix.c_path(prefix.folder) + "\\uninstall.exe", "/S")
    assert code == 0
    prefix.settle()
    left = prefix.files() - before
    want = {os.path.relpath(p, prefix.root) for p in own} | {
        os.path.relpath(p, prefix.root) for p in
        (prefix.programs, prefix.folder, os.path.join(prefix.folder, "files"),
         os.path.join(prefix.programs, "Other"))}
    assert left == want, sorted(left)
    for path in sorted(left, key=len, reverse=True):
        full = os.path.join(prefix.root, path)
        os.rmdir(full) if os.path.isdir(full) else os.remove(full)


SCENARIOS = {"zip": portable_zip, "installer": installer}


def main(wine_dir, build_dir, inspector, scenario):
    with WineDesktop(wine_dir) as desktop:
        # Whatever a window scenario before left in the shared prefix's registry.
        desktop.settle_registry()
        SCENARIOS[scenario](desktop, build_dir, inspector)


if __name__ == "__main__":
    run_script(main)
