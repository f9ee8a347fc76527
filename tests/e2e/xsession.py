"""An X server of the test's own, read and driven as a user would: its pixels, XTest's
pointer and keys, and what the window manager, if one runs, says of the windows."""

import os
import subprocess

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

from processes import ROOM, Processes, wait_for

MODIFIER_KEYS = {"shift": "Shift_L", "alt": "Alt_L", "ctrl": "Control_L"}


class Session(Processes):
    """An Xvfb of our own, ended with everything it started when the session closes."""

    def __init__(self, size="1024x768", xvfb=True):
        super().__init__()
        if not xvfb:  # for a compositor that brings its own display
            self.name = self.x = self.root = None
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
        self.env["DISPLAY"] = self.name
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root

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

    def shows(self, window):
        """Whether the screen shows the window's own pixels where the window stands, off
        the screen's edges left out: a compositor shows a window some time after it maps.
        A window that isn't mapped isn't shown."""
        if not self.mapped(window):
            return False
        geometry = window.get_geometry()
        x, y = self.root_position(window)
        screen = self.x.screen()
        left, top = max(x, 0), max(y, 0)
        right = min(x + geometry.width, screen.width_in_pixels)
        bottom = min(y + geometry.height, screen.height_in_pixels)
        if right <= left or bottom <= top:
            return False
        own = window.get_image(left - x, top - y, right - left, bottom - top, X.ZPixmap,
                               0xFFFFFFFF).data
        shown = self.root.get_image(left, top, right - left, bottom - top, X.ZPixmap,
                                    0xFFFFFFFF).data
        # Red, green and blue: a window of 32 bits has an alpha that the screen has not.
        return len(own) == len(shown) and all(own[plane::4] == shown[plane::4]
                                              for plane in range(3))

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

    def top_level(self, window):
        """The root's child that holds the window: its frame, where a window manager framed it."""
        while True:
            parent = window.query_tree().parent
            if parent.id == self.root.id:
                return window
            window = parent

    def point_at(self, window, x, y):
        """Moves the pointer to (x, y) and waits until the window is the one there. A window
        that the window manager has yet to raise there loses a click, to the window manager's
        own window: mutter 48 raises a new window over that only once its frames client has
        drawn the frame, and Xwayland gives no screen to see it on."""
        self.move(x, y)
        top = self.top_level(window).id
        wait_for(lambda: getattr(self.root.query_pointer().child, "id", None) == top, ROOM,
                 "the window to be the one under the pointer")

    def button(self, pressed, button=1):
        """Presses or releases a pointer button alone, for a press held while the pointer
        moves."""
        xtest.fake_input(self.x, X.ButtonPress if pressed else X.ButtonRelease, button)
        self.x.sync()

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

    def settle_keyboard(self):
        """A key through XTest before any client that reads keys starts. The server's first key
        from XTest's keyboard makes that keyboard the core one's source, and tells every client
        of a new keyboard map: KWin 5's shortcut daemon answers by grabbing its keys anew, and
        a shortcut that comes meanwhile goes to the focused window instead."""
        code = self.x.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def manage(self, wm):
        """Starts a window manager of DESKTOPS on this display."""
        self.settle_keyboard()
        self.start(list(wm.argv), env=dict(self.env, **dict(wm.env)),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_managed(wm.name)

    def wait_managed(self, name):
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        root = self.x.screen().root
        wait_for(lambda: root.get_full_property(check, X.AnyPropertyType), ROOM,
                 f"{name} to manage the screen")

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

    def wait_for_window(self, title, timeout=ROOM):
        return wait_for(lambda: self.windows_titled(title), timeout, f"a window titled {title!r}")[0]

    def window_of(self, pid, title):
        """The mapped window titled so of the process pid, or None: a window of a program that
        has just ended may linger a moment, and mutter 48's frames client gives each frame its
        window's title."""
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        for window in self.windows_titled(title):
            try:
                value = window.get_full_property(pid_atom, X.AnyPropertyType)
                if value is not None and value.value[0] == pid and self.mapped(window):
                    return window
            except Exception:  # windows come and go while we look
                continue
        return None

    def has_focus(self, window):
        """Whether the X server gives the keys to this window or one inside it: a window
        manager names the active window before the window has taken the focus."""
        focus = self.x.get_input_focus().focus
        while not isinstance(focus, int) and focus.id != self.root.id:
            if focus.id == window.id:
                return True
            focus = focus.query_tree().parent
        return False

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
