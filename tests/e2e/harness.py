"""Runs the real program under its own virtual X server and reads what reaches the screen.

Session is a bare Xvfb. Desktop adds what a user's desktop has: a window manager from
DESKTOPS, a D-Bus session and its accessibility bus. Game is the program started on a
Desktop, driven with real pointer and key events (XTest) and read back through the X
server's pixels and the accessibility tree.
"""

import contextlib
import ctypes
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from dataclasses import dataclass

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = "ぽてむぱせみさんと遊ぼう"

# The size the window lays out its client area at 96 dots per inch.
CLIENT_SIZE = (274, 308)
PICTURE_RECT = (32, 8, 210, 180)

# One solid colour per picture file, so that a pixel tells which picture is shown.
PICTURE_COLOURS = {
    1: (220, 40, 40), 2: (40, 170, 60), 3: (40, 70, 220), 4: (240, 210, 30),
    5: (200, 40, 200), 6: (30, 200, 210), 7: (250, 130, 20), 8: (110, 40, 160),
    9: (20, 90, 40), 10: (120, 70, 30),
}
WHITE = (255, 255, 255)


def step(text):
    print(f"-- {text}", flush=True)


def report(name, test, *args):
    """Runs test(*args) and says how it went under `name`: 0 when it passed, 1 with the
    traceback when it failed."""
    try:
        test(*args)
    except Exception:
        print(f"{name}: FAILED", flush=True)
        traceback.print_exc()
        return 1
    print(f"{name}: passed")
    return 0


def wait_for(condition, timeout, what):
    """Polls until condition() gives something true; fails with `what` after `timeout` s.

    `what` may be a callable, called only on failure, so that it can describe what was
    seen last."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for "
                                 f"{what() if callable(what) else what}")
        _idle(0.02)


_idlers = []


def _idle(seconds):
    """A poll's pause, during which the accessibility events that have come in are read."""
    for idler in _idlers:
        idler()
    time.sleep(seconds)


def application_title(program):
    """The title that heads the program's boxes: the title table's, for a program file of
    this name. Both front ends' own tests read the same table."""
    name = os.path.basename(program)
    table = os.path.join(SOURCE_DIR, "tests", "data", "titles.tsv")
    with open(table, encoding="utf-8") as rows:
        for line in rows:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                path, title = line.split("\t")
                if path.rsplit("/", 1)[-1] == name:
                    return title
    raise AssertionError(f"tests/data/titles.tsv gives no title for a program named {name!r}")


def picture_file(number):
    return f"potemu{number:02d}.bmp"


def write_test_pictures(folder):
    """Writes files/potemu01.bmp ... 10.bmp as solid 210x180 24-bit bitmaps."""
    os.makedirs(folder, exist_ok=True)
    width, height = PICTURE_RECT[2], PICTURE_RECT[3]
    row_size = (width * 3 + 3) // 4 * 4
    for number, (red, green, blue) in PICTURE_COLOURS.items():
        row = bytes((blue, green, red)) * width
        row += bytes(row_size - len(row))
        pixels = row * height
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                           2835, 2835, 0, 0)
        header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0,
                             14 + len(info))
        with open(os.path.join(folder, picture_file(number)), "wb") as out:
            out.write(header + info + pixels)


def read_bmp(path):
    """Rows of (red, green, blue), top row first, from an uncompressed 24-bit bitmap: the
    shape of Session.grab, so that a shipped picture compares with the screen."""
    with open(path, "rb") as bmp:
        data = bmp.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24, f"{path} has {bits} bits a pixel"
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for row in range(abs(height)):
        at = offset + (abs(height) - 1 - row if height > 0 else row) * stride
        rows.append([(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x])
                     for x in range(width)])
    return rows


def picture_number(colour):
    """0 for white, the test picture that has this colour, or None."""
    if colour == WHITE:
        return 0
    for number, value in PICTURE_COLOURS.items():
        if colour == value:
            return number
    return None


class Session:
    """An Xvfb of our own, ended with everything it started when the session closes."""

    def __init__(self, size="1024x768", xvfb=True):
        self.processes = []
        _become_subreaper()
        # A test ended from outside (ctest's timeout) still ends what it started.
        if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
            signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
        if not xvfb:  # for a compositor that brings its own display
            self.name = self.x = self.root = None
            self.env = {name: value for name, value in os.environ.items()
                        if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            return
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root

    def start(self, argv, **kwargs):
        # A group of its own, so that whatever it starts in turn is ended with it.
        kwargs.setdefault("start_new_session", True)
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    # --- the screen --------------------------------------------------------------------

    def grab(self, x, y, width, height):
        """The screen's pixels as rows of (red, green, blue)."""
        image = self.root.get_image(int(x), int(y), int(width), int(height), X.ZPixmap,
                                    0xFFFFFFFF)
        data = image.data
        stride = len(data) // int(height)
        return [[(data[at + 2], data[at + 1], data[at])
                 for at in range(row * stride, row * stride + int(width) * 4, 4)]
                for row in range(int(height))]

    def uniform_colour(self, x, y, width, height, hidden=(), window=None):
        """The one colour that fills the rectangle, or None where it holds more than one.
        Pixels under the `hidden` rectangles, such as boxes in front, are left out. With a
        window, the rectangle is read from that window's own contents, in its coordinates."""
        x, y, width, height = int(x), int(y), int(width), int(height)
        image = (window or self.root).get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        stride = len(data) // height
        colour = None
        for line in range(height):
            spans = [(0, width)]
            for left, top, right, bottom in hidden:
                if top <= y + line < bottom:
                    spans = [part for start, end in spans
                             for part in ((start, min(end, left - x)), (max(start, right - x), end))
                             if part[0] < part[1]]
            for start, end in spans:
                chunk = data[line * stride + start * 4:line * stride + end * 4]
                if colour is None:
                    colour = chunk[0:3]
                if any(chunk[plane::4] != colour[plane:plane + 1] * (end - start)
                       for plane in range(3)):
                    return None
        return None if colour is None else (colour[2], colour[1], colour[0])

    # --- input -------------------------------------------------------------------------

    def move(self, x, y):
        xtest.fake_input(self.x, X.MotionNotify, x=int(x), y=int(y))
        self.x.sync()

    def click(self, x, y, button=1):
        self.move(x, y)
        xtest.fake_input(self.x, X.ButtonPress, button)
        xtest.fake_input(self.x, X.ButtonRelease, button)
        self.x.sync()
        # The window manager holds each click on a window until it has looked at it, and a
        # release still held would take the place the pointer moves on to.
        mask = X.Button1Mask << (button - 1)
        wait_for(lambda: not self.root.query_pointer().mask & mask, 10,
                 "the window manager to let the click through")

    def key(self, combination):
        """Presses a combination such as "Tab", "shift+Tab", "alt+F4" or "alt+y"."""
        names = combination.split("+")
        codes = []
        for name in names:
            keysym = XK.string_to_keysym(MODIFIER_KEYS.get(name.lower(), name))
            code = self.x.keysym_to_keycode(keysym)
            if not code:
                raise ValueError(f"no key for {name!r}")
            codes.append(code)
        # A press stamped with the same millisecond as the release before it is taken by Qt
        # for the key repeating; the server holds the first press a little to prevent that.
        for number, code in enumerate(codes):
            xtest.fake_input(self.x, X.KeyPress, code, time=0 if number else 2)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    # --- window manager ----------------------------------------------------------------

    def atoms(self, window, name):
        value = window.get_full_property(self.x.intern_atom(name), X.AnyPropertyType)
        if value is None:
            return set()
        return {self.x.get_atom_name(atom) for atom in value.value}

    def send_to_root(self, window, message, data):
        event = protocol.event.ClientMessage(window=window,
                                             client_type=self.x.intern_atom(message),
                                             data=(32, (data + [0] * 5)[:5]))
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        self.root.send_event(event, event_mask=mask)
        self.x.flush()

    def frame_of(self, window):
        """The window manager's frame around a client window."""
        while True:
            parent = window.query_tree().parent
            if parent == self.root:
                return window
            window = parent

    def frame_extents(self, window):
        value = window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                         X.AnyPropertyType)
        return None if value is None else tuple(value.value)

    def frame_rect(self, window):
        """The frame as the user sees it: the client grown by _NET_FRAME_EXTENTS."""
        left, right, top, bottom = self.frame_extents(window)
        x, y = self.root_position(window)
        geometry = window.get_geometry()
        return (x - left, y - top, geometry.width + left + right,
                geometry.height + top + bottom)

    def active_window(self):
        value = self.root.get_full_property(self.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                            X.AnyPropertyType)
        return value.value[0] if value is not None and len(value.value) else None

    def minimize(self, window):
        self.send_to_root(window, "WM_CHANGE_STATE", [3])  # IconicState

    def activate(self, window):
        self.send_to_root(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])

    def maximize(self, window):
        self.send_to_root(window, "_NET_WM_STATE",
                          [1, self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                           self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2])

    def iconic(self, window):
        state = window.get_full_property(self.x.intern_atom("WM_STATE"), X.AnyPropertyType)
        return state is not None and state.value[0] == 3

    def root_position(self, window):
        moved = window.translate_coords(self.root, 0, 0)
        return -moved.x, -moved.y

    def manage(self, wm):
        """Starts a window manager of DESKTOPS on this display."""
        self.start(list(wm.argv), env=dict(self.env, **dict(wm.env)),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_managed(wm.name)

    def wait_managed(self, name):
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.x.screen().root
        wait_for(lambda: root.get_full_property(check, X.AnyPropertyType), 20,
                 f"{name} to manage the screen")

    def close(self):
        for process in reversed(self.processes):
            if process.returncode is not None:
                continue  # ended and reaped already
            if _group_of(process.pid) == process.pid:
                # Until the leader is reaped, the group's id can't go to anyone else.
                _end_group(process.pid)
            else:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
            process.wait()
            if process.stdout is not None:
                process.stdout.close()
        self.processes = []
        _reap_orphans()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def windows_titled(self, title):
        found = []

        def walk(window):
            try:
                name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"),
                                                self.x.intern_atom("UTF8_STRING"))
                if name is not None and name.value.decode("utf-8", "replace") == title:
                    found.append(window)
                for child in window.query_tree().children:
                    walk(child)
            except Exception:  # windows come and go while we look
                pass

        walk(self.x.screen().root)
        return found

    def wait_for_window(self, title, timeout=20):
        return wait_for(lambda: self.windows_titled(title), timeout, f"a window titled {title!r}")[0]

    def mapped(self, window):
        return window.get_attributes().map_state == X.IsViewable

    def ask_to_close(self, window):
        """What a window manager's close box does: a WM_DELETE_WINDOW message."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()


def _become_subreaper():
    """Daemons that leave their starter come to us rather than to init, which in a
    container may never reap them."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def _reap_orphans():
    """Reaps the ended daemons that came to us; every child we started is reaped by now."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _group_of(pid):
    try:
        return os.getpgid(pid)
    except ProcessLookupError:
        return None


def _end_group(pgid, grace=3.0):
    """Ends a whole process group: daemons such as the accessibility registry leave their
    starter behind but stay in its group."""
    deadline = time.monotonic() + grace
    number = signal.SIGTERM
    while True:
        try:
            os.killpg(pgid, number)
        except ProcessLookupError:
            return
        number = 0
        if not _group_has_living(pgid):
            return
        if time.monotonic() > deadline:
            number = signal.SIGKILL
        time.sleep(0.02)


def _group_has_living(pgid):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # fields[0] is the state, fields[2] the process group
        if int(fields[2]) == pgid and fields[0] != "Z":
            return True
    return False


MODIFIER_KEYS = {"shift": "Shift_L", "alt": "Alt_L", "ctrl": "Control_L"}


def plain_locale(env):
    """The C locale in UTF-8, whatever the caller runs in: a test that wants another says so."""
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"


def _bind_accessibility(session):
    """Binds this process's accessibility library to the session's buses."""
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                 "XDG_RUNTIME_DIR", "HOME"):
        if name in session.env:
            os.environ[name] = session.env[name]
        else:
            os.environ.pop(name, None)
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
    session.atspi = pyatspi
    session.no_cache = Atspi.Cache.NONE
    context = GLib.MainContext.default()

    def pump():
        while context.iteration(False):
            pass

    _idlers.append(pump)


@dataclass(frozen=True)
class WindowManager:
    """What a window manager decides for the program, as measured with Debian 12's."""

    name: str
    argv: tuple
    # _NET_FRAME_EXTENTS of the program's windows: left, right, top, bottom.
    frame: tuple
    # "window": the close box is a child window of the frame, the rightmost in the title
    # bar; "drawn": it is painted into the frame, a square at the title bar's right end;
    # None: it takes the compositor's own input only, which XTest doesn't reach.
    close_box: str
    # Whether the boxes' title bars offer minimize, though the program asks for close only.
    box_minimize: bool
    # Whether the window is active, and its first button focused, as soon as it maps.
    activates_at_map: bool
    # A compositor shows a repaint at its next frame, up to a refresh interval late.
    composites: bool
    # Whether it tells the program when a frame is on the screen (_NET_WM_FRAME_DRAWN),
    # so that a step's pause starts once it shows there.
    frame_drawn: bool = False
    env: tuple = ()
    # A Wayland compositor that runs an Xwayland for the program instead of Xvfb and a
    # window manager; it starts the command after "--" with DISPLAY set.
    xwayland: tuple = ()
    # Whether the root window's pixels can be read; Xwayland's can't (BadMatch).
    reads_root: bool = True


REFRESH_MS = 1000 / 60

DESKTOPS = {wm.name: wm for wm in [
    WindowManager("openbox", ("openbox", "--config-file", "/etc/xdg/openbox/rc.xml",
                              "--sm-disable"),
                  frame=(1, 1, 20, 1), close_box="window", box_minimize=True,
                  activates_at_map=True, composites=False),
    WindowManager("mutter", ("mutter", "--x11", "--replace", "--sm-disable"),
                  frame=(0, 0, 37, 0), close_box="drawn", box_minimize=False,
                  activates_at_map=True, composites=True, frame_drawn=True),
    # Without Breeze installed KWin draws no frames at all.
    WindowManager("kwin", ("kwin_x11", "--replace"),
                  frame=(0, 0, 41, 0), close_box="drawn", box_minimize=True,
                  activates_at_map=True, composites=True, env=(("QT_QPA_PLATFORM", "xcb"),)),
    WindowManager("xfwm4", ("xfwm4", "--replace", "--sm-client-disable"),
                  frame=(5, 5, 29, 5), close_box="window", box_minimize=False,
                  activates_at_map=True, composites=True),
    # GNOME's Wayland session runs X11 programs on Xwayland: mutter with no screen.
    WindowManager("mutter-xwayland", (), frame=(0, 0, 37, 0), close_box=None,
                  box_minimize=False, activates_at_map=True, composites=True,
                  env=(("QT_QPA_PLATFORM", "xcb"),), reads_root=False,
                  xwayland=("mutter", "--wayland", "--headless", "--virtual-monitor",
                            "1024x768", "--")),
]}


class BusSession(Session):
    """A Session with a home, a D-Bus session bus and an accessibility bus of its own.
    Each session's buses live in their own XDG_RUNTIME_DIR, or two would fight for a
    socket."""

    def _start_buses(self):
        self.home = tempfile.mkdtemp(prefix="potemu-e2e-home-")
        os.chmod(self.home, 0o700)
        # Nothing from the caller's home or session reaches the programs.
        self.env.update(HOME=self.home, XDG_RUNTIME_DIR=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            self.env.pop(name, None)
        plain_locale(self.env)

        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([bus.stdout], [], [], 10)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise RuntimeError("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        super().close()
        _idlers.clear()
        home = getattr(self, "home", None)
        if home:
            shutil.rmtree(home, ignore_errors=True)


class Desktop(BusSession):
    """A Session with a window manager, a D-Bus session bus and the accessibility bus.

    Only one per test process: the accessibility library binds to the first bus it sees."""

    def __init__(self, size="1024x768", wm="openbox"):
        self.wm = DESKTOPS[wm]
        super().__init__(size, xvfb=not self.wm.xwayland)
        try:
            self._set_up()
        except BaseException:
            self.close()
            raise

    def _start_xwayland(self):
        """Starts the compositor, and takes the display that it chose for its Xwayland:
        none of them lets the caller choose."""
        told = os.path.join(self.home, "xwayland-display")
        self.start([*self.wm.xwayland, "sh", "-c",
                    f'echo "$DISPLAY $XAUTHORITY" > {told}.new && mv {told}.new {told} '
                    '&& exec sleep 100000'],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(told), 30, "the compositor to start its Xwayland")
        with open(told) as announced:
            self.name, authority = announced.read().split()
        self.env.update(DISPLAY=self.name, XAUTHORITY=authority, **dict(self.wm.env))
        os.environ["XAUTHORITY"] = authority
        self.x = xdisplay.Display(self.name)

    def _set_up(self):
        self._start_buses()
        if self.wm.xwayland:
            self._start_xwayland()
            self.wait_managed(self.wm.name)
        else:
            self.manage(self.wm)
        root = self.x.screen().root
        if self.wm.composites:
            # KWin starts compositing seconds after it manages the screen.
            composite = self.x.intern_atom("_NET_WM_CM_S0")
            wait_for(lambda: self.x.get_selection_owner(composite) != X.NONE, 20,
                     f"{self.wm.name} to composite")
        self.root = root
        _bind_accessibility(self)
        self.events = []
        self._listening = set()

    def click_close_button(self, window):
        """Clicks the close box at the right end of the frame's title bar."""
        frame_x, frame_y, frame_width, _ = self.frame_rect(window)
        title_height = self.frame_extents(window)[2]
        if self.wm.close_box is None:
            raise AssertionError(f"no way to click {self.wm.name}'s close box")
        if self.wm.close_box == "drawn":
            x, y = frame_x + frame_width - title_height // 2, frame_y + title_height // 2
            # Mutter takes a click on its drawn buttons only some time after the window last
            # changed, and a loaded machine makes that time longer: a user clicks again.
            self.move(x, y)
            deadline = time.monotonic() + 10
            while True:
                self.click(x, y)
                try:
                    wait_for(lambda: not self._viewable(window), 0.5, "the window to close")
                    return
                except AssertionError:
                    if time.monotonic() > deadline:
                        raise AssertionError(f"{self.wm.name}'s close box didn't close the "
                                             "window in 10 s") from None
        buttons = []

        def walk(node):
            for child in node.query_tree().children:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = child.get_geometry()
                x, y = self.root_position(child)
                # Buttons, not the frame's thin edges and corners, nor the title.
                if 10 <= geometry.width <= 32 and 10 <= geometry.height <= 32 \
                        and y - frame_y < title_height:
                    buttons.append((x, y, geometry.width, geometry.height))
                walk(child)

        walk(self.frame_of(window))
        if not buttons:
            raise AssertionError("the window's frame shows no title bar buttons")
        x, y, width, height = max(buttons)
        self.click(x + width // 2, y + height // 2)

    def _viewable(self, window):
        try:
            return self.mapped(window)
        except Exception:  # destroyed
            return False

    # --- accessibility events ----------------------------------------------------------

    def listen(self, event_type):
        """Records events of this type in self.events as (type, source, detail1, value)."""
        if event_type in self._listening:
            return
        self._listening.add(event_type)

        def record(event):
            try:
                value = event.any_data
            except Exception:
                value = None
            self.events.append((event.type, event.source, event.detail1, value))

        self.atspi.Registry.registerEventListener(record, event_type)


class Weston(BusSession):
    """Weston with no screen, the program a native Wayland client of it, seen through its
    buses and through the compositor's debug streams (weston --debug)."""

    SOCKET = "potemu-wayland"

    def __init__(self, size="1024x768", xwayland=False):
        """With xwayland, the program is an X11 client of weston's Xwayland instead."""
        super().__init__(xvfb=False)
        try:
            self._start_buses()
            width, height = size.split("x")
            log = os.path.join(self.home, "weston.log")
            self.start(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                        f"--socket={self.SOCKET}", f"--width={width}", f"--height={height}",
                        "--idle-time=0", f"--log={log}", *(["--xwayland"] if xwayland else [])],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            socket = os.path.join(self.home, self.SOCKET)
            wait_for(lambda: os.path.exists(socket), 20, "weston to listen")
            self.env.update(WAYLAND_DISPLAY=self.SOCKET, QT_QPA_PLATFORM="wayland")
            if xwayland:
                # Weston chooses the display; it says which in its log.
                self.name = wait_for(lambda: _logged_display(log), 20, "weston's Xwayland")
                self.env.update(DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
                self.x = xdisplay.Display(self.name)
            _bind_accessibility(self)
        except BaseException:
            self.close()
            raise

    @contextlib.contextmanager
    def debug_stream(self, name):
        """Records one of weston's debug streams as it comes: yields a list that grows by
        its lines while the block runs."""
        lines = []
        recorder = self.start(["weston-debug", name], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
        reader = threading.Thread(target=lambda: lines.extend(recorder.stdout), daemon=True)
        reader.start()
        try:
            yield lines
        finally:
            recorder.terminate()
            recorder.wait(5)
            reader.join(5)

    def wait_subscribed(self, lines):
        """Returns once a stream has shown a line. An idle compositor writes nothing, so a
        client of its own commits frames until then: a late subscriber would miss commits."""
        painter = self.start(["weston-simple-shm"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        try:
            wait_for(lambda: lines, 10, "weston's debug stream to show the first line")
        finally:
            painter.terminate()
            painter.wait(5)

    def views(self):
        """Where weston shows each window, by title: (left, top, right, bottom)."""
        # The scene graph comes as one dump, and the stream ends after it.
        dump = self.start(["weston-debug", "scene-graph"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
        out, _ = dump.communicate(timeout=10)
        views, title = {}, None
        for line in out.splitlines():
            named = re.search(r"top-level window '(.*?)'", line)
            if named:
                title = named.group(1)
                continue
            place = re.match(r"\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
            if place and title is not None:
                views[title] = tuple(int(value) for value in place.groups())
                title = None
        return views

    def commits(self, timeline, title):
        """The times, in ms, at which the surface of the window titled `title` was
        committed with new content, from the timeline stream's JSON lines."""
        surfaces, times = set(), []
        for line in timeline:
            try:
                event = json.loads(line)
            except ValueError:
                continue
            named = f"'{title}'" in (event.get("desc") or "")
            if event.get("type") == "weston_surface" and named:
                surfaces.add(event["id"])
            elif event.get("N") == "core_commit_damage" and event.get("ws") in surfaces:
                seconds, nanoseconds = event["T"]
                times.append(seconds * 1000 + nanoseconds / 1e6)
        return times


def _logged_display(log):
    try:
        with open(log) as lines:
            found = re.search(r"xserver listening on display (:\d+)", lines.read())
    except OSError:
        return None
    return found and found.group(1)


class Started:
    """A program a test started and ends, from a scratch folder of its own or None, and read
    through snapshot()."""

    process = None
    scratch = None
    # How long a program may take to end of itself once told to.
    closing_time = 5

    def expect(self, timeout=10, what="the window", **expected):
        """Waits until every given part of the snapshot matches. A value may be a set of
        allowed values or a predicate."""
        seen = {}

        def shown():
            seen.update(self.snapshot())
            return all(matches(seen[key], want) for key, want in expected.items())

        wait_for(shown, timeout, lambda: describe_mismatch(what, expected, seen))
        return dict(seen)

    def wait_closed(self, timeout=None):
        """The exit code, once the process has ended of itself."""
        timeout = self.closing_time if timeout is None else timeout
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program was still running {timeout} s later") from None

    def remove(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


class Program(Started):
    """The built binary, started from a scratch folder that holds a files/ folder."""

    def __init__(self, session, binary, pictures=None, env=None):
        self.scratch = tempfile.mkdtemp(prefix="potemu-e2e-")
        self.files = os.path.join(self.scratch, "files")
        if callable(pictures):
            pictures(self.files)
        else:
            shutil.copytree(pictures or os.path.join(SOURCE_DIR, "files"), self.files)
        self.binary = binary
        self.process = session.start([binary], cwd=self.scratch,
                                     env=dict(session.env, **(env or {})))

    def wait(self, timeout=10):
        return self.process.wait(timeout)


class Game(Program):
    """The program on a Desktop with its test pictures, seen through the accessibility tree.

    Qt 6.4 exports no object names, so the controls are told apart by role and by their
    order among the client area's children, which is the order the window creates them."""

    def __init__(self, desktop, binary, env=None, scale=1):
        env = dict(env or {}, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        super().__init__(desktop, binary, pictures=write_test_pictures, env=env)
        self.desktop = desktop
        self.atspi = desktop.atspi
        self.scale = scale
        self.title = application_title(binary)
        try:
            # By its process: a window of a program that has just ended may linger a moment.
            self.window = wait_for(self._own_window, 20, f"a window titled {TITLE!r}")
            wait_for(lambda: desktop.mapped(self.window), 10, "the window to be shown")
            self.app = wait_for(self._find_app, 20, "the program in the accessibility tree")
            wait_for(lambda: self.frame() is not None, 10, "the window's accessible frame")
            if desktop.wm.activates_at_map:
                # KWin places the window after it maps: a click before lands elsewhere.
                wait_for(lambda: desktop.active_window() == self.window.id, 10,
                         f"{desktop.wm.name} to activate the window")
        except BaseException:
            self.remove()
            raise

    def _own_window(self):
        pid_atom = self.desktop.x.intern_atom("_NET_WM_PID")
        for window in self.desktop.windows_titled(TITLE):
            try:
                pid = window.get_full_property(pid_atom, X.AnyPropertyType)
            except Exception:
                continue
            if pid is not None and pid.value[0] == self.process.pid:
                return window
        return None

    def _find_app(self):
        for app in self.atspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    # Every read goes to the program: a cache could hide a missed event.
                    app.set_cache_mask(self.desktop.no_cache)
                    return app
            except Exception:
                continue
        return None

    # --- the accessibility tree --------------------------------------------------------

    def toplevels(self, role):
        found = []
        try:
            for child in self.app:
                if child is not None and child.getRole() == role:
                    found.append(child)
        except Exception:
            pass
        return found

    def frame(self):
        for frame in self.toplevels(self.atspi.ROLE_FRAME):
            if frame.name == TITLE:
                return frame
        return None

    def parts(self):
        """The menu items, the picture area, the label and the three buttons."""
        frame = self.frame()
        menu_bar = client = None
        for child in frame:
            if child.getRole() == self.atspi.ROLE_MENU_BAR:
                menu_bar = child
            elif child.getRole() in (self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL):
                client = child
        parts = {"menu": [item for item in menu_bar], "client": client,
                 "buttons": [], "menu_bar": menu_bar}
        for child in client:
            role = child.getRole()
            if role == self.atspi.ROLE_PUSH_BUTTON:
                parts["buttons"].append(child)
            elif role == self.atspi.ROLE_LABEL:
                parts["label"] = child
            elif role in (self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL, self.atspi.ROLE_IMAGE):
                parts["picture"] = child
        return parts

    def extents(self, accessible, scale=None):
        """Where the accessible lies on the screen, in device pixels; with scale=1 in the
        device-independent ones that the accessibility tree gives."""
        box = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        scale = self.scale if scale is None else scale
        return tuple(round(value * scale) for value in (box.x, box.y, box.width, box.height))

    def click(self, accessible):
        x, y, width, height = self.extents(accessible)
        if width <= 0 or height <= 0:
            raise AssertionError(f"{accessible.name!r} has no place on the screen to click")
        self.desktop.click(x + width // 2, y + height // 2)

    def menu(self, caption):
        """Clicks the menu bar item whose caption starts with `caption`."""
        for item in self.parts()["menu"]:
            if item.name.startswith(caption):
                self.click(item)
                return
        raise AssertionError(f"no menu item {caption!r}")

    def client_origin(self):
        """The client area's top-left corner on the screen in device pixels, from the X
        window's place and the menu bar's height."""
        x, y = self.desktop.root_position(self.window)
        menu_height = self.extents(self.parts()["menu_bar"])[3]
        return x, y + menu_height

    def picture_rect(self):
        """The picture area's laid-out place on the screen, in device pixels."""
        x, y = self.client_origin()
        left, top, width, height = (round(value * self.scale) for value in PICTURE_RECT)
        return x + left, y + top, width, height

    def picture_shown(self):
        """0 for white, the number of the test picture that fills the area, or None."""
        if self.desktop.wm.composites:
            # A composited window keeps its contents whole behind a box and its shadow.
            x, y, width, height = self.picture_rect()
            left, top = self.desktop.root_position(self.window)
            colour = self.desktop.uniform_colour(x - left, y - top, width, height,
                                                 window=self.window)
        else:
            # A box's frame reaches a little beyond its client area, most of all at the top.
            hidden = []
            for box in self.boxes():
                x, y, width, height = self.extents(box)
                hidden.append((x - 8, y - 40, x + width + 8, y + height + 8))
            colour = self.desktop.uniform_colour(*self.picture_rect(), hidden=hidden)
        return picture_number(colour)

    def snapshot(self):
        """What a user sees and what a screen reader reads, as one comparable dict."""
        parts = self.parts()
        buttons, focused = [], None
        for index, button in enumerate(parts["buttons"]):
            state = button.getState()
            buttons.append(button.name if state.contains(self.atspi.STATE_SHOWING) else None)
            if state.contains(self.atspi.STATE_FOCUSED):
                focused = index + 1
        return {"buttons": tuple(buttons), "focused": focused, "line": parts["label"].name,
                "picture": self.picture_shown(),
                "description": parts["picture"].description,
                "boxes": tuple(box.name for box in self.boxes())}

    def boxes(self):
        return self.toplevels(self.atspi.ROLE_DIALOG)

    def box(self, title, timeout=10):
        """Waits for a box with this title and returns its parts."""
        # Active: mapped and given the focus by the window manager, so that it takes clicks.
        found = wait_for(lambda: [b for b in self.boxes() if b.name == title
                                  and b.getState().contains(self.atspi.STATE_ACTIVE)], timeout,
                         lambda: f"a box titled {title!r} to be shown (boxes open: "
                                 f"{[b.name for b in self.boxes()]})")
        return MessageBox(self, found[0])


class MessageBox:
    def __init__(self, game, accessible):
        self.game = game
        self.accessible = accessible
        self.title = accessible.name
        atspi = game.atspi
        self.buttons, self.labels, self.images = [], [], []

        def walk(node):
            for child in node:
                role = child.getRole()
                if role == atspi.ROLE_PUSH_BUTTON:
                    self.buttons.append(child)
                elif role == atspi.ROLE_LABEL:
                    (self.labels if child.name else self.images).append(child)
                elif role == atspi.ROLE_IMAGE:
                    self.images.append(child)
                walk(child)

        walk(accessible)
        self.text = "\n".join(label.name for label in self.labels)

    def icon_colour(self):
        """The icon's most saturated colour family: 'blue', 'red' or None without an icon."""
        if not self.images:
            return None
        pixels = [pixel for row in self.game.desktop.grab(*self.game.extents(self.images[0]))
                  for pixel in row]
        reds = sum(1 for r, g, b in pixels if r > 150 and r > g + 60 and r > b + 60)
        blues = sum(1 for r, g, b in pixels if b > 120 and b > r + 40)
        return "red" if reds > blues else "blue" if blues > reds else "other"

    def press_ok(self):
        self.game.click(self.buttons[0])
        wait_for(lambda: self.title not in [b.name for b in self.game.boxes()], 5,
                 f"the box {self.title!r} to close")


def matches(value, want):
    """Whether a seen value is as wanted: equal, one of a set, or passing a predicate."""
    if callable(want):
        return want(value)
    if isinstance(want, (set, frozenset)):
        return value in want
    return value == want


def describe_mismatch(what, expected, seen):
    lines = [f"{what} to show:"]
    for key, want in expected.items():
        mark = "  " if matches(seen.get(key), want) else "✗ "
        shown = getattr(want, "__name__", want) if callable(want) else want
        lines.append(f"  {mark}{key}: expected {shown!r}, saw {seen.get(key)!r}")
    return "\n".join(lines)
