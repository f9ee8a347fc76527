"""The accessibility bus as a screen reader uses it: the tree of a program's windows and
controls, its boxes, and the events it sends."""

import os

from processes import ROOM, wait_for, while_waiting


def bind_accessibility(session):
    """Binds this process's accessibility library to the session's buses: it reads them from
    the environment, once. Returns the function that stops reading its events."""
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

    return while_waiting(pump)


def bus_at(address):
    """A connection to the D-Bus message bus at the address."""
    from gi.repository import Gio
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def do_action_unawaited(bus, name, path):
    """An accessible's first action, sent on the accessibility bus `bus` to its program's
    `name` and its object `path`. A menu item's handler runs inside the call, and a box it
    opens would hold the reply: no reply is awaited."""
    from gi.repository import Gio, GLib
    message = Gio.DBusMessage.new_method_call(name, path, "org.a11y.atspi.Action", "DoAction")
    message.set_body(GLib.Variant("(i)", (0,)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    bus.flush_sync(None)


class Events:
    """A session's accessibility events, recorded as they come in."""

    def start_events(self):
        self.events = []
        self._listening = set()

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


class AccessibleTree:
    """A program read through the accessibility tree: the program's node, its windows and
    boxes, and where each lies on the screen. Needs self.process, self.desktop, self.atspi
    and self.scale."""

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

    def toplevels(self, role):
        found = []
        try:
            for child in self.app:
                if child is not None and child.getRole() == role:
                    found.append(child)
        except Exception:
            pass
        return found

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

    def boxes(self):
        return self.toplevels(self.atspi.ROLE_DIALOG)

    def box(self, title, timeout=ROOM):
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
        wait_for(lambda: self.title not in [b.name for b in self.game.boxes()], ROOM,
                 f"the box {self.title!r} to close")
