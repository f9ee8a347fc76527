"""The touch's shake, seen from the X server: the three positions reach the screen during
the pauses, the picture comes back to its place, clicks made during a shake are handled
afterwards in order, and each notice shows the window as its handler left it."""

import contextlib
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X

import tables
from harness import (CLIENT_SIZE, DESKTOPS, PICTURE_COLOURS, REFRESH_MS, ROOM, TITLE, Desktop, Game,
                     Program, Session, application_title, wait_for, write_test_pictures)

from timing import TOO_SLOW, Sampler, TooSlowToMeasure, check_holds, measured

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT = tables.layout()
# The shake's steps before the picture goes home, how long each must stay on the screen, and
# the whole shake: a pause after each step.
STEPS = LAYOUT["shake"][:-1]
(HOLD_MS,) = LAYOUT["shake_pause_ms"]
SHAKE_MS = HOLD_MS * len(STEPS)


class Window:
    """The program's window as a user meets it: client coordinates at 96 dots per inch,
    clicks, keys, pixels."""

    def __init__(self, session, program, managed=False, scale=1):
        self.session, self.program, self.x = session, program, session.x
        self.scale = scale
        self.window = wait_for(lambda: session.window_of(program.process.pid, TITLE), ROOM,
                               f"a window titled {TITLE!r} to be shown")
        if managed:
            # Placed and activated: KWin moves the window after it maps.
            wait_for(lambda: session.active_window() == self.window.id, ROOM,
                     "the window manager to activate the window")
            session.wait_shown(self.window, "the window")
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(self.x.screen().root, 0, 0)
        # The client area is the bottom of the window, under the menu bar.
        self.left = -origin.x
        self.top = -origin.y + geometry.height - self.device(CLIENT_SIZE[1])
        self.root = self.x.screen().root

    def device(self, value):
        """A length of the layout in the screen's pixels."""
        return round(value * self.scale)

    def pixel(self, x, y):
        x, y = self.device(x), self.device(y)
        wm = getattr(self.session, "wm", None)
        if wm is not None and not wm.reads_root:
            height = self.window.get_geometry().height
            data = self.window.get_image(x, height - self.device(CLIENT_SIZE[1]) + y, 1, 1,
                                         X.ZPixmap, 0xFFFFFFFF).data
            return data[2], data[1], data[0]
        data = self.root.get_image(self.left + x, self.top + y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return data[2], data[1], data[0]

    def click(self, x, y):
        self.session.click(self.left + self.device(x), self.top + self.device(y))

    def move(self, x, y):
        self.session.move(self.left + self.device(x), self.top + self.device(y))

    def point_at(self, x, y):
        self.session.point_at(self.window, self.left + self.device(x), self.top + self.device(y))

    def click_as_a_hand(self, x, y, rng):
        """Comes onto the place from off the buttons and clicks it there a moment later, as
        a mouse does: the button lights up under the pointer, then goes down and up."""
        self.move(*OFF_BUTTONS)
        time.sleep(rng.uniform(0.02, 0.08))
        self.move(x, y)
        time.sleep(rng.uniform(0, 0.03))
        self.session.button(True)
        time.sleep(rng.uniform(0, 0.01))
        self.session.button(False)
        # As a click does: the window manager holds the release until it has seen it.
        wait_for(lambda: not self.root.query_pointer().mask & X.Button1Mask, 10,
                 "the window manager to let the click through")

    def key(self, name):
        self.session.key(name)

    def picture_is(self, number):
        # Near the picture's top left corner: a window manager centres a box on the window,
        # over the picture's middle; the shake moves the picture 16 px at most.
        return self.pixel(48, 24) == PICTURE_COLOURS[number]

    def wait_for_picture(self, number, what):
        wait_for(lambda: self.picture_is(number), ROOM, what)

    def buttons(self):
        """Which of Button1, Button2 and Button3 are shown, as the accessibility tree says:
        on the screen Button3 covers the places of the other two."""
        showing = self.program.atspi.STATE_SHOWING
        return tuple(button.getState().contains(showing)
                     for button in self.program.parts()["buttons"])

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
        wait_for(self.notice_up, ROOM, what)

    def close_notice(self):
        # With no window manager, keys go to the window under the pointer.
        notice = self.notice_up()[0]
        geometry = notice.get_geometry()
        origin = notice.translate_coords(self.root, 0, 0)
        self.session.move(-origin.x + geometry.width // 2, -origin.y + geometry.height // 2)
        self.key("Return")
        wait_for(lambda: not self.notice_up(), 10, "the notice to close")


BUTTON1, BUTTON2, BUTTON3 = (60, 275), (200, 275), (136, 275)
# Between the line and the buttons, where the pointer lights nothing up.
OFF_BUTTONS = (136, 240)


def sample_touches(window, touches, own=False):
    """Touches `touches` times in quick succession while a second process watches the
    picture's left edge, on the screen or, with `own`, in the window's own contents, until
    each touch has shown its middle step and the picture is home; returns the changes it
    saw, with their times, and how far apart its samples came at most."""
    if own:
        geometry = window.window.get_geometry()
        left, top, source = 0, geometry.height - CLIENT_SIZE[1], window.window.id
    else:
        left, top, source = window.left, window.top, 0
    sampler = Sampler(window.session.start, window.session.name, left, top + 100, 60, source)
    for _ in range(touches):
        window.click(*BUTTON2)
    return sampler.stop_when(lambda edges: edges.count(16) >= touches and edges[-1] == 32)


def collapse(edges):
    return [edge for i, edge in enumerate(edges) if i == 0 or edges[i - 1] != edge]


def check_shake(sampled, hold=HOLD_MS, total=SHAKE_MS):
    """One touch: 24, 16 and 24 each reach the screen and stay for at least `hold` ms of
    their pause, then 32 at least `total` ms after the first, by the shortest time that the
    samples allow (timing.py). Returns those times."""
    changes, gap = sampled
    return check_holds(changes, STEPS, hold, total, gap)


def check_queued_shakes(sampled, touches):
    """Touches clicked during a shake run afterwards, one by one. Between two of them the
    picture may not get back to 32 on the screen: the next touch moves it first."""
    changes, _ = sampled
    edges = [edge for _, _, edge in changes]
    inner = collapse([edges[0]] + [edge for edge in edges[1:-1] if edge != 32] + [edges[-1]])
    assert inner == collapse([32] + STEPS * touches + [32]), f"edges seen: {edges}"


@contextlib.contextmanager
def calling(session, binary, pictures, scale=1, seen=False):
    """A game on the session, at a density of `scale`, with the girl just called; `seen`
    through the accessibility tree too, on a Desktop. Closed as a player closes it, unless
    the caller did or failed."""
    if seen:
        # The test pictures are those that Game writes.
        program = Game(session, binary, scale=scale)
    else:
        env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else None
        program = Program(session, binary, pictures=pictures, env=env)
    try:
        window = Window(session, program, managed=getattr(session, "wm", None) is not None,
                        scale=scale)
        window.point_at(*BUTTON3)
        window.click(*BUTTON3)
        window.wait_for_picture(1, "picture 01 after the call")
        yield window
        if program.process.poll() is None:
            # A window manager's close box sends what ask_to_close does.
            close = getattr(session, "close_as_a_player", session.ask_to_close)
            close(window.window)
            code = program.wait_closed()
            assert code == 0, f"closed as a player closes it, the program ended with {code}"
    finally:
        program.remove()


# The X server stamps each drawing with its clock in whole milliseconds, so a hold taken
# between two stamps is known to within one of them at either end.
TICK_MS = 1


class ScreenEdge:
    """The picture's left edge on the screen, read after each drawing there by a sampler of
    its own (shake_sampler.py --drawn): `states` grows by (the server's milliseconds, the
    edge in the layout's pixels, or None where the sampler read it too late). The row is
    `row` px down the client area: 100 by default, through the picture's middle."""

    def __init__(self, window, seconds=120, row=100):
        self.window = window
        self.states = []
        self._changed = threading.Condition()
        self.sampler = window.session.start(
            [sys.executable, os.path.join(HERE, "shake_sampler.py"), window.session.name,
             str(window.left), str(window.top + window.device(row)), str(window.device(60)),
             str(seconds), "0", "--drawn"],
            stdout=subprocess.PIPE, text=True)
        self._add(self.sampler.stdout.readline())
        if self.sampler.stdout.readline().strip() != "ready":
            raise AssertionError("the screen sampler did not start")
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _add(self, line):
        stamp, edge = line.split()
        position = None if edge == "?" else round((int(edge) - self.window.left)
                                                  / self.window.scale)
        with self._changed:
            self.states.append((int(stamp), position))
            self._changed.notify_all()

    def _read(self):
        for line in self.sampler.stdout:
            self._add(line)
        with self._changed:
            self._changed.notify_all()

    def shake_since(self, start, timeout=5):
        """Waits until the edge has left 32 after states[start] and come back, which also
        proves the touch was handled; returns the states from the last one before start."""
        def back_home():
            moved = next((i for i in range(start, len(self.states))
                          if self.states[i][1] != 32), None)
            if moved is None:
                return None
            return next((i for i in range(moved + 1, len(self.states))
                         if self.states[i][1] == 32), None)

        deadline = time.monotonic() + timeout
        with self._changed:
            while (home := back_home()) is None:
                if not self._reader.is_alive():
                    raise AssertionError("the screen sampler stopped")
                if time.monotonic() > deadline:
                    raise AssertionError(f"the picture did not shake and come back home on the "
                                         f"screen within {timeout} s: {self.states[start - 1:]}")
                self._changed.wait(0.1)
            return self.states[start - 1:home + 1]

    def close(self):
        self.sampler.terminate()
        self.sampler.wait(5)
        self._reader.join(5)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def screen_holds(states):
    """From the edge's states over one touch, 32 before and after: each place it showed in
    between, with the shortest time that the server's stamps allow that it stayed."""
    # A state stamped the same millisecond as the next was never really on the screen.
    lasting = [(stamp, position) for (stamp, position), (following, _) in zip(states, states[1:])
               if following != stamp] + [states[-1]]
    shown = [state for i, state in enumerate(lasting)
             if i == 0 or state[1] != lasting[i - 1][1]]
    if any(position is None for _, position in shown):
        raise TooSlowToMeasure(f"{TOO_SLOW}: the sampler read the screen only after the next "
                               f"drawing (states {states})")
    return [(position, (following - stamp) % 2 ** 32 - TICK_MS)
            for (stamp, position), (following, _) in zip(shown[1:-1], shown[2:])]


def lost_steps(places):
    """How many of the shake's steps never reached the screen, where the others came in
    their order; None where it showed something else."""
    remaining = iter(STEPS)
    if all(any(place == step for step in remaining) for place in places):
        return len(STEPS) - len(places)
    return None


RUNS, TOUCHES, SCALES = 10, 20, (1, 1.5)
# A touch too slow to measure is made up for by another, this many at most a run: the alarm
# comes only at the 30th.
SPARE_TOUCHES = 5


def touching_by_hand(desktop, binary, pictures):
    """Where the window manager tells when a frame is shown, every step of every touch
    reaches the screen and stays there for its whole pause: programs started afresh at each
    density, every touch clicked as a hand clicks, the pointer brought onto さわる and then
    pressed. The button lights up, goes down and up, and the window's focus moves to it on
    the first touch: drawings of the program's own, outside its frames."""
    faults, unmeasured, short_runs = [], [], []
    began = time.monotonic()
    for scale in SCALES:
        held, lost = [], 0
        for run in range(RUNS):
            # Seeded, so that a failing run clicks the same way again.
            rng = random.Random(f"{scale} {run}")
            with calling(desktop, binary, pictures, scale) as window:
                with ScreenEdge(window) as edge:
                    made = measured = 0
                    while measured < TOUCHES and made < TOUCHES + SPARE_TOUCHES:
                        made += 1
                        where = f"scale {scale}, run {run + 1}, touch {made}"
                        start = len(edge.states)
                        window.click_as_a_hand(*BUTTON2, rng)
                        states = edge.shake_since(start)
                        try:
                            holds = screen_holds(states)
                        except TooSlowToMeasure as error:
                            unmeasured.append(f"{where}: "
                                              f"{str(error).removeprefix(TOO_SLOW + ': ')}")
                            continue
                        measured += 1
                        places = [place for place, _ in holds]
                        missing = lost_steps(places)
                        if missing is None:
                            faults.append(f"{where}: the screen showed {places}, not {STEPS}")
                            continue
                        lost += missing
                        if missing:
                            faults.append(f"{where}: the screen showed {places}; "
                                          f"{missing} of {STEPS} never reached it")
                        short = [ms for _, ms in holds if ms < HOLD_MS - 2 * TICK_MS]
                        if short:
                            faults.append(f"{where}: held for at least "
                                          f"{[ms for _, ms in holds]} ms, not {HOLD_MS}")
                        held += [ms for _, ms in holds]
                    if measured < TOUCHES:
                        short_runs.append(f"scale {scale}, run {run + 1}")
                desktop.click_close_button(window.window)
                code = window.program.wait_closed()
                assert code == 0, f"closed by its close box, the program ended with {code}"
        print(f"shake by hand at scale {scale}: {RUNS} runs of {TOUCHES} touches, each step "
              f"on the screen for {min(held, default=0)} to {max(held, default=0) + 2 * TICK_MS} "
              f"ms; steps that never reached it: {lost}")
    print(f"shake by hand: {time.monotonic() - began:.0f} s")
    if faults:
        raise AssertionError(f"{len(faults)} touches went wrong on the screen:\n" +
                             "\n".join(faults))
    if unmeasured:
        print(f"{len(unmeasured)} touches too slow to measure, each made up for by another "
              "while the run had spare ones:\n" + "\n".join(unmeasured))
    if short_runs:
        raise TooSlowToMeasure(f"{TOO_SLOW}: the sampler fell behind the screen in "
                               f"{len(unmeasured)} touches, and {', '.join(short_runs)} had "
                               f"fewer than {TOUCHES} measured in {TOUCHES + SPARE_TOUCHES}")


def holding(desktop, binary, pictures):
    """One touch: each of its places stays on the screen for its pause. The timed half of
    the shake's test; the alarm is far off, so a touch too slow to measure is made again."""
    with calling(desktop, binary, pictures, seen=True) as window:
        held = measured(lambda: check_shake(sample_touches(window, 1)))
        print(f"shake: 24, 16, 24 each held {[round(ms) for ms in held]} ms on the screen")


def touching(desktop, binary, pictures):
    with calling(desktop, binary, pictures, seen=True) as window:
        # Three touches, the later two clicked while the first still shakes: every place in
        # order, one shake after the other.
        check_queued_shakes(sample_touches(window, 3), 3)
        assert window.picture_is(2)
        print("shake: 24, 16, 24 reached the screen in order, and the queued touches ran after")

        for _ in range(26):
            window.click(*BUTTON2)
        window.click(*BUTTON2)  # the 30th
        window.wait_for_notice("the alarm's notice")
        window.wait_for_picture(4, "picture 04 while the alarm is open")
        assert window.buttons() == (False, False, True), \
            f"only Button3 should be shown, not {window.buttons()}"
        window.close_notice()
        window.click(*BUTTON3)
        window.wait_for_picture(5, "picture 05")
        window.click(*BUTTON3)
        window.wait_for_picture(6, "picture 06, the silent ending")
        assert window.buttons() == (True, True, False), window.buttons()
        print("alarm: picture 04 and only the call button while the notice is open")


def eating(desktop, binary, pictures):
    with calling(desktop, binary, pictures, seen=True) as window:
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
        wait_for(lambda: window.buttons() == (False, False, False), ROOM, "no buttons")
        print("eating: pictures 08 and 09 with both buttons while the notices are open")


def shaking_on(binary, pictures, wm, touches=3):
    """Under a window manager, every touch: the window's own contents hold each position
    for its whole pause, and so does the screen. A compositor shows each one at its next
    frame, so there a position may lose up to a refresh interval, the first one most: it
    follows the released button's frame. Where the compositor says when a frame is shown,
    the pause starts then, and the screen too holds each position for the whole pause: that
    is measured touch by touch, by hand, in programs of their own. A touch that was too slow
    to measure is measured again with another: the alarm is far off."""
    manager = DESKTOPS[wm]
    with Desktop(wm=wm) as session:
        with calling(session, binary, pictures) as window:
            if not manager.reads_root:
                # Xwayland shows nobody the screen: the window's own contents alone.
                for _ in range(touches):
                    own = measured(lambda: check_shake(sample_touches(window, 1, own=True)))
                    print(f"shake on {wm}: held {[round(v) for v in own]} ms in the window; "
                          "what reaches the screen can't be read here")
                check_queued_shakes(sample_touches(window, 3, own=True), 3)
                return
            lost = REFRESH_MS if manager.composites and not manager.frame_drawn else 0
            for _ in range(touches):
                if manager.composites:
                    own = measured(lambda: check_shake(sample_touches(window, 1, own=True)))
                    print(f"shake on {wm}: held {[round(v) for v in own]} ms in the window")
                if not manager.frame_drawn:
                    seen = measured(lambda: check_shake(sample_touches(window, 1), HOLD_MS - lost,
                                                        SHAKE_MS - lost))
                    print(f"shake on {wm}: held {[round(v) for v in seen]} ms on the screen")
            check_queued_shakes(sample_touches(window, 3), 3)
        if manager.frame_drawn:
            touching_by_hand(session, binary, pictures)


def main(binary, *options):
    """BINARY [--walks | --desktop NAME]: with --walks the untimed walks (the places in
    order, the queued touches, the alarm and eating), without it the holds, timed."""
    wm = options[1] if options[:1] == ("--desktop",) else None
    with tempfile.TemporaryDirectory(prefix="potemu-pictures-") as pictures:
        write_test_pictures(pictures)
        if wm is not None:
            shaking_on(binary, pictures, wm)
            return
        # Under openbox, with the accessibility bus, which tells which buttons are shown.
        with Desktop(wm="openbox") as desktop:
            if options == ("--walks",):
                touching(desktop, binary, pictures)
                eating(desktop, binary, pictures)
            else:
                holding(desktop, binary, pictures)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), *sys.argv[2:])
