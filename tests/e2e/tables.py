"""The tables under tests/data that every platform's tests read: the window's texts, its
places, the test pictures' colours and the routes through the game."""

import os

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data")
ESCAPES = {"r": "\r", "n": "\n", "t": "\t", "\\": "\\"}


def rows(name):
    """The table's rows as lists of fields, without its comments and its header."""
    found = []
    with open(os.path.join(DATA, name), encoding="utf-8") as table:
        lines = [line.rstrip("\n") for line in table]
    lines = [line for line in lines if line and not line.startswith("#")]
    for line in lines[1:]:
        found.append(line.split("\t"))
    return found


def unescape(text):
    out, chars = [], iter(text)
    for char in chars:
        if char == "\\":
            following = next(chars, "")
            if following not in ESCAPES:
                raise ValueError(f"texts.tsv: unknown escape \\{following} in {text!r}")
            out.append(ESCAPES[following])
        else:
            out.append(char)
    return "".join(out)


def texts():
    """Each name's texts, in their order: most names have one."""
    found = {}
    for name, text in rows("texts.tsv"):
        found.setdefault(name, []).append(unescape(text))
    return found


def layout():
    return {name: [int(value) for value in numbers.split()] for name, numbers in
            rows("layout.tsv")}


def colours():
    """The test pictures' colours: {1: (red, green, blue), ...}."""
    return {int(number): tuple(int(value) for value in rgb.split())
            for number, rgb in rows("colours.tsv")}


def routes():
    """The routes by name, in the table's order, each a dict of its columns."""
    found = {}
    columns = ["name", "route", "line", "buttons", "picture", "box", "also"]
    for fields in rows("routes.tsv"):
        if len(fields) != len(columns):
            raise ValueError(f"routes.tsv: {len(fields)} fields in {fields}")
        row = dict(zip(columns, fields))
        found[row["name"]] = row
    return found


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
