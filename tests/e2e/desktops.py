"""The desktops a test can run on: the window managers of DESKTOPS on an X session, or
weston, each with a D-Bus session and an accessibility bus of its own."""

import contextlib
import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass

from Xlib import X, display as xdisplay

from accessibility import Events, bind_accessibility, bus_at
from processes import ROOM, Processes, plain_locale, wait_for
from xsession import Session


@dataclass(frozen=True)
class WindowManager:
    """What a window manager decides for the program, as measured with the versions named."""

    name: str
    # The releases these expectations were measured with, as the window manager's version
    # begins ("43" takes 43.8).
    versions: tuple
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
    # Whether Alt+F4 closes the active window. KWin 6 takes its shortcuts through the
    # kglobalaccel daemon's library, which the bare kwin_x11 here leaves without them.
    alt_f4: bool = True
    env: tuple = ()
    # A Wayland compositor that runs an Xwayland for the program instead of Xvfb and a
    # window manager; it starts the program named last, with DISPLAY set.
    xwayland: tuple = ()
    # Whether the root window's pixels can be read; Xwayland's can't (BadMatch).
    reads_root: bool = True
    # Whether the screen shows a window a while after it maps, and a click there before
    # that is lost.
    shows_late: bool = False


REFRESH_MS = 1000 / 60

# The package of each window manager, whose version is the window manager's: some of them
# tell theirs only with a display to connect to.
PACKAGES = {"openbox": "openbox", "mutter": "mutter", "kwin": "kwin-x11", "xfwm4": "xfwm4",
            "mutter-xwayland": "mutter", "kwin-xwayland": "kwin-wayland"}

OPENBOX = ("openbox", "--config-file", "/etc/xdg/openbox/rc.xml", "--sm-disable")
MUTTER = ("mutter", "--x11", "--replace", "--sm-disable")
# Without Breeze installed KWin draws no frames at all.
KWIN = ("kwin_x11", "--replace")
XFWM4 = ("xfwm4", "--replace", "--sm-client-disable")
# GNOME's Wayland session runs X11 programs on Xwayland: mutter with no screen.
MUTTER_XWAYLAND = ("mutter", "--wayland", "--headless", "--virtual-monitor", "1024x768", "--")
# Plasma's Wayland session: X11 programs on its Xwayland, headless. It draws the frames of
# X11 windows itself and takes their input on the Wayland side.
KWIN_XWAYLAND = ("kwin_wayland", "--virtual", "--xwayland", "--width", "1024", "--height", "768",
                 "--no-lockscreen", "--exit-with-session")
XCB = (("QT_QPA_PLATFORM", "xcb"),)

KNOWN = [
    WindowManager("openbox", ("3.6",), OPENBOX, frame=(1, 1, 20, 1), close_box="window",
                  box_minimize=True, activates_at_map=True, composites=False),
    WindowManager("mutter", ("43",), MUTTER, frame=(0, 0, 37, 0), close_box="drawn",
                  box_minimize=False, activates_at_map=True, composites=True, frame_drawn=True),
    # Mutter 48 draws the frames in a client of its own, mutter-x11-frames, with GTK 4.
    WindowManager("mutter", ("48",), MUTTER, frame=(0, 0, 39, 0), close_box="drawn",
                  box_minimize=False, activates_at_map=True, composites=True, frame_drawn=True,
                  shows_late=True),
    WindowManager("kwin", ("5.27",), KWIN, frame=(0, 0, 41, 0), close_box="drawn",
                  box_minimize=True, activates_at_map=True, composites=True, env=XCB),
    WindowManager("kwin", ("6.3",), KWIN, frame=(1, 1, 36, 1), close_box="drawn",
                  box_minimize=True, activates_at_map=True, composites=True, alt_f4=False,
                  env=XCB),
    WindowManager("xfwm4", ("4.18", "4.20"), XFWM4, frame=(5, 5, 29, 5), close_box="window",
                  box_minimize=False, activates_at_map=True, composites=True),
    WindowManager("mutter-xwayland", ("43",), (), frame=(0, 0, 37, 0), close_box=None,
                  box_minimize=False, activates_at_map=True, composites=True, env=XCB,
                  reads_root=False, xwayland=MUTTER_XWAYLAND),
    WindowManager("kwin-xwayland", ("5.27",), (), frame=(0, 0, 37, 0), close_box=None,
                  box_minimize=True, activates_at_map=True, composites=True, env=XCB,
                  reads_root=False, xwayland=KWIN_XWAYLAND),
    WindowManager("mutter-xwayland", ("48",), (), frame=(0, 0, 39, 0), close_box=None,
                  box_minimize=False, activates_at_map=True, composites=True, env=XCB,
                  reads_root=False, xwayland=MUTTER_XWAYLAND),
    WindowManager("kwin-xwayland", ("6.3",), (), frame=(1, 1, 36, 1), close_box=None,
                  box_minimize=True, activates_at_map=True, composites=True, env=XCB,
                  reads_root=False, xwayland=KWIN_XWAYLAND),
]


def installed_version(name):
    """The installed version of the window manager `name`, such as "43.8"."""
    said = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", PACKAGES[name]],
                          capture_output=True, text=True)
    # Debian's epoch before the colon, its revision after the dash.
    found = re.match(r"(\d+:)?(\d+(\.\d+)*)", said.stdout)
    if said.returncode != 0 or not found:
        raise RuntimeError(f"{PACKAGES[name]} is not installed")
    return found.group(2)


def measured_with(version, release):
    return version.split(".")[:len(release.split("."))] == release.split(".")


class Desktops(dict):
    """DESKTOPS[name]: the expectations for the installed version of the window manager
    `name`. A version that none was measured with fails, naming those that were."""

    def __missing__(self, name):
        known = [wm for wm in KNOWN if wm.name == name]
        if not known:
            raise KeyError(name)
        version = installed_version(name)
        for wm in known:
            if any(measured_with(version, release) for release in wm.versions):
                self[name] = wm
                return wm
        measured = ", ".join(release for wm in known for release in wm.versions)
        raise RuntimeError(f"{name} {version}: no expectations measured for it "
                           f"(only for {measured}); see tests/e2e/desktops.py")


DESKTOPS = Desktops()


class Buses:
    """For a session: a home, a D-Bus session bus and an accessibility bus of its own.
    Each session's buses live in their own XDG_RUNTIME_DIR, or two would fight for a
    socket."""

    _stop_pumping = None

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
        ready, _, _ = select.select([bus.stdout], [], [], ROOM)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise RuntimeError("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Qt asks for the accessibility bus as it starts and waits for the answer: a program
        # that asks before the launcher holds its name waits for D-Bus to start another one,
        # which on a loaded machine took longer than a window is waited for.
        from gi.repository import Gio, GLib
        session = bus_at(address)

        def launched():
            return session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "NameHasOwner",
                                     GLib.Variant("(s)", ("org.a11y.Bus",)),
                                     GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 5000,
                                     None).unpack()[0]
        try:
            wait_for(launched, ROOM, "the accessibility bus's launcher to take its name")
        finally:
            session.close_sync(None)

    def _bind(self):
        self._stop_pumping = bind_accessibility(self)

    def close(self):
        super().close()
        if self._stop_pumping:
            self._stop_pumping()
        home = getattr(self, "home", None)
        if home:
            shutil.rmtree(home, ignore_errors=True)


class Desktop(Buses, Events, Session):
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
        # A script of one word: KWin takes the session's program as a single argument.
        announce = os.path.join(self.home, "announce")
        with open(announce, "w") as script:
            script.write(f'#!/bin/sh\necho "$DISPLAY $XAUTHORITY" > {told}.new\n'
                         f'mv {told}.new {told}\nexec sleep 100000\n')
        os.chmod(announce, 0o700)
        self.start([*self.wm.xwayland, announce],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(told), ROOM, "the compositor to start its Xwayland")
        with open(told) as announced:
            self.name, *authority = announced.read().split()
        self.env.update(DISPLAY=self.name, **dict(self.wm.env))
        # KWin's Xwayland takes any local client, and names no authority file.
        if authority:
            self.env.update(XAUTHORITY=authority[0])
            # Xlib finds the authority file through the environment only.
            os.environ["XAUTHORITY"] = authority[0]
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
            wait_for(lambda: self.x.get_selection_owner(composite) != X.NONE, ROOM,
                     f"{self.wm.name} to composite")
        self.root = root
        self._bind()
        self.start_events()

    def wait_shown(self, window, what, shown=True):
        """Waits until the screen shows the window, on a desktop that shows it late: mutter
        48 shows a window only once its frames client has drawn the frame, and a click before
        that goes to mutter's own stage and is lost. A player clicks what the screen shows.
        With shown=False, until the screen no longer shows it."""
        if self.wm.shows_late and self.wm.reads_root:
            wait_for(lambda: self.shows(window) == shown, ROOM,
                     f"the screen to {'show' if shown else 'hide'} {what}")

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

    def close_as_a_player(self, window):
        """Alt+F4; where the window manager doesn't take it, its close box; where the
        compositor takes the keys itself, as a taskbar closes a window: _NET_CLOSE_WINDOW."""
        if self.wm.close_box is None:
            self.send_to_root(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
        elif not self.wm.alt_f4:
            self.click_close_button(window)
        else:
            self.alt_f4(window)

    def alt_f4(self, window):
        """Alt+F4, once, and the window closed by it: whatever the program does before it ends,
        its exit is held to its room from there."""
        self.key("alt+F4")
        wait_for(lambda: not self._viewable(window), ROOM,
                 f"the window to close on Alt+F4 under {self.wm.name}")

    def _viewable(self, window):
        try:
            return self.mapped(window)
        except Exception:  # destroyed
            return False


class Weston(Buses, Processes):
    """Weston with no screen, the program a native Wayland client of it, seen through its
    buses and through the compositor's debug streams (weston --debug)."""

    SOCKET = "potemu-wayland"

    def __init__(self, size="1024x768", xwayland=False):
        """With xwayland, the program is an X11 client of weston's Xwayland instead."""
        super().__init__()
        self.name = self.x = None
        try:
            self._start_buses()
            width, height = size.split("x")
            log = os.path.join(self.home, "weston.log")
            self.start(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                        f"--socket={self.SOCKET}", f"--width={width}", f"--height={height}",
                        "--idle-time=0", f"--log={log}", *(["--xwayland"] if xwayland else [])],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            socket = os.path.join(self.home, self.SOCKET)
            wait_for(lambda: os.path.exists(socket), ROOM, "weston to listen")
            # With no X display the game chooses Wayland itself.
            self.env.update(WAYLAND_DISPLAY=self.SOCKET)
            if xwayland:
                # Weston chooses the display; it says which in its log.
                self.name = wait_for(lambda: _logged_display(log), ROOM, "weston's Xwayland")
                self.env.update(DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
                self.x = xdisplay.Display(self.name)
            self._bind()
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
