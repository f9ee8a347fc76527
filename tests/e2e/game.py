"""The game as the tests know it: its sizes and test pictures, the program started in a
scratch folder, the Game read through the accessibility tree and the screen, and the
steps and pass/fail report of a test script."""

import os
import shutil
import struct
import sys
import tempfile
import traceback

import tables
from accessibility import AccessibleTree
from processes import ROOM, wait_for

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = tables.texts()["title"][0]

# The size the window lays out its client area at 96 dots per inch, and the picture's place.
CLIENT_SIZE = tuple(tables.layout()["client"])
PICTURE_RECT = tuple(tables.layout()["Image1"])

# One solid colour per picture file, so that a pixel tells which picture is shown.
PICTURE_COLOURS = tables.colours()
WHITE = (255, 255, 255)


def step(text):
    print(f"-- {text}", flush=True)


def report(name, test, *args):
    """Runs test(*args) and says how it went under `name`: 0 when it passed, 1 with the
    traceback when it failed."""
    try:
        test(*args)
    except Exception:
        print(f"{name}: FAILED", flush=True)
        traceback.print_exc()
        return 1
    print(f"{name}: passed")
    return 0


def run_script(main):
    """Runs main() with the command line's arguments and exits with the report's outcome."""
    name = os.path.basename(sys.argv[0]).removesuffix(".py")
    sys.exit(report(" ".join([name] + sys.argv[-1:]), main, *sys.argv[1:]))


def application_title(program):
    """The title that heads the program's boxes: the title table's, for a program file of
    this name. Both front ends' own tests read the same table."""
    name = os.path.basename(program)
    for path, title in tables.titles().items():
        if path.rsplit("/", 1)[-1] == name:
            return title
    raise AssertionError(f"tests/data/titles.tsv gives no title for a program named {name!r}")


def picture_file(number):
    return f"potemu{number:02d}.bmp"


def write_test_pictures(folder):
    """Writes files/potemu01.bmp ... 10.bmp as solid 210x180 24-bit bitmaps."""
    os.makedirs(folder, exist_ok=True)
    width, height = PICTURE_RECT[2], PICTURE_RECT[3]
    row_size = (width * 3 + 3) // 4 * 4
    for number, (red, green, blue) in PICTURE_COLOURS.items():
        row = bytes((blue, green, red)) * width
        row += bytes(row_size - len(row))
        pixels = row * height
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                           2835, 2835, 0, 0)
        header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0,
                             14 + len(info))
        with open(os.path.join(folder, picture_file(number)), "wb") as out:
            out.write(header + info + pixels)


def read_bmp(path):
    """Rows of (red, green, blue), top row first, from an uncompressed 24-bit bitmap: the
    shape of Session.grab, so that a shipped picture compares with the screen."""
    with open(path, "rb") as bmp:
        data = bmp.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24, f"{path} has {bits} bits a pixel"
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for row in range(abs(height)):
        at = offset + (abs(height) - 1 - row if height > 0 else row) * stride
        rows.append([(data[at + 3 * x + 2], data[at + 3 * x + 1], data[at + 3 * x])
                     for x in range(width)])
    return rows


def picture_number(colour):
    """0 for white, the test picture that has this colour, or None."""
    if colour == WHITE:
        return 0
    for number, value in PICTURE_COLOURS.items():
        if colour == value:
            return number
    return None


class Started:
    """A program a test started and ends, from a scratch folder of its own or None, and read
    through snapshot()."""

    process = None
    scratch = None
    # How long a program may take to end of itself once told to: under the sanitizers
    # its exit reads the whole heap for leaks.
    closing_time = ROOM

    def expect(self, timeout=ROOM, what="the window", **expected):
        """Waits until every given part of the snapshot matches. A value may be a set of
        allowed values or a predicate."""
        seen = {}

        def shown():
            seen.update(self.snapshot())
            return all(matches(seen[key], want) for key, want in expected.items())

        wait_for(shown, timeout, lambda: describe_mismatch(what, expected, seen))
        return dict(seen)

    def wait_closed(self, timeout=None):
        """The exit code, once the process has ended of itself."""
        timeout = self.closing_time if timeout is None else timeout
        # Polled, so that this process goes on answering the accessibility bus meanwhile: the
        # program's exit may wait on the bus, and the bus on us.
        wait_for(lambda: self.process.poll() is not None, timeout,
                 "the program to end of itself")
        return self.process.returncode

    def remove(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()


class Program(Started):
    """The built binary, started from a scratch folder that holds a files/ folder."""

    def __init__(self, session, binary, pictures=None, env=None):
        self.scratch = tempfile.mkdtemp(prefix="potemu-e2e-")
        self.files = os.path.join(self.scratch, "files")
        if callable(pictures):
            pictures(self.files)
        else:
            shutil.copytree(pictures or os.path.join(SOURCE_DIR, "files"), self.files)
        self.binary = binary
        env = dict(session.env, **(env or {}))
        if "ASAN_OPTIONS" in env:
            # A leak's stack followed through Qt's frames, which keep no frame pointers: the
            # suppressions name Qt's functions.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        self.process = session.start([binary], cwd=self.scratch, env=env)

    def wait(self, timeout=10):
        return self.process.wait(timeout)


class Game(AccessibleTree, Program):
    """The program on a Desktop with its test pictures, seen through the accessibility tree.

    Qt 6.4 exports no object names, so the controls are told apart by role and by their
    order among the client area's children, which is the order the window creates them."""

    def __init__(self, desktop, binary, env=None, scale=1):
        env = dict(env or {}, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        super().__init__(desktop, binary, pictures=write_test_pictures, env=env)
        self.desktop = desktop
        self.atspi = desktop.atspi
        self.scale = scale
        self.title = application_title(binary)
        try:
            # By its process: a window of a program that has just ended may linger a moment.
            self.window = wait_for(self._own_window, ROOM, f"a window titled {TITLE!r}")
            wait_for(lambda: desktop.mapped(self.window), ROOM, "the window to be shown")
            self.app = wait_for(self._find_app, ROOM, "the program in the accessibility tree")
            wait_for(lambda: self.frame() is not None, ROOM, "the window's accessible frame")
            if desktop.wm.activates_at_map:
                # KWin places the window after it maps: a click before lands elsewhere.
                wait_for(lambda: desktop.active_window() == self.window.id, ROOM,
                         f"{desktop.wm.name} to activate the window")
            self.wait_placed(self.window, self.frame(), "the window")
            self.wait_shown(self.window, "the window")
        except BaseException:
            self.remove()
            raise

    def _own_window(self, title=TITLE):
        return self.desktop.window_of(self.process.pid, title)

    def wait_shown(self, window, what, shown=True):
        self.desktop.wait_shown(window, what, shown)

    def wait_placed(self, window, accessible, what):
        """Waits until the program tells the accessibility bus the place where the X server
        has the window. Qt learns where the window manager put a window only from its
        configure notices, which on a loaded machine it may not have taken in by the
        activation: meanwhile the controls' places are those of the window before it was
        placed, and a click at them lands beside it."""
        told = [None, None]

        def placed():
            told[:] = [self.extents(accessible)[:2], self.desktop.root_position(window)]
            # A fractional scale rounds the bus's whole device-independent pixels.
            return all(abs(a - b) <= self.scale for a, b in zip(*told))

        wait_for(placed, ROOM, lambda: f"the accessibility bus to place {what} where the X "
                                       f"server has it: it says {told[0]}, the server {told[1]}")

    def box(self, title, timeout=ROOM):
        found = super().box(title, timeout)
        window = wait_for(lambda: self._own_window(title), timeout,
                          f"the X window of the box titled {title!r}")
        self.wait_placed(window, found.accessible, f"the box titled {title!r}")
        self.wait_shown(window, f"the box titled {title!r}")
        return found

    # --- the window in the accessibility tree ------------------------------------------

    def frame(self):
        for frame in self.toplevels(self.atspi.ROLE_FRAME):
            if frame.name == TITLE:
                return frame
        return None

    def parts(self):
        """The menu items, the picture area, the label and the three buttons."""
        frame = self.frame()
        if frame is None:
            ended = self.process.poll()
            raise AssertionError("the window is gone from the accessibility tree" + (
                "" if ended is None else f": the program ended with exit code {ended}"))
        menu_bar = client = None
        for child in frame:
            if child.getRole() == self.atspi.ROLE_MENU_BAR:
                menu_bar = child
            elif child.getRole() in (self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL):
                client = child
        parts = {"menu": [item for item in menu_bar], "client": client,
                 "buttons": [], "menu_bar": menu_bar}
        for child in client:
            role = child.getRole()
            if role == self.atspi.ROLE_PUSH_BUTTON:
                parts["buttons"].append(child)
            elif role == self.atspi.ROLE_LABEL:
                parts["label"] = child
            elif role in (self.atspi.ROLE_FILLER, self.atspi.ROLE_PANEL, self.atspi.ROLE_IMAGE):
                parts["picture"] = child
        return parts

    def menu(self, caption):
        """Clicks the menu bar item whose caption starts with `caption`."""
        for item in self.parts()["menu"]:
            if item.name.startswith(caption):
                self.click(item)
                return
        raise AssertionError(f"no menu item {caption!r}")

    def client_origin(self):
        """The client area's top-left corner on the screen in device pixels, from the X
        window's place and the menu bar's height."""
        x, y = self.desktop.root_position(self.window)
        menu_height = self.extents(self.parts()["menu_bar"])[3]
        return x, y + menu_height

    def picture_rect(self):
        """The picture area's laid-out place on the screen, in device pixels."""
        x, y = self.client_origin()
        left, top, width, height = (round(value * self.scale) for value in PICTURE_RECT)
        return x + left, y + top, width, height

    def picture_shown(self):
        """0 for white, the number of the test picture that fills the area, or None."""
        if self.desktop.wm.composites:
            # A composited window keeps its contents whole behind a box and its shadow.
            x, y, width, height = self.picture_rect()
            left, top = self.desktop.root_position(self.window)
            colour = self.desktop.uniform_colour(x - left, y - top, width, height,
                                                 window=self.window)
        else:
            # A box's frame reaches a little beyond its client area, most of all at the top.
            hidden = []
            for box in self.boxes():
                x, y, width, height = self.extents(box)
                hidden.append((x - 8, y - 40, x + width + 8, y + height + 8))
            colour = self.desktop.uniform_colour(*self.picture_rect(), hidden=hidden)
        return picture_number(colour)

    def snapshot(self):
        """What a user sees and what a screen reader reads, as one comparable dict."""
        parts = self.parts()
        buttons, focused = [], None
        for index, button in enumerate(parts["buttons"]):
            state = button.getState()
            buttons.append(button.name if state.contains(self.atspi.STATE_SHOWING) else None)
            if state.contains(self.atspi.STATE_FOCUSED):
                focused = index + 1
        return {"buttons": tuple(buttons), "focused": focused, "line": parts["label"].name,
                "picture": self.picture_shown(),
                "description": parts["picture"].description,
                "boxes": tuple(box.name for box in self.boxes())}


def matches(value, want):
    """Whether a seen value is as wanted: equal, one of a set, or passing a predicate."""
    if callable(want):
        return want(value)
    if isinstance(want, (set, frozenset)):
        return value in want
    return value == want


def describe_mismatch(what, expected, seen):
    lines = [f"{what} to show:"]
    for key, want in expected.items():
        mark = "  " if matches(seen.get(key), want) else "✗ "
        shown = getattr(want, "__name__", want) if callable(want) else want
        lines.append(f"  {mark}{key}: expected {shown!r}, saw {seen.get(key)!r}")
    return "\n".join(lines)
