"""The table of routes (tests/data/routes.tsv) as the desktop and Wine drivers play it: each
row's steps as verbs, what it expects at its end, and the walk of the table by family, in
which a row goes on in the game of the row its route starts from, as the browser's driver
walks it (tests/web/lib/routes.mjs).

A driver gives a game that can follow a row's steps and check the row against its Expected;
play() starts the games, plays the steps and sees each row checked at its own end."""

import contextlib
import re
from dataclasses import dataclass

import tables

TEXTS = tables.texts()
ROWS = tables.routes()
# Where the focus is at a row's end (tests/data/focus.tsv): the button's number, 0 for none.
FOCUS = {row: 0 if focused == "none" else int(focused)
         for row, focused in tables.rows("focus.tsv", ["row", "focused"], keyed=True)}
# The checks of `also` that hold the picture's moves to the shake's pauses: they are timed, so
# they run with the timing tests, the rest of their rows with the others.
HELD = ("still", "shaken")


@dataclass(frozen=True)
class Step:
    """One step of a route: press (button, times), barrier, menu (item), ok, and missing or
    mend (pictures)."""

    verb: str
    button: int = 0
    times: int = 1
    item: str = ""
    pictures: tuple = ()

    @property
    def is_input(self):
        """The player's inputs: a row's ~ and its checks of `also` look at what showed before
        the last of them."""
        return self.verb in ("press", "menu", "ok")

    def __str__(self):
        if self.verb == "press":
            return str(self.button) if self.times == 1 else f"{self.button}x{self.times}"
        if self.verb == "menu":
            return self.item.removesuffix("_item")
        if self.verb in ("missing", "mend"):
            return f"{self.verb}:{','.join('%02d' % n for n in self.pictures)}"
        return self.verb


def parse(part):
    """A step as the table writes it. A press is one of 1, 2 and 3, or NxK with N one of them
    and K presses; nothing else with an x in it is."""
    if (press := re.fullmatch(r"([123])(?:x([1-9][0-9]*))?", part)):
        return Step("press", int(press[1]), int(press[2] or 1))
    if part in ("barrier", "ok"):
        return Step(part)
    if part in ("quit", "credits"):
        return Step("menu", item=f"{part}_item")
    if (files := re.fullmatch(r"(missing|mend):([0-9]{2}(?:,[0-9]{2})*)", part)):
        return Step(files[1], pictures=tuple(int(n) for n in files[2].split(",")))
    raise AssertionError(f"routes.tsv: no such step {part!r}")


def route(name):
    """The row's whole route from a fresh game, every from:NAME followed first."""
    return [parse(part) for part in tables.route_steps(name, ROWS)]


def own_steps(name):
    """The row's own steps, after the route of the row it starts from."""
    parts = ROWS[name]["route"].split() if ROWS[name]["route"] != "-" else []
    return [parse(part) for part in parts[1 if parent(name) else 0:]]


def parent(name):
    first = ROWS[name]["route"].split()[0]
    return first[5:] if first.startswith("from:") else None


def checks(name):
    also = ROWS[name]["also"]
    return [] if also == "-" else also.split()


def held(name):
    """Whether the row holds its last input's moves to the shake's pauses."""
    return any(check.split(":")[0] in HELD for check in checks(name))


def ends(name):
    return ROWS[name]["box"] == "closed" or "3closes" in checks(name)


@dataclass(frozen=True)
class Box:
    """The one box a row expects open: its title, its text (for an error box, None: it
    names one of `files`), its icon (None, "information" or "error") and its one button, OK."""

    kind: str
    title: str
    text: str = None
    icon: str = None
    files: tuple = ()


@dataclass(frozen=True)
class Expected:
    """What a row expects at its end. closed: the window is gone and the program ended, and
    nothing else is checked. line and picture are sets of alternatives, buttons Button1-3's
    captions (None hidden); any of the three None where the row reads *. box is the one open
    box, None for none. also: the row's further checks. focused: the button with the focus,
    0 for none, None unchecked (tests/data/focus.tsv)."""

    closed: bool
    line: frozenset = None
    buttons: tuple = None
    picture: frozenset = None
    box: Box = None
    also: tuple = ()
    focused: int = None


def box(field):
    """The box a row's `box` column names, None for none (-)."""
    kind, _, what = field.partition(":")
    title = TEXTS["app_title"][0]
    if kind == "notice":
        return Box("notice", title, TEXTS[what][0])
    if kind == "credits":
        return Box("credits", TEXTS["credits_title"][0], TEXTS["credits"][0], "information")
    if kind == "error":
        return Box("error", title, None, "error", tuple(int(n) for n in what.split("|")))
    if field != "-":
        raise AssertionError(f"routes.tsv: no such box {field!r}")
    return None


def expected(name, before, also=None):
    """What row `name` expects, `before` being what showed (line, picture) before its last
    input; `also` its checks of `also`, by default all."""
    row = ROWS[name]
    also = tuple(checks(name) if also is None else also)
    if row["box"] == "closed":
        return Expected(True, also=also)
    line = picture = buttons = None
    if row["line"] != "*":
        line = frozenset(text for name in row["line"].split("|")
                         for text in ([before["line"]] if name == "~" else TEXTS[name]))
    if row["buttons"] != "*":
        buttons = tuple(None if name == "-" else TEXTS[name][0]
                        for name in row["buttons"].split())
    if row["picture"] != "*":
        picture = frozenset(before["picture"] if p == "~" else 0 if p == "none" else int(p)
                            for p in row["picture"].split("|"))
    return Expected(False, line, buttons, picture, box(row["box"]), also, FOCUS.get(name))


def shows(name):
    """What the window shows at the end of a row that needs nothing from before it: buttons,
    line and picture, as Game.expect takes them."""
    want = expected(name, before=None)
    return dict(buttons=want.buttons, line=want.line, picture=want.picture)


def untimed(name):
    """The row's checks of `also` that the untimed walk makes: all but the held ones."""
    return [check for check in checks(name) if check.split(":")[0] not in HELD]


@dataclass(frozen=True)
class Visit:
    """A row in one game of the walk: its own steps where the game goes on from its parent,
    its whole route where the game starts with it; `checked` false for a row played only to
    reach the rows after it."""

    name: str
    steps: tuple
    fresh: bool
    checked: bool = True


def walk(wanted=None):
    """The games that check the rows `wanted` (all by default), in the table's order: each
    row goes on in its parent's game where that game went on to no other row before it and
    didn't end, and otherwise starts a game of its own. Rows that aren't wanted are played
    where a wanted row starts from them."""
    wanted = set(ROWS if wanted is None else wanted)
    children = {}
    for name in ROWS:
        children.setdefault(parent(name), []).append(name)

    def needed(name):
        return name in wanted or any(needed(child) for child in children.get(name, []))

    games = []

    def visit(name, game):
        if game is None:
            game = []
            games.append(game)
            game.append(Visit(name, tuple(route(name)), True, name in wanted))
        else:
            game.append(Visit(name, tuple(own_steps(name)), False, name in wanted))
        go_on = None if ends(name) else game
        for child in children.get(name, []):
            if needed(child):
                visit(child, go_on)
                go_on = None

    for top in children[None]:
        if needed(top):
            visit(top, None)
    return games


def each(names):
    """The rows named, each in a game of its own."""
    for name in names:
        if name not in ROWS:
            raise AssertionError(f"routes.tsv has no row {name!r}")
    return [[Visit(name, tuple(route(name)), True)] for name in names]


def presses(game):
    return sum(step.times for visit in game for step in visit.steps if step.verb == "press")


def parts(games, count):
    """The games dealt into `count` parts of about as many presses each, every part in the
    table's order."""
    dealt = [[] for _ in range(count)]
    for game in sorted(games, key=presses, reverse=True):
        min(dealt, key=lambda part: sum(map(presses, part))).append(game)
    order = {id(game): i for i, game in enumerate(games)}
    return [sorted(part, key=lambda game: order[id(game)]) for part in dealt]


def play(games, start, also=None, again=()):
    """Plays the games: start(name) gives a context manager for a new game, whose value can
    follow(steps, also), `also` being the checks of `also` to be made after the steps (a
    watch on the picture starts before their last input), and check(name, expected_for),
    expected_for(before) giving the row's Expected. `also(name)` picks each row's checks of
    `also` (by default all). A row that fails ends its game, killed; the rows after it start
    games of their own. A row that raised one of `again` (the machine too slow to measure)
    is tried anew in a game of its own, twice at most. Gives the rows that failed, (name, error) in order."""
    failed = []
    for game in games:
        stack = current = None
        try:
            for visit in game:
                for attempt in range(3 if again else 1):
                    fresh = stack is None
                    try:
                        if fresh:
                            stack = contextlib.ExitStack()
                            current = stack.enter_context(start(visit.name))
                        wanted = (checks(visit.name) if also is None else also(visit.name)) \
                            if visit.checked else []
                        current.follow(route(visit.name) if fresh else visit.steps, wanted)
                        if visit.checked:
                            current.check(visit.name,
                                          lambda before: expected(visit.name, before, wanted))
                        break
                    except again as error:
                        _drop(stack, error)
                        stack = None
                        if attempt == 2:
                            failed.append((visit.name, error))
                            break
                        print(f"   {visit.name} again, in a game of its own: {error}", flush=True)
                    except AssertionError as error:
                        _drop(stack, error)
                        stack = None
                        failed.append((visit.name, error))
                        break
            if stack is not None:
                # As a passing test ends: closed as a player closes it, exit code 0.
                closing, stack = stack, None
                try:
                    closing.close()
                except AssertionError as error:
                    failed.append((game[-1].name, error))
        except BaseException as error:
            if stack is not None:
                _drop(stack, error)
            raise
    return failed


def _drop(stack, error):
    """Ends a game that failed as a failing test ends it: killed where it stands."""
    stack.__exit__(type(error), error, error.__traceback__)
