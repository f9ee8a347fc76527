"""The table of routes (tests/data/routes.tsv) under openbox: its rows walked by family, as
route_rows.py deals them, each game a fresh program whose steps are given as a player gives
them, through the pointer; each row checked at its own end through the accessibility tree and
the screen. With --part K/N only the Kth of N parts of the walk, so that the table can run on
several desktops at once; with --held the rows that hold the picture's moves to the shake's
pauses, timed, and only there."""

import os
import shutil
import sys

import route_rows
import tables
from harness import ROOM, Desktop, MessageBox, picture_file, report, step, wait_for
from shake import ScreenEdge, Window, collapse
from story import CREDITS_TITLE, TEXTS, Story
from timing import TOO_SLOW, TooSlowToMeasure

LAYOUT = tables.layout()
ROUTES = route_rows.ROWS
# Checks of the table that this platform can't observe, and why.
UNSEEN = {
    "counts": "the counters aren't shown anywhere",
}


class Driver:
    """The verbs a route is made of, on one Story: press, barrier, menu and ok, and the
    files a route takes away; `before` is what showed before the last input."""

    def __init__(self, story):
        self.story, self.game = story, story.game
        self.before = None
        self.kept = {}
        self.ok_key = None  # a key that closes a box instead of a click on its OK

    def ended(self):
        return self.game.process.poll() is not None

    def _input(self):
        self.before = self.game.snapshot()

    def press(self, button, times=1):
        self._input()
        for _ in range(times):
            self.story.press(button)
        if times == 1:
            self.settle()

    def menu(self, item):
        self._input()
        self.game.menu(TEXTS[item][0])
        if item == "credits_item":
            self.game.box(CREDITS_TITLE)
        else:
            self.settle()

    def ok(self):
        self._input()
        boxes = self.game.boxes()
        assert boxes, "no box is open to close with OK"
        box = self.game.box(boxes[0].name)
        # By its text too: the handler may go on to open another box with the same title.
        shown = (box.title, box.text)
        if self.ok_key:
            # The box is active, and its OK the default button.
            self.story.desktop.key(self.ok_key)
        else:
            self.game.click(box.buttons[0])
        wait_for(lambda: shown not in [(other.title, other.text) for other in
                                       map(lambda found: MessageBox(self.game, found),
                                           self.game.boxes())],
                 ROOM, f"the box {box.title!r} saying {box.text!r} to close")
        # The handler that opened the box goes on, and may open another.
        self.settle()

    def barrier(self):
        boxes = [box.name for box in self.game.boxes()]
        assert not boxes, f"a box is open at the barrier: {boxes}"
        self.story.barrier()

    def settle(self):
        """Waits until the last input's handler has ended, opened a box or closed the
        window. The credits open only once it has ended; a box it opened first takes the
        click on the menu from the window behind it."""
        if self.ended() or self.game.boxes():
            return
        if self.game.frame() is None:
            # The window is gone: the input closed it, and the program is ending.
            wait_for(self.ended, ROOM, "the program to end, its window gone")
            return
        try:
            self.game.menu(TEXTS["credits_item"][0])
        except Exception:
            if self.game.frame() is not None:
                raise
            wait_for(self.ended, ROOM, "the program to end, its window gone")
            return

        def settled():
            if self.ended():
                return "ended"
            titles = [box.name for box in self.game.boxes()]
            if CREDITS_TITLE in titles:
                return "credits"
            return "box" if titles else None

        if wait_for(settled, ROOM, "the last input to be handled") == "credits":
            self.game.box(CREDITS_TITLE).press_ok()

    def take_away(self, numbers):
        for number in numbers:
            path = os.path.join(self.game.files, picture_file(number))
            self.kept[number] = path + ".kept"
            shutil.move(path, self.kept[number])

    def give_back(self, numbers):
        for number in numbers:
            shutil.move(self.kept.pop(number), os.path.join(self.game.files, picture_file(number)))

    def do(self, step):
        if step.verb == "press":
            self.press(step.button, step.times)
        elif step.verb == "barrier":
            self.barrier()
        elif step.verb == "menu":
            self.menu(step.item)
        elif step.verb == "ok":
            self.ok()
        elif step.verb == "missing":
            self.take_away(step.pictures)
        else:
            self.give_back(step.pictures)


# A box's icon as its colour on the screen.
ICONS = {None: None, "information": "blue", "error": "red"}


def check_box(driver, box):
    """The one box open, as the row expects it: its title, text, icon and one button, OK.
    Gives the titles of the boxes expected open."""
    story, game = driver.story, driver.game
    if box is None:
        return ()
    if box.text is not None:
        # The box's labels as the accessibility tree reads them: a break is a line feed.
        story.notice(box.text.replace("\r", "\n"), icon=ICONS[box.icon], title=box.title)
        return (box.title,)
    shown = game.box(box.title)
    assert shown.icon_colour() == ICONS[box.icon], f"the error box's icon is {shown.icon_colour()}"
    assert [button.name for button in shown.buttons] == ["OK"], \
        f"the error box's buttons are {[button.name for button in shown.buttons]}"
    files = [os.path.join(os.path.realpath(game.files), picture_file(number))
             for number in box.files]
    assert any(f'"{path}"' in shown.text for path in files), \
        f"the error box says {shown.text!r}, naming none of {files}"
    return (box.title,)


def check_moves(edge, checks):
    """From the picture's left edge on the screen since the last press: still, or shaken
    through the shake's places."""
    # A drawing read only after the next one showed for less than that gap: where the gap is
    # shorter than a pause it was no step of a shake, only a burst of other drawings.
    pause = LAYOUT["shake_pause_ms"][0]
    states = edge.states
    for (stamp, place), (following, _) in zip(states, states[1:] + [(None, None)]):
        if place is None and (following is None or (following - stamp) % 2 ** 32 >= pause):
            raise TooSlowToMeasure(f"{TOO_SLOW}: the screen sampler fell behind a drawing "
                                   f"that lasted: {states}")
    shown = collapse([place for _, place in states if place is not None])
    if "still" in checks:
        assert shown == [32], f"the last press moved the picture: its edge showed {shown}"
    if any(check.startswith("shaken:") for check in checks):
        want = [32] + LAYOUT["shake"]
        assert shown == want, f"the last press's shake showed the edge at {shown}, not {want}"


class Play:
    """One game of the walk (route_rows.play): the rows' steps followed in one program, each
    row checked at its own end."""

    def __init__(self, desktop, binary):
        self.desktop, self.binary = desktop, binary
        self.edge = None
        self.hidden = []  # the pictures taken away so that the last input can't read them

    def __enter__(self):
        self.story = Story(self.desktop, self.binary).__enter__()
        try:
            self.driver = Driver(self.story)
            self.driver.before = self.story.game.snapshot()
        except BaseException as error:
            self.story.__exit__(type(error), error, error.__traceback__)
            raise
        return self

    def __exit__(self, *exc):
        try:
            if self.edge is not None:
                self.edge.close()
            self.driver.give_back(list(self.driver.kept))
        finally:
            self.story.__exit__(*exc)

    def follow(self, steps, also):
        watch = any(check.split(":")[0] in route_rows.HELD for check in also)
        last = max((i for i, part in enumerate(steps) if part.is_input), default=None)
        for i, part in enumerate(steps):
            if i == last:
                if watch:
                    # Near the picture's top, above any box at the screen's centre.
                    self.edge = ScreenEdge(Window(self.desktop, self.story.game, managed=True),
                                           row=12)
                if "nofetch" in also:
                    # A read would fail, and say so in a box.
                    self.hidden = [n for n in range(1, 11) if n not in self.driver.kept]
                    self.driver.take_away(self.hidden)
            self.driver.do(part)

    def check(self, name, expected_for):
        story, driver = self.story, self.driver
        want = expected_for(driver.before)
        if want.closed:
            story.finished()
            return
        boxes = check_box(driver, want.box)
        shown = dict(line=want.line, buttons=want.buttons, picture=want.picture)
        if want.focused is not None:
            shown["focused"] = want.focused or None
        story.expect(boxes=boxes, **{part: value for part, value in shown.items()
                                     if value is not None})
        if self.edge is not None:
            edge, self.edge = self.edge, None
            edge.close()
            check_moves(edge, want.also)
        if self.hidden:
            driver.give_back(self.hidden)
            self.hidden = []
        if "3closes" in want.also:
            story.press(3)
            story.finished()


def main(binary, *options):
    """BINARY [--part K/N | --held | NAME...]: every row, the games of the walk dealt into N
    parts; the rows that hold the picture's moves to the shake's pauses, timed; or the rows
    named, each in a game of its own."""
    also = route_rows.untimed
    if options[:1] == ("--part",):
        first, every = (int(value) for value in options[1].split("/"))
        games = route_rows.parts(route_rows.walk(), every)[first - 1]
    elif options == ("--held",):
        games, also = route_rows.walk([name for name in ROUTES if route_rows.held(name)]), None
    else:
        games, also = route_rows.each(options or ROUTES), None
    names = [visit.name for game in games for visit in game if visit.checked]
    print(f"{len(names)} rows in {len(games)} games of {sum(map(route_rows.presses, games))} "
          "presses", flush=True)
    with Desktop() as desktop:
        def start(name):
            step(f"{name}: {' '.join(map(str, route_rows.route(name))) or '(none)'}")
            return Play(desktop, binary)

        failed = route_rows.play(games, start, also, again=(TooSlowToMeasure,))
    for name, error in failed:
        print(f"FAILED route {name}: {error}", flush=True)
    for check, why in UNSEEN.items():
        if any(check in ROUTES[name]["also"] for name in names):
            print(f"skip: {check}, where a row asks for it: {why}")
    assert not failed, f"{len(failed)} of {len(names)} routes failed: " \
        f"{', '.join(name for name, _ in failed)}"
    print(f"{len(names)} routes passed")


if __name__ == "__main__":
    sys.exit(report(" ".join(["routes"] + sys.argv[2:]), main, *sys.argv[1:]))
