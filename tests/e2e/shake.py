"""The touch's shake, seen from the X server: the three positions reach the screen during
the pauses, the picture comes back to its place, clicks made during a shake are handled
afterwards in order, and each notice shows the window as its handler left it."""

import contextlib
import os
import subprocess
import sys
import tempfile

from Xlib import X

from harness import (CLIENT_SIZE, DESKTOPS, PICTURE_COLOURS, REFRESH_MS, TITLE, Desktop, Program, Session,
                     application_title, wait_for, write_test_pictures)

HERE = os.path.dirname(os.path.abspath(__file__))


class Window:
    """The program's window as a user meets it: client coordinates, clicks, keys, pixels."""

    def __init__(self, session, program, managed=False):
        self.session, self.program, self.x = session, program, session.x
        self.window = session.wait_for_window(TITLE)
        wait_for(lambda: session.mapped(self.window), 10, "the window to be shown")
        if managed:
            # Placed and activated: KWin moves the window after it maps.
            wait_for(lambda: session.active_window() == self.window.id, 10,
                     "the window manager to activate the window")
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(self.x.screen().root, 0, 0)
        # The client area is the bottom of the window, under the menu bar.
        self.left, self.top = -origin.x, -origin.y + geometry.height - CLIENT_SIZE[1]
        self.root = self.x.screen().root

    def pixel(self, x, y):
        wm = getattr(self.session, "wm", None)
        if wm is not None and not wm.reads_root:
            height = self.window.get_geometry().height
            data = self.window.get_image(x, height - CLIENT_SIZE[1] + y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            return data[2], data[1], data[0]
        data = self.root.get_image(self.left + x, self.top + y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return data[2], data[1], data[0]

    def click(self, x, y):
        self.session.click(self.left + x, self.top + y)

    def key(self, name):
        self.session.key(name)

    def picture_is(self, number):
        return self.pixel(130, 100) == PICTURE_COLOURS[number]

    def wait_for_picture(self, number, what):
        wait_for(lambda: self.picture_is(number), 10, what)

    def buttons(self):
        """Which of the button row's places show a button: (Button1, Button2, gap)."""
        white = (255, 255, 255)
        return (self.pixel(20, 275) != white, self.pixel(250, 275) != white,
                self.pixel(136, 275) != white)

    def notice_up(self):
        # Qt keeps an unmapped helper window with the application's title too.
        shown = []
        for window in self.session.windows_titled(application_title(self.program.binary)):
            try:
                if self.session.mapped(window):
                    shown.append(window)
            except Exception:  # it closed while we looked
                pass
        return shown

    def wait_for_notice(self, what):
        wait_for(self.notice_up, 10, what)

    def close_notice(self):
        # With no window manager, keys go to the window under the pointer.
        notice = self.notice_up()[0]
        geometry = notice.get_geometry()
        origin = notice.translate_coords(self.root, 0, 0)
        self.session.move(-origin.x + geometry.width // 2, -origin.y + geometry.height // 2)
        self.key("Return")
        wait_for(lambda: not self.notice_up(), 10, "the notice to close")


BUTTON1, BUTTON2, BUTTON3 = (60, 275), (200, 275), (136, 275)


def sample_touches(window, touches, own=False, seconds=3):
    """Touches `touches` times in quick succession while a second process watches the
    picture's left edge, on the screen or, with `own`, in the window's own contents;
    returns the edges it saw, with their times."""
    if own:
        geometry = window.window.get_geometry()
        left, top, source = 0, geometry.height - CLIENT_SIZE[1], window.window.id
    else:
        left, top, source = window.left, window.top, 0
    sampler = window.session.start(
        [sys.executable, os.path.join(HERE, "shake_sampler.py"), window.session.name,
         str(left), str(top + 100), "60", str(seconds), str(source)],
        stdout=subprocess.PIPE, text=True)
    first = sampler.stdout.readline()
    assert sampler.stdout.readline().strip() == "ready"
    for _ in range(touches):
        window.click(*BUTTON2)
    out, _ = sampler.communicate(timeout=10)
    changes = []
    for line in [first] + out.splitlines():
        before, after, edge = line.split()
        changes.append((float(before), float(after), int(edge) - left))
    return changes


def collapse(edges):
    return [edge for i, edge in enumerate(edges) if i == 0 or edges[i - 1] != edge]


def check_shake(changes, hold=40, total=120):
    """One touch: 24, 16 and 24 each reach the screen and stay for at least `hold` ms of
    their pause, then 32 at least `total` ms after the first."""
    edges = [edge for _, _, edge in changes]
    assert edges == [32, 24, 16, 24, 32], f"edges seen: {edges}"
    # From the last sample before a change to the first sample after the next one: that
    # bracket holds the whole time a position was on the screen, however late a sample came.
    held = [later[1] - earlier[0] for earlier, later in zip(changes[1:], changes[2:])]
    assert all(value >= hold for value in held), f"positions held for {held} ms, not {hold}"
    assert changes[4][1] - changes[1][0] >= total, f"the pauses took less than {total} ms"
    return held


def check_queued_shakes(changes, touches):
    """Touches clicked during a shake run afterwards, one by one. Between two of them the
    picture may not get back to 32 on the screen: the next touch moves it first."""
    edges = [edge for _, _, edge in changes]
    inner = collapse([edges[0]] + [edge for edge in edges[1:-1] if edge != 32] + [edges[-1]])
    assert inner == collapse([32] + [24, 16, 24] * touches + [32]), f"edges seen: {edges}"


@contextlib.contextmanager
def called(binary, pictures, wm=None):
    """A game on an X server of its own, or on a desktop, with the girl just called."""
    with Session() if wm is None else Desktop(wm=wm) as session:
        program = Program(session, binary, pictures=pictures)
        try:
            window = Window(session, program, managed=wm is not None)
            window.click(*BUTTON3)
            window.wait_for_picture(1, "picture 01 after the call")
            yield window
        finally:
            program.remove()


def touching(binary, pictures):
    with called(binary, pictures) as window:
        # One touch, then two more, the second clicked while the first still shakes.
        check_shake(sample_touches(window, 1))
        check_queued_shakes(sample_touches(window, 3), 3)
        assert window.picture_is(2)
        print("shake: 24, 16, 24 each reached the screen, and a queued touch ran after")

        for _ in range(25):
            window.click(*BUTTON2)
        window.click(*BUTTON2)  # the 30th
        window.wait_for_notice("the alarm's notice")
        window.wait_for_picture(4, "picture 04 while the alarm is open")
        assert window.buttons() == (True, True, True), "only Button3 should be shown"
        window.close_notice()
        window.click(*BUTTON3)
        window.wait_for_picture(5, "picture 05")
        window.click(*BUTTON3)
        window.wait_for_picture(6, "picture 06, the silent ending")
        assert window.buttons() == (True, True, False), window.buttons()
        print("alarm: picture 04 and only the call button while the notice is open")


def eating(binary, pictures):
    with called(binary, pictures) as window:
        for _ in range(20):
            window.click(*BUTTON1)
        window.click(*BUTTON2)
        window.wait_for_picture(7, "picture 07, the pot")
        for _ in range(20):
            window.click(*BUTTON2)
        window.wait_for_notice("the notice that she is ready to eat")
        window.wait_for_picture(8, "picture 08 while the notice is open")
        assert window.buttons() == (True, True, False), window.buttons()
        window.close_notice()
        window.click(*BUTTON2)
        window.wait_for_notice("the notice after eating")
        window.wait_for_picture(9, "picture 09 while the notice is open")
        assert window.buttons() == (True, True, False), window.buttons()
        window.close_notice()
        window.wait_for_picture(10, "picture 10 once the notice is closed")
        wait_for(lambda: window.buttons() == (False, False, False), 10, "no buttons")
        print("eating: pictures 08 and 09 with both buttons while the notices are open")


def shaking_on(binary, pictures, wm, touches=3):
    """Under a window manager, every touch: the window's own contents hold each position
    for its whole pause, and so does the screen. A compositor shows each one at its next
    frame, so there a position may lose up to a refresh interval, the first one most: it
    follows the released button's frame. Where the compositor says when a frame is shown,
    the pause starts then, and the screen too holds each position for the whole pause."""
    with called(binary, pictures, wm) as window:
        composites = DESKTOPS[wm].composites
        if not DESKTOPS[wm].reads_root:
            # Xwayland shows nobody the screen: the window's own contents alone.
            for _ in range(touches):
                own = check_shake(sample_touches(window, 1, own=True, seconds=1.5), 40)
                print(f"shake on {wm}: held {[round(v) for v in own]} ms in the window; "
                      "what reaches the screen can't be read here")
            check_queued_shakes(sample_touches(window, 3, own=True), 3)
            return
        lost = REFRESH_MS if composites and not DESKTOPS[wm].frame_drawn else 0
        for _ in range(touches):
            if composites:
                own = check_shake(sample_touches(window, 1, own=True, seconds=1.5), 40)
                print(f"shake on {wm}: held {[round(v) for v in own]} ms in the window")
            seen = check_shake(sample_touches(window, 1, seconds=1.5), 40 - lost, 120 - lost)
            print(f"shake on {wm}: held {[round(v) for v in seen]} ms on the screen")
        check_queued_shakes(sample_touches(window, 3), 3)


def main(binary, wm=None):
    with tempfile.TemporaryDirectory(prefix="potemu-pictures-") as pictures:
        write_test_pictures(pictures)
        if wm is not None:
            shaking_on(binary, pictures, wm)
            return
        touching(binary, pictures)
        eating(binary, pictures)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[3] if sys.argv[2:3] == ["--desktop"] else None)
