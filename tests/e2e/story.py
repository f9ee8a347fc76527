"""What each moment of the story shows, and the clicks that lead there, for the e2e tests."""

import sys

import route_rows
import tables
from harness import ROOM, Desktop, Game, report, step, wait_for  # noqa: F401

TEXTS = tables.texts()
CALL, TALK, TOUCH, BOIL, EAT = (TEXTS[name][0] for name in (
    "call_caption", "talk_caption", "touch_caption", "boil_caption", "eat_caption"))
START_LINE, DOTS, BLANK, BYE = (TEXTS[name][0] for name in ("start_line", "dots", "blank", "bye"))

(QUIT_ITEM, QUIT_KEY, CREDITS_ITEM, CREDITS_KEY, CREDITS_TITLE, ALARM_CAPTION,
 AFTERMATH_CAPTION, EATEN_CAPTION, ALARM_LINE, STIRRING_LINE, ALARM_NOTICE, COOKED_NOTICE,
 EATEN_NOTICE) = (TEXTS[name][0] for name in (
    "quit_item", "quit_key", "credits_item", "credits_key", "credits_title", "alarm_caption",
    "aftermath_caption", "eaten_caption", "alarm_line", "stirring_line", "alarm_notice",
    "cooked_notice", "eaten_notice"))
# The box's labels as the accessibility tree reads them: a break is a line feed there.
CREDITS = TEXTS["credits"][0].replace("\r", "\n")

GREETINGS = set(TEXTS["calls"])
TALK_LINES = set(TEXTS["talk_lines"])
REACTIONS = set(TEXTS["reactions"])

# The story's states 0 to 8 as the table of routes shows each where it is entered: buttons
# 1-3 (None where hidden), the line, and the picture (0 = none, the area white).
STATES = dict(enumerate(route_rows.shows(name) for name in (
    "waiting", "meeting", "alarm", "aftermath", "silent", "boil-offered", "boiling", "cooked",
    "eaten")))


def farewell(caption, line):
    """State 9: only Button3, with the farewell caption; the picture stays."""
    return dict(buttons=(None, None, caption), line=line)


def run(test, *args):
    """Runs test(desktop, binary, *args) on a fresh desktop and reports the outcome.
    The command line is BINARY [--desktop NAME], NAME one of the harness's DESKTOPS."""
    name = sys.argv[0].rsplit("/", 1)[-1].removesuffix(".py")
    binary = sys.argv[1]
    wm = sys.argv[3] if sys.argv[2:3] == ["--desktop"] else "openbox"

    def on_a_desktop():
        with Desktop(wm=wm) as desktop:
            test(desktop, binary, *args)

    sys.exit(report(f"{name} on {wm}", on_a_desktop))


class Story:
    """One run of the program, checked state by state. It also holds the screen reader's
    promise that each picture has its own description, the same each time it is shown."""

    def __init__(self, desktop, binary, **options):
        self.desktop = desktop
        self.game = Game(desktop, binary, **options)
        self.descriptions = {}

    def __enter__(self):
        return self

    def __exit__(self, kind, *exc):
        # A passing test ends as a player ends, so that a crash or, under the sanitizers, a
        # leak at the exit fails it; a failing one is killed where it stands.
        try:
            if kind is None and self.game.process.poll() is None:
                self.close_window()
        finally:
            self.game.remove()

    def close_window(self):
        """Closes whatever boxes are open with their OK, then the window as the desktop lets a
        player close it; the program must end with exit code 0."""
        for box in self.game.boxes():
            self.game.box(box.name).press_ok()
        window = self.game.window
        if self.desktop.wm.close_box is not None:
            # The shortcut goes to the active window: a player would click on it first.
            self.desktop.activate(window)
            wait_for(lambda: self.desktop.active_window() == window.id, ROOM,
                     f"{self.desktop.wm.name} to activate the window before closing it")
        self.desktop.close_as_a_player(window)
        self.finished()

    def button(self, number):
        return self.game.parts()["buttons"][number - 1]

    def press(self, number):
        self.game.click(self.button(number))

    def expect(self, state=None, timeout=ROOM, **overrides):
        expected = dict(STATES[state] if state is not None else {}, boxes=())
        expected.update(overrides)
        what = f"the window in state {state}" if state is not None else "the window"
        seen = self.game.expect(timeout=timeout, what=what, **expected)
        self._check_description(seen)
        return seen

    def _check_description(self, seen):
        picture, description = seen["picture"], seen["description"]
        if picture is None:
            return
        if picture == 0:
            assert description == "", f"no picture, yet described as {description!r}"
            return
        assert description, f"picture {picture} is shown without a description"
        known = self.descriptions.setdefault(picture, description)
        assert known == description, \
            f"picture {picture} was described as {known!r}, now as {description!r}"
        others = [number for number, text in self.descriptions.items()
                  if text == description and number != picture]
        assert not others, f"pictures {picture} and {others} share the description {description!r}"

    def presses(self, number, count):
        """Clicks a button `count` times without waiting in between, then makes sure that
        every click was handled."""
        for _ in range(count):
            self.press(number)
        self.barrier()

    def notice(self, text, icon=None, title=None):
        """Waits for a box, checks it and returns it, still open."""
        box = self.game.box(title or self.game.title)
        assert box.text == text, f"the box says {box.text!r}, expected {text!r}"
        assert [button.name for button in box.buttons] == ["OK"], \
            f"the box's buttons are {[button.name for button in box.buttons]}"
        assert box.icon_colour() == icon, f"the box's icon is {box.icon_colour()}, expected {icon}"
        return box

    def call(self):
        self.press(3)
        return self.expect(1)

    def finished(self):
        """The program has ended of itself with exit code 0."""
        code = self.game.wait_closed()
        assert code == 0, f"exit code {code}"

    def quit_menu(self):
        self.game.menu(QUIT_ITEM)

    def barrier(self):
        """Makes sure that earlier clicks were handled: the credits box opens only after
        them, as Qt handles input in order. A key won't do: the window manager holds each
        click until it has seen it, and lets keys pass meanwhile."""
        self.game.menu(CREDITS_ITEM)
        self.game.box(CREDITS_TITLE).press_ok()
