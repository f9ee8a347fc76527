"""The program under weston, natively on Wayland or as an X11 client of weston's Xwayland,
driven and read through the accessibility bus: there is no XTest on Wayland, and weston's
Xwayland has no input seat (XTest's pointer motion crashes it). The call, a touch whose
three moved positions reach the compositor about 40 ms apart (its timeline shows the
commits), the credits box, and the close through the story, with exit code 0. With
--shake only the call, the touch timed on weston's timeline and the close: the commits' gaps
are held to the pause, so they run with the timing tests.

Qt draws the window's frame itself on Wayland, weston's window manager draws it on
Xwayland; weston places the boxes in both. The keyboard focus can't be tested: with no
seat, nothing has it.

Usage: weston.py BINARY wayland|xwayland [--shake]"""

import sys

from gi.repository import Gio, GLib

from accessibility import bus_at
from harness import (CLIENT_SIZE, REFRESH_MS, ROOM, TITLE, Program, Weston, do_action_unawaited,
                     report, step, wait_for, write_test_pictures)
from story import BYE, CALL, CREDITS_ITEM, CREDITS_TITLE, QUIT_ITEM, TALK, TOUCH

class AccessibleGame(Program):
    def __init__(self, weston, binary):
        super().__init__(weston, binary, pictures=write_test_pictures,
                         env=dict(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1"))
        self.atspi = weston.atspi
        try:
            self.app = wait_for(self._find_app, ROOM, "the program in the accessibility tree")
            self.frame = wait_for(lambda: self._toplevel(self.atspi.ROLE_FRAME, TITLE), ROOM,
                                  "the window's accessible frame")
        except BaseException:
            self.remove()
            raise
        self.a11y_bus = self._a11y_bus(weston)

    def _find_app(self):
        for app in self.atspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def _toplevel(self, role, name):
        try:
            return next((child for child in self.app
                         if child is not None and child.getRole() == role
                         and child.name == name), None)
        except Exception:
            return None

    @staticmethod
    def _a11y_bus(weston):
        session = bus_at(weston.env["DBUS_SESSION_BUS_ADDRESS"])
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                    "GetAddress", None, GLib.VariantType("(s)"),
                                    Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        return bus_at(address)

    def parts(self):
        found = {"buttons": [], "menu": []}

        def walk(node):
            for child in node:
                role = child.getRole()
                if role == self.atspi.ROLE_PUSH_BUTTON:
                    found["buttons"].append(child)
                elif role == self.atspi.ROLE_MENU_ITEM:
                    found["menu"].append(child)
                elif role == self.atspi.ROLE_LABEL:
                    found["label"] = child
                elif role in (self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL) \
                        and child.parent.getRole() != self.atspi.ROLE_FRAME:
                    found["picture"] = child
                walk(child)

        walk(self.frame)
        return found

    def buttons(self):
        """The captions of Button1 to Button3, None where hidden."""
        return tuple(button.name if button.getState().contains(self.atspi.STATE_SHOWING)
                     else None for button in self.parts()["buttons"])

    def picture(self):
        return self.parts()["picture"].description

    def press(self, accessible):
        """A push button's Press is an animated click that fires about 100 ms later: every
        press here is followed by a wait for what it shows, which is its barrier."""
        accessible.queryAction().doAction(0)

    def choose(self, caption):
        """A menu item's Press runs its handler inside the call: a box it opens would hold
        the reply, so the call goes out with no reply awaited."""
        item = next(item for item in self.parts()["menu"] if item.name.startswith(caption))
        do_action_unawaited(self.a11y_bus, item.app.bus_name, item.path)

    def expect(self, what, condition, timeout=ROOM):
        return wait_for(condition, timeout, what)


def shake_in(commits, slack):
    """Three moved positions, each committed about a pause after the one before: a run of
    four commits 40 ms apart, 24, 16, 24 and back to 32, none more than `slack` ms early.
    Sent together when the handler returns, they would come within a millisecond. The
    gaps of that run, or None."""
    gaps = [later - earlier for earlier, later in zip(commits, commits[1:])]
    for start in range(len(gaps) - 2):
        run = gaps[start:start + 3]
        if all(40 - slack <= gap <= 80 for gap in run):
            return run
    return None


def test(binary, xwayland, timed):
    with Weston(xwayland=xwayland) as weston:
        game = AccessibleGame(weston, binary)
        try:
            step("the window as it opens")
            game.expect("only the call button", lambda: game.buttons() == (None, None, CALL))
            assert game.picture() == "", f"a picture before the call: {game.picture()!r}"

            step("the call")
            game.press(game.parts()["buttons"][2])
            game.expect("the talk and touch buttons",
                        lambda: game.buttons() == (TALK, TOUCH, None))
            called = game.expect("picture 01's description", game.picture)

            if not timed:
                step("a touch")
                game.press(game.parts()["buttons"][1])
                game.expect("picture 02 after the touch",
                            lambda: game.picture() not in ("", called))
                credits_box(weston, game, xwayland)
            else:
                step("a touch, on the compositor's timeline")
                shake_timed(weston, game, called, xwayland)

            step("the farewell, and Button3 closes the window")
            game.choose(QUIT_ITEM)
            game.expect("the farewell", lambda: game.buttons() == (None, None, BYE))
            game.press(game.parts()["buttons"][2])
            code = game.process.wait(ROOM)
            assert code == 0, f"exit code {code}"
        finally:
            game.remove()


def shake_timed(weston, game, called, xwayland):
    with weston.debug_stream("timeline") as timeline:
        weston.wait_subscribed(timeline)
        game.press(game.parts()["buttons"][1])
        game.expect("picture 02 after the touch", lambda: game.picture() not in ("", called))
        # Xwayland commits what the program drew at weston's next frame.
        slack = REFRESH_MS if xwayland else 2
        commits = []

        def shake_committed():
            commits[:] = weston.commits(timeline, TITLE)
            return shake_in(commits, slack)

        gaps = wait_for(shake_committed, 5, lambda: "three commits about 40 ms apart; "
                        f"gaps {[round(b - a, 1) for a, b in zip(commits, commits[1:])]}")
    print(f"the shake's commits came {[round(gap, 1) for gap in gaps]} ms apart")


def credits_box(weston, game, xwayland):
    step("the credits box")
    game.choose(CREDITS_ITEM)
    box = game.expect("the credits box",
                      lambda: game._toplevel(game.atspi.ROLE_DIALOG, CREDITS_TITLE))
    views = game.expect("weston to show the box", lambda: CREDITS_TITLE in weston.views()
                        and weston.views())
    left, top, right, bottom = views[TITLE]
    # Qt's own frame: a title bar and edges around the menu bar and client area.
    assert right - left > CLIENT_SIZE[0] and bottom - top > CLIENT_SIZE[1] + 20, \
        f"the window shows {right - left}x{bottom - top}, no frame around the client"
    print(f"weston shows the window at {views[TITLE]} and the box at {views['情報']}")
    if xwayland:
        check_x11_box(weston)
    ok = wait_for(lambda: next(
        (child for child in _descendants(box)
         if child.getRole() == game.atspi.ROLE_PUSH_BUTTON), None), ROOM, "its OK button")
    game.press(ok)
    game.expect("the box to close",
                lambda: game._toplevel(game.atspi.ROLE_DIALOG, CREDITS_TITLE) is None)


def check_x11_box(weston):
    """On Xwayland the box is an X11 window again, with weston's frame; where it lands is
    weston's choice, so it is only recorded."""
    from Xlib import X
    atom = weston.x.intern_atom("_NET_FRAME_EXTENTS")
    found = []

    def walk(window):
        for child in window.query_tree().children:
            name = child.get_full_property(weston.x.intern_atom("_NET_WM_NAME"),
                                           X.AnyPropertyType)
            if name is not None and name.value.decode() == CREDITS_TITLE \
                    and child.get_attributes().map_state == X.IsViewable:
                found.append(child)
            walk(child)

    walk(weston.x.screen().root)
    assert found, "no mapped X11 window for the box"
    extents = found[0].get_full_property(atom, X.AnyPropertyType)
    print(f"weston frames the X11 box with {extents and list(extents.value)}")


def _descendants(node):
    for child in node:
        yield child
        yield from _descendants(child)


if __name__ == "__main__":
    kind, timed = sys.argv[2], sys.argv[3:] == ["--shake"]
    sys.exit(report(f"weston, {kind}{', the shake timed' if timed else ''}", test, sys.argv[1],
                    kind == "xwayland", timed))
