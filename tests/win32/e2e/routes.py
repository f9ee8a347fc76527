"""The routes table, tests/data/routes.tsv, played on the Windows program in a real window
under Wine: each row a fresh game that follows its route, then shows what the row says.
    routes.py WINE_DIR PROGRAM INSPECTOR (--sampled | --unsampled | ROW...)
--sampled plays the rows whose checks watch the picture move, the sampler timing the screen;
--unsampled the others, and then two games whose first draws must differ. Rows named are
played whatever their checks; draws-differ among them names the two games."""

import os
import shutil
import subprocess
import sys
import tempfile

from winharness import BUTTON1, BUTTON2, BUTTON3, IMAGE1, Inspector, WineDesktop, WinGame
import tables
from game import WHITE, picture_file, picture_number, run_script, step
from processes import wait_for

SAMPLER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "edge_sampler.py")
BUTTONS = (BUTTON1, BUTTON2, BUTTON3)
INPUTS = ("1", "2", "3", "quit", "credits", "ok")
# The checks this driver can't make, such as the counters, which live inside the program.
SKIPPED = set()


TEXTS = tables.texts()
LAYOUT = tables.layout()
ROWS = tables.routes()


def one(name):
    (text,) = TEXTS[name]
    return text


def flat(text):
    """A box's text without the line breaks its wrapping put in."""
    return text.replace("\r", "").replace("\n", "")


class Driver:
    """The verbs a route is made of, on one game under Wine."""

    def __init__(self, desktop, game):
        self.desktop = desktop
        self.game = game
        self.queued = 0  # presses since the last barrier
        self.hidden = os.path.join(game.scratch, "hidden")
        os.makedirs(self.hidden)

    def press(self, button, times=1):
        state = self.game.state()
        rect = self.game.control(BUTTONS[button - 1], state)["rect"]
        for _ in range(times):
            self.game.click_rect(rect)
        self.queued += times
        if times == 1:
            self.barrier(box_allowed=True)

    def barrier(self, box_allowed=False):
        # A queued touch holds the window for its shake's pauses and more.
        self.game.barrier(patience=5 + 0.5 * self.queued)
        self.queued = 0
        if not box_allowed:
            boxes = self.game.snapshot()["boxes"]
            assert not boxes, f"a box is open at the barrier: {boxes}"

    def menu(self, item):
        # By keys: each step before ended on a barrier, so no click is held that a key could
        # overtake; and a click on the item a barrier pressed last would be ignored.
        self.game.menu({"quit": 0, "credits": 1}[item])
        try:
            self.barrier(box_allowed=True)
        except AssertionError as error:
            # The quit item may close the window while the barrier looks at its menu bar.
            try:
                wait_for(lambda: self.game.state()["window"] is None, 5, "the window to close")
            except AssertionError:
                raise error from None

    def ok(self):
        state = self.game.state()
        boxes = [box for box in state["boxes"] if box["active"]]
        assert boxes, "no box to close"
        box = boxes[0]
        closed = (box["title"], self.game.box_text(box))
        buttons = [c for c in box["controls"] if c["class"].lower() == "button"]
        assert [b["text"] for b in buttons] == ["OK"], buttons
        # Enter presses the box's one button. A click could come before the window manager
        # has placed the new box, and miss it; the step before ended on a barrier, so no
        # click is held that the key could overtake.
        self.game.wait_active_box(box["title"])
        self.desktop.key("Return")
        wait_for(lambda: all((b["title"], self.game.box_text(b)) != closed
                             for b in self.game.state()["boxes"]), 10, "the box to close")
        self.barrier(box_allowed=True)

    def missing(self, numbers, missing=True):
        for number in numbers:
            name = picture_file(number)
            there, away = os.path.join(self.game.files, name), os.path.join(self.hidden, name)
            if missing:
                if os.path.exists(there):
                    os.rename(there, away)
            elif os.path.exists(away):
                os.rename(away, there)

    def do(self, part):
        if part in ("1", "2", "3"):
            self.press(int(part))
        elif "x" in part and part.split("x")[0] in ("1", "2", "3"):
            button, times = part.split("x")
            self.press(int(button), int(times))
        elif part == "barrier":
            self.barrier()
        elif part in ("quit", "credits"):
            self.menu(part)
        elif part == "ok":
            self.ok()
        elif part.startswith(("missing:", "mend:")):
            kind, numbers = part.split(":")
            self.missing([int(n) for n in numbers.split(",")], missing=kind == "missing")
        else:
            raise AssertionError(f"the route's step {part!r} means nothing to this driver")

    def expect(self, row, before):
        """What the row says shows once its route is done."""
        game = self.game
        box = row["box"]
        if box == "closed":
            code = game.wait_closed()
            assert code == 0, f"exit code {code}"
            return
        expected = {}
        if row["line"] != "*":
            expected["line"] = {text for name in row["line"].split("|")
                                for text in ([before["line"]] if name == "~" else TEXTS[name])}
        if row["buttons"] != "*":
            expected["buttons"] = tuple(None if name == "-" else one(name)
                                        for name in row["buttons"].split())
        if row["picture"] != "*":
            expected["picture"] = {before["picture"] if p == "~" else 0 if p == "none" else int(p)
                                   for p in row["picture"].split("|")}
        if box == "-":
            expected["boxes"] = ()
        game.expect(what="the window at the route's end", **expected)
        if box.startswith("notice:"):
            shown = game.box(one("app_title"))
            assert flat(game.box_text(shown)) == flat(one(box.split(":")[1])), shown
            assert not icons(shown), "the notice shows an icon"
        elif box == "credits":
            shown = game.box(one("credits_title"))
            assert flat(game.box_text(shown)) == flat(one("credits")), shown
            assert icons(shown), "the credits show no icon"
        elif box.startswith("error:"):
            shown = game.box(one("app_title"))
            text = game.box_text(shown)
            paths = ["Z:" + os.path.join(game.files, picture_file(int(n))).replace("/", "\\")
                     for n in box.split(":")[1].split("|")]
            assert any(f'"{path}"' in text for path in paths), \
                f"the error box names none of {paths}: {text!r}"
        elif box != "-":
            raise AssertionError(f"the box {box!r} means nothing to this driver")

    def close(self):
        """Ends the game as a player would: each box closed by its OK, then Alt+F4."""
        game = self.game
        if game.process.poll() is None:
            for _ in range(5):
                if not game.state()["boxes"]:
                    break
                self.ok()
            game.wait_no_box()
            self.desktop.key("alt+F4")
        code = game.wait_closed()
        assert code == 0, f"exit code {code}"


def icons(box):
    return [c for c in box["controls"] if c["class"].lower() == "static" and not c["text"]]


class Sampler:
    """The picture row's first inked pixel on the screen, through one input: where it went,
    and the colour it showed there."""

    def __init__(self, desktop, game):
        state = game.state()
        x, y, width, height = game.control(IMAGE1, state)["rect"]
        self.desktop = desktop
        self.left = state["window"]["client"][0]
        self.row = y + height // 2
        self.process = subprocess.Popen(
            [sys.executable, SAMPLER, desktop.name, str(self.left), str(self.row), "60"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline().split()
        assert self.process.stdout.readline().strip() == "ready"
        self.at_rest = int(first[0])

    def rested(self):
        (row,) = self.desktop.grab(self.left, self.row, 60, 1)
        inked = [x for x, colour in enumerate(row) if colour != WHITE]
        return inked[:1] == [self.at_rest]

    def places(self):
        """Where the edge went, with the picture seen there, once the sampler has ended; fails
        apart from any verdict on the program when the samples came too far apart to see a
        place held for a pause."""
        # The shake's last move is drawn by the window's next painting, which may come after
        # the handler, behind a box it opened.
        wait_for(self.rested, 10, "the picture to be drawn back at its place")
        self.process.stdin.write("stop\n")
        self.process.stdin.close()
        places, gap = [], None
        for line in self.process.stdout:
            fields = line.split()
            if fields[0] == "gap":
                gap = float(fields[1])
            else:
                colour = tuple(int(v) for v in fields[1:]) or None
                places.append((int(fields[0]), colour and picture_number(colour)))
        self.process.wait()
        if gap is None or gap >= LAYOUT["shake_pause_ms"][0]:
            raise AssertionError(f"the machine was too slow to measure: {gap} ms between samples")
        # A new picture at the same place is no move.
        edge = self.at_rest
        moves = []
        for place, shown in places:
            if place != edge:
                moves.append((place, shown))
                edge = place
        return moves


def play(desktop, program, inspector, name):
    row = ROWS[name]
    steps = tables.route_steps(name, ROWS)
    checks = row["also"].split() if row["also"] != "-" else []
    last_input = max((i for i, part in enumerate(steps)
                      if part in INPUTS or part.split("x")[0] in ("1", "2", "3")), default=None)
    with WinGame(desktop, program, inspector) as game:
        driver = Driver(desktop, game)
        before = game.snapshot()
        sampler = None
        for i, part in enumerate(steps):
            if i == last_input:
                before = game.expect(picture=lambda p: p is not None, what="a picture or none")
                if "nofetch" in checks:
                    # A read would fail and say so in a box.
                    driver.missing(range(1, 11))
                if any(c == "still" or c.startswith("shaken:") for c in checks):
                    sampler = Sampler(desktop, game)
            driver.do(part)
        places = sampler.places() if sampler else None
        driver.expect(row, before)
        for check in checks:
            if check == "still":
                assert places == [], f"the picture moved to {places}"
            elif check.startswith("shaken:"):
                # Back at its place it may show a picture loaded after the shake.
                wanted = int(check.split(":")[1])
                assert [edge for edge, _ in places] == LAYOUT["shake"] and all(
                    shown == wanted for _, shown in places[:-1]), \
                    f"the picture's edge and picture went {places}, not picture {wanted} " \
                    f"through {LAYOUT['shake']}"
            elif check == "nofetch":
                driver.missing(range(1, 11), missing=False)
            elif check == "3closes":
                game.click(BUTTON3)
                code = game.wait_closed()
                assert code == 0, f"exit code {code}"
            else:
                SKIPPED.add(check.split(":")[0])
        if row["box"] != "closed":
            driver.close()


def sampled(name):
    return any(check == "still" or check.startswith("shaken:")
               for check in ROWS[name]["also"].split())


def first_draws(desktop, program, inspector):
    """One game's first 20 draws as they show: the call's two, then nine talks' two each,
    read as the line and the picture's description once each press was handled."""
    with WinGame(desktop, program, inspector) as game:
        driver = Driver(desktop, game)
        shown = []
        for button in (3,) + (1,) * 9:
            driver.press(button)
            seen = game.snapshot()
            shown.append((seen["line"], seen["description"]))
        driver.close()
    return shown


def draws_differ(desktop, program, inspector):
    step("two games: the random source is seeded anew, so their first 20 draws differ")
    first, second = (first_draws(desktop, program, inspector) for _ in range(2))
    # Both read the same way: a game that shows no talk at all would not tell them apart.
    assert first[0][0] in TEXTS["calls"] and first[1][0] in TEXTS["talk_lines"], first
    assert first != second, f"both games showed {first}"


def main(wine_dir, program, inspector, *names):
    extra = []
    if names in (("--sampled",), ("--unsampled",)):
        want = names == ("--sampled",)
        names = tuple(name for name in ROWS if sampled(name) == want)
        extra = [] if want else [draws_differ]
    elif "draws-differ" in names:
        names = tuple(name for name in names if name != "draws-differ")
        extra = [draws_differ]
    failed = []
    with WineDesktop(wine_dir) as desktop:
        desktop.settle_registry()
        keeper = Inspector(desktop, inspector)
        try:
            for name in names:
                step(f"route {name}: {' '.join(tables.route_steps(name, ROWS)) or '(none)'}")
                try:
                    play(desktop, program, keeper, name)
                except AssertionError as error:
                    print(f"   FAILED {name}: {error}", flush=True)
                    failed.append(name)
            for check in extra:
                try:
                    check(desktop, program, keeper)
                except AssertionError as error:
                    print(f"   FAILED {check.__name__}: {error}", flush=True)
                    failed.append(check.__name__)
        finally:
            keeper.close()
    print(f"   checks skipped, which the window doesn't show: {' '.join(sorted(SKIPPED))}")
    assert not failed, f"these failed: {' '.join(failed)}"


if __name__ == "__main__":
    run_script(main)
