"""Every route of the table of routes (tests/data/routes.tsv), each in a fresh program under
openbox: its steps given as a player gives them, through the pointer, then what shows read
through the accessibility tree and the screen. With --part K/N, only every Nth row from the
Kth, so that the table can run on several desktops at once."""

import os
import shutil
import sys

import tables
from harness import ROOM, Desktop, MessageBox, picture_file, report, step, wait_for
from shake import ScreenEdge, Window, collapse
from story import CREDITS, CREDITS_TITLE, TEXTS, Story
from timing import TOO_SLOW, TooSlowToMeasure, measured

LAYOUT = tables.layout()
ROUTES = tables.routes()
# Checks of the table that this platform can't observe, and why.
UNSEEN = {
    "nofetch": "the program's reads of its picture files aren't seen from outside",
    "counts": "the counters aren't shown anywhere",
}


def is_press(part):
    return part in ("1", "2", "3") or "x" in part


class Driver:
    """The verbs a route is made of, on one Story: press, barrier, menu and ok, and the
    files a route takes away; `before` is what showed before the last input."""

    def __init__(self, story):
        self.story, self.game = story, story.game
        self.before = None
        self.kept = {}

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

    def follow(self, part):
        if part in ("1", "2", "3"):
            self.press(int(part))
        elif "x" in part:
            button, times = part.split("x")
            self.press(int(button), int(times))
        elif part == "barrier":
            self.barrier()
        elif part == "quit":
            self.menu("quit_item")
        elif part == "credits":
            self.menu("credits_item")
        elif part == "ok":
            self.ok()
        elif part.startswith("missing:"):
            self.take_away(int(number) for number in part[8:].split(","))
        elif part.startswith("mend:"):
            self.give_back(int(number) for number in part[5:].split(","))
        else:
            raise AssertionError(f"routes.tsv: no such step {part!r}")


def lines(names, before):
    found = set()
    for name in names.split("|"):
        found.update([before["line"]] if name == "~" else TEXTS[name])
    return found


def pictures(names, before):
    if names == "none":
        return 0
    return {before["picture"] if name == "~" else int(name) for name in names.split("|")}


def check_box(driver, box):
    story, game = driver.story, driver.game
    if box == "credits":
        story.notice(CREDITS, icon="blue", title=CREDITS_TITLE)
        return (CREDITS_TITLE,)
    if box.startswith("notice:"):
        story.notice(TEXTS[box[7:]][0])
        return (game.title,)
    if box.startswith("error:"):
        shown = game.box(game.title)
        assert shown.icon_colour() == "red", f"the error box's icon is {shown.icon_colour()}"
        files = [os.path.join(os.path.realpath(game.files), picture_file(int(number)))
                 for number in box[6:].split("|")]
        assert any(f'"{path}"' in shown.text for path in files), \
            f"the error box says {shown.text!r}, naming none of {files}"
        return (game.title,)
    assert box == "-", f"routes.tsv: no such box {box!r}"
    return ()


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


def run_row(desktop, binary, name):
    row = ROUTES[name]
    steps = tables.route_steps(name, ROUTES)
    checks = [] if row["also"] == "-" else row["also"].split()
    watch = any(check == "still" or check.startswith("shaken:") for check in checks)
    last_press = max((i for i, part in enumerate(steps) if is_press(part)), default=None)
    edge = None
    with Story(desktop, binary) as story:
        driver = Driver(story)
        driver.before = story.game.snapshot()
        try:
            for number, part in enumerate(steps):
                if watch and number == last_press:
                    # Near the picture's top, above any box at the screen's centre.
                    edge = ScreenEdge(Window(desktop, story.game, managed=True), row=12)
                driver.follow(part)
            if row["box"] == "closed":
                story.finished()
                return
            boxes = check_box(driver, row["box"])
            buttons = tuple(None if caption == "-" else TEXTS[caption][0]
                            for caption in row["buttons"].split())
            story.expect(line=lines(row["line"], driver.before), buttons=buttons,
                         picture=pictures(row["picture"], driver.before), boxes=boxes)
            if edge is not None:
                edge.close()
                check_moves(edge, checks)
                edge = None
            if "3closes" in checks:
                story.press(3)
                story.finished()
        finally:
            if edge is not None:
                edge.close()
            driver.give_back(list(driver.kept))


def run_row_measured(desktop, binary, name):
    """A row whose sampler fell behind the screen says nothing of the program: it runs
    again before it fails saying so."""
    return measured(lambda: run_row(desktop, binary, name))


def main(binary, *options):
    """BINARY [--part K/N | NAME...]"""
    names = list(ROUTES)
    if options[:1] == ("--part",):
        first, every = (int(value) for value in options[1].split("/"))
        names = names[first - 1::every]
    elif options:
        names = list(options)
    failed = []
    with Desktop() as desktop:
        for name in names:
            step(f"{name}: {ROUTES[name]['route']}")
            if report(f"route {name}", run_row_measured, desktop, binary, name):
                failed.append(name)
    for check, why in UNSEEN.items():
        if any(check in ROUTES[name]["also"] for name in names):
            print(f"skip: {check}, where a row asks for it: {why}")
    assert not failed, f"{len(failed)} of {len(names)} routes failed: {', '.join(failed)}"
    print(f"{len(names)} routes passed")


if __name__ == "__main__":
    sys.exit(report(" ".join(["routes"] + sys.argv[2:]), main, *sys.argv[1:]))
