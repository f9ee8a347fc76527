"""The tables under tests/data that every platform's tests read: the window's texts, its
places, the test pictures' colours, the programs' titles and the routes through the game."""

import os

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data")
ESCAPES = {"r": "\r", "n": "\n", "t": "\t", "\\": "\\"}


class TableError(ValueError):
    pass


def unescape(field, table):
    out, chars = [], iter(field)
    for char in chars:
        if char == "\\":
            following = next(chars, "")
            if following not in ESCAPES:
                raise TableError(f"{table}: unknown escape \\{following} in {field!r}")
            out.append(ESCAPES[following])
        else:
            out.append(char)
    return "".join(out)


def parse(text, table, columns, keyed=False):
    """The rows of a table's text below its header, as lists of fields, by the rules that the
    C++ and JavaScript readers follow too: "#" comments and blank lines skipped, the first
    other line naming exactly `columns`, each row as many fields, \\r, \\n, \\t and \\\\ the
    only escapes, and in a keyed table each name (the first field) on one row."""
    lines = [line.removesuffix("\r") for line in text.split("\n")]
    lines = [line for line in lines if line and not line.startswith("#")]
    if not lines:
        raise TableError(f"{table}: no header")
    if lines[0].split("\t") != list(columns):
        raise TableError(f"{table}: the header is {lines[0]!r}, expected {chr(9).join(columns)!r}")
    found, names = [], set()
    for line in lines[1:]:
        fields = line.split("\t")
        if len(fields) != len(columns):
            raise TableError(f"{table}: {line!r} has {len(fields)} fields, the header "
                             f"{len(columns)}")
        fields = [unescape(field, table) for field in fields]
        if keyed:
            if fields[0] in names:
                raise TableError(f"{table}: {fields[0]!r} names two rows")
            names.add(fields[0])
        found.append(fields)
    return found


def rows(name, columns, keyed=False):
    with open(os.path.join(DATA, name), encoding="utf-8", newline="") as table:
        return parse(table.read(), name, columns, keyed)


def texts():
    """Each name's texts, in their order: most names have one, a list several."""
    found = {}
    for name, text in rows("texts.tsv", ["name", "text"]):
        found.setdefault(name, []).append(text)
    return found


def layout():
    return {name: [int(value) for value in numbers.split()] for name, numbers in
            rows("layout.tsv", ["name", "numbers"], keyed=True)}


def colours():
    """The test pictures' colours: {1: (red, green, blue), ...}."""
    return {int(number): tuple(int(value) for value in rgb.split())
            for number, rgb in rows("colours.tsv", ["picture", "rgb"], keyed=True)}


def titles():
    """The application title that each program file gives: {path: title}."""
    return dict(rows("titles.tsv", ["path", "title"], keyed=True))


ROUTE_COLUMNS = ["name", "route", "line", "buttons", "picture", "box", "also"]


def routes():
    """The routes by name, in the table's order, each a dict of its columns."""
    return {fields[0]: dict(zip(ROUTE_COLUMNS, fields))
            for fields in rows("routes.tsv", ROUTE_COLUMNS, keyed=True)}


def route_steps(name, table=None, seen=()):
    """The row's steps, with every from:NAME replaced by that row's steps; `table` is
    routes(), read here when not given."""
    table = routes() if table is None else table
    if name not in table:
        raise AssertionError(f"routes.tsv has no row {name!r}" +
                             (f", named by {seen[-1]!r}" if seen else ""))
    if name in seen:
        raise AssertionError(f"routes.tsv goes round in a circle: {' → '.join(seen + (name,))}")
    route = table[name]["route"]
    steps = []
    for part in ([] if route == "-" else route.split()):
        steps += (route_steps(part[5:], table, seen + (name,)) if part.startswith("from:")
                  else [part])
    return steps
