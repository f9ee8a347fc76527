"""Runs the Windows program under Wine on its own Xvfb and openbox, and reads it two ways:
the X server's pixels, and an inspector program in the same Wine prefix that reads texts,
visibility, focus, the menu and the boxes through the Win32 API."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "e2e"))

from desktops import DESKTOPS  # noqa: E402
from game import PICTURE_RECT, TITLE, Started, picture_number, write_test_pictures  # noqa: E402
from processes import ROOM, plain_locale, wait_for  # noqa: E402
from xsession import Session  # noqa: E402

WINE_RUN = os.path.join(HERE, "..", "wine-run.sh")
BUTTON1, BUTTON2, BUTTON3, IMAGE1, MESLABEL = 100, 101, 102, 103, 104
BUTTONS = (BUTTON1, BUTTON2, BUTTON3)


class WineDesktop(Session):
    """An Xvfb with openbox, and the run's Wine prefix."""

    def __init__(self, wine_dir, size="1024x768"):
        super().__init__(size)
        self.wine_dir = wine_dir
        try:
            plain_locale(self.env)
            self.manage(DESKTOPS["openbox"])
        except BaseException:
            self.close()
            raise

    def wine(self, args, env=None, **kwargs):
        """Starts a Windows program in the prefix."""
        return self.start([WINE_RUN, self.wine_dir] + list(args),
                          env=dict(self.env, **(env or {})), **kwargs)

    def settle_registry(self, dpi=96, virtual_desktop=False):
        """Sets what a scenario may change in the prefix's registry, whatever an earlier one
        left there: the screen's density, and whether programs run in Wine's own desktop."""
        lines = ["REGEDIT4", "", r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
                 f'"LogPixels"=dword:{dpi:08x}', "",
                 r"[HKEY_CURRENT_USER\Software\Wine\Explorer]",
                 '"Desktop"="Default"' if virtual_desktop else '"Desktop"=-', ""]
        if virtual_desktop:
            lines += [r"[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]",
                      '"Default"="1024x768"', ""]
        with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False) as file:
            file.write("\r\n".join(lines))
        try:
            self.reg("import", "Z:" + file.name.replace("/", "\\"))
        finally:
            os.remove(file.name)

    def reg(self, *args):
        """Runs reg.exe in the prefix and waits for it."""
        process = self.wine(["reg"] + list(args), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        assert process.wait(60) == 0, f"reg {' '.join(args)} failed"


class Inspector:
    """The cross-built inspector, answering one line of JSON per command."""

    def __init__(self, desktop, binary):
        self.process = desktop.wine([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)

    def ask(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the inspector ended")
        return json.loads(line.decode("utf-8"))

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()


def describe_label(seen):
    """Where the label's row first differs from its line drawn whole, and how far ink
    reaches in each."""
    want, shown = seen["want"], seen["shown"]

    def ink_columns(rows):
        return {i // 6 for row in rows for i in range(0, len(row), 6) if row[i:i + 6] != "ffffff"}

    drawn, wanted = ink_columns(shown), ink_columns(want["rows"])
    differing = sorted({i // 6 for a, b in zip(shown, want["rows"])
                        for i in range(0, len(a), 6) if a[i:i + 6] != b[i:i + 6]})
    return (f"the label's row at {want['rect']} to show {want['text']!r} whole: ink reaches "
            f"column {max(drawn, default=None)} of the wanted {max(wanted, default=None)}; "
            f"the first of {len(differing)} differing columns is "
            f"{differing[0] if differing else None}")


class WinGame(Started):
    """The game started from a scratch folder that holds its test pictures, or, given a
    folder, the copy in that folder as it was shipped."""

    def __init__(self, desktop, exe, inspector, env=None, pictures=write_test_pictures,
                 command=None, wait_active=True, folder=None, cwd=None):
        self.desktop = desktop
        self.scratch = None
        if folder is None:
            self.scratch = folder = tempfile.mkdtemp(prefix="potemu-win32-")
            pictures(os.path.join(folder, "files"))
            # The program file's name gives the title, so it keeps its own.
            shutil.copy(exe, os.path.join(folder, "proj_potemu.exe"))
        self.files = os.path.join(folder, "files")
        self.exe = os.path.join(folder, "proj_potemu.exe")
        self.env = env or {}
        self.shown_line = None  # the last line whose pixels were checked
        self.barriers = 0
        if callable(command):
            command = command(self.exe)
        self.process = desktop.wine(command or [self.exe], env=self.env, cwd=cwd or folder)
        # An inspector already running may serve game after game: it finds the window anew.
        self.own_inspector = not isinstance(inspector, Inspector)
        self.inspector = Inspector(desktop, inspector) if self.own_inspector else inspector
        try:
            self.window = wait_for(lambda: desktop.windows_titled(TITLE), ROOM,
                                   f"a window titled {TITLE!r}")[0]
            wait_for(lambda: self.state()["window"] is not None, ROOM, "the inspector to see it")
            self.dpi = self.state()["window"]["dpi"]
            if wait_active:
                self.wait_active()
        except BaseException:
            self.remove()
            raise

    def wait_active(self):
        # Keys sent before the window is active, for the window manager, Wine and the X
        # server's focus alike, are lost.
        wait_for(lambda: self.desktop.active_window() == self.window.id
                 and self.state()["active"] == "window" and self.desktop.has_focus(self.window),
                 ROOM, lambda: f"the window to be active: {self.focus_seen()}")

    def focus_seen(self):
        focus = self.desktop.x.get_input_focus().focus
        return (f"the window manager's active window is {self.desktop.active_window()}, the X "
                f"focus {getattr(focus, 'id', focus)}, Wine's active window "
                f"{self.state()['active']}; the game's window is {self.window.id}")

    def remove(self):
        # The program runs below Wine's loader, in the group the loader leads: a game ended
        # by a failure goes whole, or an inspector that outlives it would find its window.
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self.own_inspector:
            self.inspector.close()
        super().remove()

    # --- reading -----------------------------------------------------------------------

    def state(self):
        return self.inspector.ask("state")

    def control(self, number, state=None):
        for control in (state or self.state())["controls"]:
            if control["id"] == number:
                return control
        raise AssertionError(f"no control {number}")

    def snapshot(self):
        """Buttons' captions (None where hidden), the focus, the line, the picture, the boxes."""
        state = self.state()
        buttons = tuple(c["text"] if c["visible"] else None
                        for c in (self.control(n, state) for n in BUTTONS))
        focus = state["focus"]
        focused = BUTTONS.index(focus) + 1 if focus in BUTTONS else focus
        return {"buttons": buttons, "focused": focused,
                "line": self.control(MESLABEL, state)["text"],
                "picture": self.picture_shown(state),
                "description": self.control(IMAGE1, state)["text"],
                "boxes": tuple(box["title"] for box in state["boxes"])}

    def picture_shown(self, state=None):
        """0 for white, the number of the solid test picture filling the area, or None."""
        x, y, width, height = self.control(IMAGE1, state)["rect"]
        return picture_number(self.desktop.uniform_colour(x, y, min(width, PICTURE_RECT[2]),
                                                           min(height, PICTURE_RECT[3])))

    def expect(self, timeout=ROOM, what="the window", **expected):
        seen = super().expect(timeout, what, **expected)
        if "line" in expected and not seen["boxes"] and seen["line"] != self.shown_line:
            self.expect_label_whole()
        return seen

    def expect_label_whole(self, timeout=ROOM):
        """Waits until the label's row shows its line whole, as the window's bold font draws
        it, and nothing else: no part of the line cut off, nothing left of an earlier line.
        Nothing is repainted for it: a label that was not painted whole stays as it is."""
        seen = {}

        def whole():
            want = self.inspector.ask(f"label {self.dpi}")
            x, y, width, height = want["rect"]
            shown = ["".join("%02x%02x%02x" % pixel for pixel in row)
                     for row in self.desktop.grab(x, y, width, height)]
            seen.update(want=want, shown=shown)
            return shown == want["rows"]

        wait_for(whole, timeout, lambda: describe_label(seen))
        self.shown_line = seen["want"]["text"]

    def box(self, title, timeout=ROOM):
        """Waits until a box with this title is up and active; returns its state."""
        def found():
            for box in self.state()["boxes"]:
                if box["title"] == title and box["active"]:
                    return box
            return None
        return wait_for(found, timeout, f"a box titled {title!r}")

    def wait_active_box(self, title, timeout=ROOM):
        """Waits until the window manager has made the box active too, so that keys go to it."""
        wait_for(lambda: self.desktop.active_window()
                 in [window.id for window in self.desktop.windows_titled(title)], timeout,
                 f"the box titled {title!r} to be active")

    def box_text(self, box):
        return "".join(c["text"] for c in box["controls"]
                       if c["class"].lower() == "static" and c["text"])

    def wait_no_box(self, timeout=ROOM):
        wait_for(lambda: not self.state()["boxes"], timeout, "the box to close")
        self.wait_active()

    # --- acting ------------------------------------------------------------------------

    def click_rect(self, rect):
        x, y, width, height = rect
        self.desktop.click(x + width // 2, y + height // 2)

    def click(self, number):
        control = self.control(number)
        assert control["visible"], f"control {number} is hidden"
        self.click_rect(control["rect"])

    def press(self, button, expect_line_change=False):
        """Clicks Button1-3. With expect_line_change, waits until the line has changed;
        otherwise the caller waits for what the click does, with expect(), box() or
        barrier()."""
        line = self.snapshot()["line"] if expect_line_change else None
        self.click(BUTTONS[button - 1])
        if expect_line_change:
            wait_for(lambda: self.snapshot()["line"] != line, ROOM, "the click to change the line")

    def menu(self, index):
        """Chooses the menu bar's item by keyboard: F10 and arrows work in any locale."""
        # Once the window has the keys: one that comes while it takes the focus in is lost.
        self.wait_active()
        self.desktop.key("F10")
        wait_for(lambda: self.state()["menu_mode"], ROOM,
                 lambda: f"F10 to open the menu bar: {self.focus_seen()}")
        for _ in range(index):
            self.desktop.key("Right")
        self.desktop.key("Return")

    def menu_items(self, state=None):
        """The menu bar's captions as screen rectangles, found by their ink just above the
        client area: Wine won't tell their places to another process, and a menu font
        without Japanese draws them narrower than one with it. On a loaded machine the bar
        may be drawn a moment after the window."""
        seen = {}

        def found():
            try:
                return self._menu_items(state)
            except AssertionError as error:
                seen["error"] = error
                return None
        return wait_for(found, ROOM, lambda: str(seen.get("error")))

    def _menu_items(self, state=None):
        state = state or self.state()
        left, top, width = state["window"]["client"][:3]
        scale = state["window"]["dpi"] / 96
        height = round(18 * scale)
        rows = self.desktop.grab(left, top - height, width, height)
        colours = [colour for row in rows for colour in row]
        background = max(set(colours), key=colours.count)
        inked = [x for x in range(width) if any(row[x] != background for row in rows)]
        # Captions stand apart by the items' padding, wider than any gap inside one.
        runs = []
        for x in inked:
            if runs and x - runs[-1][1] <= round(6 * scale):
                runs[-1][1] = x
            else:
                runs.append([x, x])
        assert len(runs) == 2, f"the menu bar's two captions, not ink at {runs}"
        return [(left + start, top - height, end - start + 1, height) for start, end in runs]

    def click_menu(self, index):
        """Chooses the menu bar's item by a click, which comes after earlier clicks as a key
        may not."""
        self.click_rect(self.menu_items()[index])

    def barrier(self, patience=1):
        """Waits until earlier input was handled, and changes nothing: the game enters menu
        mode for a press on its menu bar only after it, and a release away from the menu
        leaves it unchosen. Where that input opened a box, the box shows it instead.

        A click, as openbox holds each click until it has seen it and lets keys pass
        meanwhile. Not the credits' box, as on Linux: it would move a focus parked on the
        window to the first button.

        `patience` is how long, in seconds, the first press may wait behind the input
        queued before it."""
        state = self.state()
        if state["window"] is None:
            return
        # On an item's caption: a press on the bar's empty end starts no menu mode. Each of
        # the two in turn: Wine ignores a press on the item it tracked last. The release
        # cancels either, the quit item included.
        items = self.menu_items(state)
        away = self.control(IMAGE1, state)["rect"]
        desktop = self.desktop

        def handled():
            state = self.state()
            return state if state["window"] is None or state["menu_mode"] or state["boxes"] \
                else None

        for attempt in range(10):
            self.barriers += 1
            x, y, width, height = items[self.barriers % 2]
            desktop.move(x + width // 2, y + height // 2)
            desktop.button(True)
            try:
                state = wait_for(handled, patience if attempt == 0 else 1,
                                 "the game to take a press on its menu bar")
                break
            except AssertionError:
                state = None
            finally:
                desktop.move(away[0] + away[2] // 2, away[1] + away[3] // 2)
                desktop.button(False)
        if state is None:
            raise AssertionError("the game took none of ten presses on its menu bar")
        if state["window"] is not None and not state["boxes"]:
            wait_for(lambda: not self.state().get("menu_mode"), ROOM,
                     "the menu bar to close unchosen")

