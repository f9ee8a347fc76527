"""The routes table, tests/data/routes.tsv, played on the Windows program in a real window
under Wine: its rows walked by family as route_rows.py deals them, each game a fresh program,
each row checked at its own end.
    routes.py WINE_DIR PROGRAM INSPECTOR (--sampled | --unsampled | ROW...)
--sampled plays the rows whose checks watch the picture move, the sampler timing the screen;
--unsampled every row but those checks, and then two games whose first draws must differ.
Rows named are played whatever their checks, each in a game of its own; draws-differ among
them names the two games."""

import os
import subprocess
import sys
import threading

from winharness import BUTTON1, BUTTON2, BUTTON3, IMAGE1, Inspector, WineDesktop, WinGame
import route_rows
import tables
from game import WHITE, picture_file, picture_number, run_script, step
from processes import ROOM, wait_for
from timing import TOO_SLOW, TooSlowToMeasure

SAMPLER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "edge_sampler.py")
BUTTONS = (BUTTON1, BUTTON2, BUTTON3)
# The checks this driver can't make, such as the counters, which live inside the program.
SKIPPED = set()

TEXTS = tables.texts()
LAYOUT = tables.layout()
ROWS = route_rows.ROWS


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
        self.game.menu({"quit_item": 0, "credits_item": 1}[item])
        try:
            self.barrier(box_allowed=True)
        except AssertionError as error:
            # The quit item may close the window while the barrier looks at its menu bar.
            try:
                wait_for(lambda: self.game.state()["window"] is None, ROOM,
                         "the window to close")
            except AssertionError:
                raise error from None

    def ok(self):
        # The barrier that ended the step before sees a box from the moment it opens, which
        # may be before Wine makes it active.
        box = wait_for(lambda: [box for box in self.game.state()["boxes"] if box["active"]],
                       ROOM, "an active box to close with OK")[0]
        closed = (box["title"], self.game.box_text(box))
        buttons = [c for c in box["controls"] if c["class"].lower() == "button"]
        assert [b["text"] for b in buttons] == ["OK"], buttons
        # Enter presses the box's one button. A click could come before the window manager
        # has placed the new box, and miss it; the step before ended on a barrier, so no
        # click is held that the key could overtake.
        self.game.wait_active_box(box["title"])
        self.desktop.key("Return")
        wait_for(lambda: all((b["title"], self.game.box_text(b)) != closed
                             for b in self.game.state()["boxes"]), ROOM, "the box to close")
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

    def do(self, step):
        if step.verb == "press":
            self.press(step.button, step.times)
        elif step.verb == "barrier":
            self.barrier()
        elif step.verb == "menu":
            self.menu(step.item)
        elif step.verb == "ok":
            self.ok()
        else:
            self.missing(step.pictures, missing=step.verb == "missing")

    def expect(self, want):
        """What the row expects once its steps are done: the window, and the one box open as
        the row names it, with its title, its text, its icon and one button, OK."""
        game = self.game
        if want.closed:
            code = game.wait_closed()
            assert code == 0, f"exit code {code}"
            return
        shown = dict(line=want.line, buttons=want.buttons, picture=want.picture,
                     boxes=(want.box.title,) if want.box else ())
        game.expect(what="the window at the route's end",
                    **{part: value for part, value in shown.items() if value is not None})
        if want.box is None:
            return
        box = game.box(want.box.title)
        text = game.box_text(box)
        buttons = [c["text"] for c in box["controls"] if c["class"].lower() == "button"]
        assert buttons == ["OK"], f"the box's buttons are {buttons}"
        assert bool(icons(box)) == (want.box.icon is not None), \
            f"the box {'shows no' if want.box.icon else 'shows an'} icon: {box}"
        if want.box.text is not None:
            assert flat(text) == flat(want.box.text), f"the box says {text!r}"
        else:
            paths = ["Z:" + os.path.join(game.files, picture_file(n)).replace("/", "\\")
                     for n in want.box.files]
            assert any(f'"{path}"' in text for path in paths), \
                f"the error box names none of {paths}: {text!r}"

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
        self.lines = []
        self.reader = threading.Thread(target=lambda: self.lines.extend(self.process.stdout),
                                       daemon=True)
        self.reader.start()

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
        wait_for(self.rested, ROOM, "the picture to be drawn back at its place")
        # Then until the sampler too has seen it back, where it saw it move: it samples on
        # its own, and may be a sample behind the screen.
        wait_for(lambda: not self.lines or self.lines[-1].split()[0] == str(self.at_rest),
                 ROOM, lambda: f"the sampler to see the picture back home: {self.lines}")
        self.process.stdin.write("stop\n")
        self.process.stdin.close()
        self.reader.join(ROOM)
        places, gap = [], None
        for line in self.lines:
            fields = line.split()
            if fields[0] == "gap":
                gap = float(fields[1])
            else:
                colour = tuple(int(v) for v in fields[1:]) or None
                places.append((int(fields[0]), colour and picture_number(colour)))
        self.process.wait()
        if gap is None or gap >= LAYOUT["shake_pause_ms"][0]:
            raise TooSlowToMeasure(f"{TOO_SLOW}: {gap} ms between samples")
        # A new picture at the same place is no move.
        edge = self.at_rest
        moves = []
        for place, shown in places:
            if place != edge:
                moves.append((place, shown))
                edge = place
        return moves


class Play:
    """One game of the walk (route_rows.play): the rows' steps followed in one program under
    Wine, each row checked at its own end."""

    def __init__(self, desktop, program, inspector):
        self.desktop, self.program, self.inspector = desktop, program, inspector
        self.sampler = None
        self.hidden = []  # the pictures taken away so that the last input can't read them

    def __enter__(self):
        self.game = WinGame(self.desktop, self.program, self.inspector).__enter__()
        self.driver = Driver(self.desktop, self.game)
        self.before = self.game.snapshot()
        return self

    def __exit__(self, kind, *exc):
        try:
            if self.sampler is not None:
                self.sampler.process.kill()
                self.sampler.process.wait()
            if kind is None:
                # A passing game ends as a player ends it.
                self.driver.close()
        finally:
            self.game.__exit__(kind, *exc)

    def follow(self, steps, also):
        game = self.game
        last = max((i for i, part in enumerate(steps) if part.is_input), default=None)
        for i, part in enumerate(steps):
            if i == last:
                self.before = game.expect(picture=lambda p: p is not None,
                                          what="a picture or none")
                if "nofetch" in also:
                    # A read would fail and say so in a box.
                    self.hidden = [n for n in range(1, 11)
                                   if os.path.exists(os.path.join(game.files, picture_file(n)))]
                    self.driver.missing(self.hidden)
                if any(check.split(":")[0] in route_rows.HELD for check in also):
                    self.sampler = Sampler(self.desktop, game)
            self.driver.do(part)

    def check(self, name, expected_for):
        want = expected_for(self.before)
        sampler, self.sampler = self.sampler, None
        places = sampler.places() if sampler else None
        self.driver.expect(want)
        for check in want.also:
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
                self.driver.missing(self.hidden, missing=False)
                self.hidden = []
            elif check != "3closes":
                SKIPPED.add(check.split(":")[0])
        if "3closes" in want.also:
            self.game.click(BUTTON3)
            code = self.game.wait_closed()
            assert code == 0, f"exit code {code}"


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
    extra, also = [], None
    if names in (("--sampled",), ("--unsampled",)):
        sampled = names == ("--sampled",)
        if sampled:
            games = route_rows.walk([name for name in ROWS if route_rows.held(name)])
        else:
            games, also, extra = route_rows.walk(), route_rows.untimed, [draws_differ]
    else:
        if "draws-differ" in names:
            names = tuple(name for name in names if name != "draws-differ")
            extra = [draws_differ]
        games = route_rows.each(names)
    checked = sum(visit.checked for game in games for visit in game)
    print(f"{checked} rows in {len(games)} games of {sum(map(route_rows.presses, games))} "
          "presses", flush=True)
    failed = []
    with WineDesktop(wine_dir) as desktop:
        desktop.settle_registry()
        keeper = Inspector(desktop, inspector)
        try:
            def start(name):
                step(f"route {name}: "
                     f"{' '.join(map(str, route_rows.route(name))) or '(none)'}")
                return Play(desktop, program, keeper)

            for name, error in route_rows.play(games, start, also, again=(TooSlowToMeasure,)):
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
