"""Broken picture files and hurried clicks in the real window.

Each way of breaking a picture file (tests/data/breakages.tsv) is played on a row of the
table of routes that fails a load, and on the rows that start from it: each failed load
must show one error box that names the file and the reason, leave the window exactly as far
as the step got, and let the next click go on normally, as the rows say. Every game ends as
a player ends it, so that the program's exit code (and with it a sanitizer's verdict) is
checked too. Then 20 touches clicked while the first ones still shake.

    faults.py BINARY breakages K/N|queued_touches|unreadable
breakages K/N plays the Kth of every N cases, so that they can run side by side.
"""

import contextlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "e2e"))
import route_rows  # noqa: E402
import tables  # noqa: E402
from harness import (ROOM, Desktop, Game, MessageBox, picture_file, report,  # noqa: E402
                     step, wait_for)
from routes import Play  # noqa: E402
from story import (ALARM_CAPTION, ALARM_LINE, ALARM_NOTICE, BYE, CALL, CREDITS_ITEM,  # noqa: E402
                   CREDITS_TITLE, GREETINGS, QUIT_ITEM, REACTIONS, TALK, TOUCH)
from timing import TOO_SLOW, TooSlowToMeasure, measured  # noqa: E402

SKIPPED = 77
CLICK_GAP = 0.03
# A touch blocks the window for three pauses of 40 ms.
SHAKE = 0.12

BREAKAGES = {case: dict(row=row, how=how, ok=ok, reason=reason)
             for case, row, how, ok, reason in tables.rows(
                 "breakages.tsv", ["case", "row", "how", "ok", "reason"], keyed=True)}


def break_file(path, how):
    """Breaks the picture file at `path` in the way `how`; gives its bytes, to mend it."""
    with open(path, "rb") as original:
        kept = original.read()
    os.remove(path)
    if how == "truncated":
        with open(path, "wb") as out:
            out.write(kept[:len(kept) // 2])
    elif how == "folder":
        os.mkdir(path)
    elif how == "fifo":
        os.mkfifo(path)
    elif how == "devzero":
        os.symlink("/dev/zero", path)
    elif how == "sparse":
        with open(path, "wb") as out:
            out.truncate(1 << 30)
    elif how == "unreadable":
        with open(path, "wb") as out:
            out.write(kept)
        os.chmod(path, 0)
    else:
        assert how == "missing", f"breakages.tsv: no such way to break a file: {how!r}"
    return kept


def mend_file(path, kept):
    if os.path.isdir(path) and not os.path.islink(path):
        os.rmdir(path)
    elif os.path.lexists(path):
        os.remove(path)
    with open(path, "wb") as out:
        out.write(kept)


class Broken(Play):
    """A game of the routes whose pictures taken away are broken in the case's way, its boxes
    closed as the case says, each error box at a row's end giving the case's reason."""

    def __init__(self, desktop, binary, case):
        super().__init__(desktop, binary)
        self.case = BREAKAGES[case]

    def __enter__(self):
        super().__enter__()
        driver = self.driver
        driver.take_away, driver.give_back = self.break_pictures, self.mend
        driver.ok_key = {"click": None, "Return": "Return"}[self.case["ok"]]
        return self

    def path(self, number):
        return os.path.join(os.path.realpath(self.story.game.files), picture_file(number))

    def break_pictures(self, numbers):
        for number in numbers:
            self.driver.kept[number] = break_file(self.path(number), self.case["how"])

    def mend(self, numbers):
        for number in numbers:
            mend_file(self.path(number), self.driver.kept.pop(number))

    def check(self, name, expected_for):
        super().check(name, expected_for)
        want = expected_for(self.driver.before)
        if want.box is None or want.box.kind != "error":
            return
        game = self.story.game
        wanted = {f'Cannot show the picture "{self.path(number)}": {self.case["reason"]}.'
                  for number in want.box.files}
        shown = game.box(game.title)
        assert shown.text in wanted, f"the error box says {shown.text!r}, expected {wanted}"
        assert len(game.boxes()) == 1, [box.name for box in game.boxes()]


def games(case):
    """The case's row and the rows that start from it, but for those another case plays."""
    row = BREAKAGES[case]["row"]
    others = {other["row"] for name, other in BREAKAGES.items() if name != case}
    wanted, todo = [], [row]
    while todo:
        name = todo.pop()
        wanted.append(name)
        todo += [child for child in route_rows.ROWS
                 if route_rows.parent(child) == name and child not in others]
    return route_rows.walk(wanted)


def breakages(binary, cases):
    failed = []
    with Desktop() as desktop:
        for case in cases:
            how = BREAKAGES[case]["how"]

            def start(name, case=case, how=how):
                step(f"{case}: from {name}, the pictures taken away {how}")
                return Broken(desktop, binary, case)

            failed += [(f"{case}: {name}", error) for name, error in
                       route_rows.play(games(case), start, route_rows.untimed)]
    for name, error in failed:
        print(f"FAILED {name}: {error}", flush=True)
    assert not failed, f"{len(failed)} rows failed: {', '.join(name for name, _ in failed)}"


class Faults:
    """One game, its clicks hurried."""

    def __init__(self, desktop, binary):
        self.desktop = desktop
        self.game = Game(desktop, binary)

    # --- the window ----------------------------------------------------------------

    def button_centre(self, number):
        x, y, width, height = self.game.extents(self.game.parts()["buttons"][number - 1])
        return x + width // 2, y + height // 2

    def press(self, number, times=1):
        """Clicks a button `times` times without waiting for the program, then waits
        until all of the clicks were handled."""
        # Asked once: asking the program between clicks would wait for it to finish the
        # click before, and the clicks wouldn't queue.
        x, y = self.button_centre(number)
        started = time.monotonic()
        for _ in range(times):
            self.desktop.click(x, y)
            # Far quicker than a shake, so touches still queue; but clicks sent all at
            # the same instant are now and then merged on their way to the program.
            time.sleep(CLICK_GAP)
        sent = time.monotonic() - started
        self.handled()
        return sent

    def handled(self):
        """Qt handles input in order, so the credits box opens only after earlier clicks."""
        self.game.menu(CREDITS_ITEM)
        self.game.box(CREDITS_TITLE).press_ok()

    def click(self, number):
        """A single click whose outcome may be a box."""
        self.game.click(self.game.parts()["buttons"][number - 1])

    def expect(self, buttons, line, picture):
        return self.game.expect(buttons=buttons, line=line, picture=picture, boxes=())

    def close(self, box):
        self.game.click(box.buttons[0])
        # By its text: the next box may already be open under the same title.
        wait_for(lambda: box.text not in self.box_texts(), ROOM,
                 f"the box {box.text!r} to close")

    def box_texts(self):
        texts = []
        for accessible in self.game.boxes():
            try:
                texts.append(MessageBox(self.game, accessible).text)
            except Exception:  # it closed while we read it
                pass
        return texts

    def quit(self, farewell):
        """やめる, then the farewell button: the program must end with exit code 0."""
        self.game.menu(QUIT_ITEM)
        self.game.expect(buttons=(None, None, farewell), boxes=())
        self.click(3)
        code = self.game.wait_closed()
        assert code == 0, f"exit code {code}"

    def call(self):
        self.click(3)
        return self.expect((TALK, TOUCH, None), GREETINGS, 1)

    def notice(self, text):
        box = self.game.box(self.game.title)
        assert box.text == text, f"the box says {box.text!r}, expected {text!r}"
        self.close(box)


def queued_touches(faults):
    """20 touches clicked while the first ones still shake are all handled, in order."""
    faults.call()
    sent = faults.press(2, 20)
    # Sent before the shakes could have ended, the window blocked while they came; where
    # sending took longer, they may not have queued, which says nothing of the program.
    if sent >= 20 * SHAKE:
        raise TooSlowToMeasure(f"{TOO_SLOW}: the 20 clicks took {sent:.2f} s to send, "
                               f"longer than their shakes ({20 * SHAKE:.1f} s)")
    faults.expect((TALK, TOUCH, None), GREETINGS | REACTIONS, 2)
    # Exactly 20 were counted: 9 more are short of the alarm, the 10th brings it.
    faults.press(2, 9)
    faults.expect((TALK, TOUCH, None), GREETINGS | REACTIONS, 2)
    faults.click(2)
    faults.notice(ALARM_NOTICE)
    faults.expect((None, None, ALARM_CAPTION), ALARM_LINE, 4)
    faults.quit(BYE)


# Why a picture the memory left can't hold isn't shown.
NO_MEMORY = tables.texts()["no_memory_reason"][0]
# The room left to the program while a picture asks for more: far below the 32 MiB that the
# read reserves and the 64 MiB that the decoder's pixels take, far above what a box takes.
ROOM_LEFT = 16 << 20


def run_length_declaring(width, height):
    """An 8-bit run-length bitmap of two colours whose data ends at once: a few dozen bytes
    that the decoder must give width × height pixels."""
    data = bytes((0, 1))
    palette = bytes((255, 255, 255, 0, 0, 0, 0, 0))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 2, 0)
    at = 14 + len(info) + len(palette)
    return struct.pack("<2sIHHI", b"BM", at + len(data), 0, 0, at) + info + palette + data


@contextlib.contextmanager
def memory_short(game):
    """The program's address space held to what it uses now and ROOM_LEFT more."""
    pid = game.process.pid
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        used = next(int(line.split()[1]) * 1024 for line in status
                    if line.startswith("VmSize:"))
    subprocess.run(["prlimit", f"--pid={pid}", f"--as={used + ROOM_LEFT}:unlimited"],
                   check=True)
    try:
        yield
    finally:
        subprocess.run(["prlimit", f"--pid={pid}", "--as=unlimited:unlimited"], check=True)


def no_memory(faults):
    """A picture that needs more memory than is left, at the decoder (a small file that
    declares 4000 × 4000) and at the read (a file just under the 32 MiB cap): the error box
    names the file, and play goes on once there is room."""
    path = os.path.join(faults.game.files, picture_file(1))
    for name, write in (("decoded", lambda out: out.write(run_length_declaring(4000, 4000))),
                        ("read", lambda out: out.truncate((32 << 20) - 1))):
        step(f"the {name} picture")
        kept = break_file(path, "missing")
        with open(path, "wb") as out:
            write(out)
        with memory_short(faults.game):
            faults.click(3)
            box = faults.game.box(faults.game.title)
            wanted = f'Cannot show the picture "{path}": {NO_MEMORY}.'
            assert box.text == wanted, f"the error box says {box.text!r}, expected {wanted!r}"
            faults.close(box)
        faults.expect((None, None, CALL), GREETINGS, 0)
        mend_file(path, kept)
    faults.call()
    faults.quit(BYE)


def as_unprivileged_user(binary, scenario):
    """Root reads any file, so the unreadable case runs again as nobody, Xvfb and all."""
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        print("faults: skipped, setpriv is missing to run the case as an ordinary user")
        return SKIPPED
    probe = subprocess.run([setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                            "test", "-x", binary, "-a", "-r", os.path.abspath(__file__)])
    if probe.returncode != 0:
        print(f"faults: skipped, the user nobody can't run {binary} or read this test")
        return SKIPPED
    # A scratch folder of our own: the caller's temporary folder may be closed to nobody.
    scratch = tempfile.mkdtemp(prefix="potemu-faults-")
    try:
        os.chmod(scratch, 0o777)
        env = dict(os.environ, TMPDIR=scratch, HOME=scratch)
        return subprocess.run([setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                               sys.executable, os.path.abspath(__file__), binary, scenario],
                              env=env, cwd=scratch, timeout=150).returncode
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main(binary, scenario, part="1/1"):
    """breakages: every case of breakages.tsv but the unreadable file, which only a user
    other than root can meet: as root, unreadable runs itself again as nobody."""
    if scenario == "unreadable" and os.geteuid() == 0:
        return as_unprivileged_user(binary, scenario)
    if scenario == "no_memory" and os.environ.get("POTEMU_SANITIZED"):
        print("faults: skipped, the sanitizers reserve far more address space than they use")
        return SKIPPED
    if scenario in ("queued_touches", "no_memory"):
        def on_a_desktop():
            with Desktop() as desktop:
                faults = Faults(desktop, binary)
                try:
                    (queued_touches if scenario == "queued_touches" else no_memory)(faults)
                finally:
                    faults.game.remove()

        if scenario == "no_memory":
            return report(f"faults {scenario}", on_a_desktop)
        # A game whose clicks came too slowly to queue is played again.
        return report(f"faults {scenario}", measured, on_a_desktop)
    cases = [case for case, row in BREAKAGES.items()
             if (row["how"] == "unreadable") == (scenario == "unreadable")]
    first, every = (int(value) for value in part.split("/"))
    return report(f"faults {scenario} {part}", breakages, binary, cases[first - 1::every])


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
