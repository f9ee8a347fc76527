"""Broken picture files and hurried clicks in the real window.

Each failed load must show one error box that names the file and the reason, leave the
window exactly as far as the step got, and let the next click go on normally. Every
scenario ends by quitting through the story, so that the program's exit code (and with it
a sanitizer's verdict) is checked too.

    faults.py BINARY SCENARIO
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "e2e"))
from harness import ROOM, Desktop, Game, MessageBox, picture_file, report, wait_for  # noqa: E402
from story import BLANK, BOIL, CALL, DOTS, EAT, GREETINGS, REACTIONS, TALK, TOUCH  # noqa: E402
from timing import TOO_SLOW, TooSlowToMeasure, measured  # noqa: E402

ALARM = "あっ…"
TALKED = {1, 2, 3}

SKIPPED = 77
CLICK_GAP = 0.03
# A touch blocks the window for three pauses of 40 ms.
SHAKE = 0.12

# What each way of breaking a picture does to the file, and the reason the box must give.
BREAKAGES = {
    "missing": "No such file or directory",
    "truncated": "pixel rows cut short",
    "folder": "it is a folder, not a picture file",
    "fifo": "it is not a regular file",
    "devzero": "it is not a regular file",
    "sparse": "file too large",
    "unreadable": "Permission denied",
}


class Faults:
    """One game whose picture files can be broken and mended between clicks."""

    def __init__(self, desktop, binary, close_with_key):
        self.desktop = desktop
        self.game = Game(desktop, binary)
        self.close_with_key = close_with_key
        self.originals = {}

    def path(self, number):
        return os.path.join(self.game.files, picture_file(number))

    def break_picture(self, number, how):
        path = self.path(number)
        with open(path, "rb") as original:
            self.originals[number] = original.read()
        os.remove(path)
        if how == "truncated":
            with open(path, "wb") as out:
                out.write(self.originals[number][:len(self.originals[number]) // 2])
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
                out.write(self.originals[number])
            os.chmod(path, 0)
        else:
            assert how == "missing", how

    def mend(self, *numbers):
        for number in numbers:
            path = self.path(number)
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            elif os.path.lexists(path):
                os.remove(path)
            with open(path, "wb") as out:
                out.write(self.originals.pop(number))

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
        self.game.menu("ちょさくけん")
        self.game.box("情報").press_ok()

    def click(self, number):
        """A single click whose outcome may be a box."""
        self.game.click(self.game.parts()["buttons"][number - 1])

    def expect(self, buttons, line, picture):
        return self.game.expect(buttons=buttons, line=line, picture=picture, boxes=())

    def close(self, box):
        if self.close_with_key:
            self.desktop.key("Return")
        else:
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

    def error(self, numbers, how):
        """The one error box for a failed load of one of `numbers`, checked and closed."""
        box = self.game.box(self.game.title)
        wanted = {f'Cannot show the picture "{self.path(number)}": {BREAKAGES[how]}.'
                  for number in numbers}
        assert box.text in wanted, f"the error box says {box.text!r}, expected {wanted}"
        # The stop icon.
        assert box.icon_colour() == "red", f"the error box's icon is {box.icon_colour()}"
        assert len(self.game.boxes()) == 1, [b.name for b in self.game.boxes()]
        self.close(box)

    def notice(self, text):
        box = self.game.box(self.game.title)
        assert box.text == text, f"the box says {box.text!r}, expected {text!r}"
        self.close(box)

    def fail(self, button, numbers, how, **after):
        """Breaks the pictures, clicks, checks the error and what it left, mends them."""
        for number in numbers:
            self.break_picture(number, how)
        self.click(button)
        self.error(numbers, how)
        seen = self.expect(**after)
        self.mend(*numbers)
        return seen

    def quit(self, farewell):
        """やめる, then the farewell button: the program must end with exit code 0."""
        self.game.menu("やめる")
        self.game.expect(buttons=(None, None, farewell), boxes=())
        self.click(3)
        code = self.game.wait_closed()
        assert code == 0, f"exit code {code}"

    def call(self):
        self.click(3)
        return self.expect((TALK, TOUCH, None), GREETINGS, 1)

    def boil(self):
        """From the meeting: 20 talks, then 煮る."""
        self.press(1, 20)
        self.expect((TALK, BOIL, None), lambda line: line != DOTS, TALKED)
        self.click(2)
        return self.expect((TALK, BOIL, None), DOTS, 7)


def meeting(faults):
    """Call, touch and the alarm, each with its picture broken once."""
    faults.fail(3, [1], "missing", buttons=(None, None, CALL), line=GREETINGS, picture=0)
    greeting = faults.call()["line"]

    faults.fail(2, [2], "fifo", buttons=(TALK, TOUCH, None),
                line={greeting} | REACTIONS, picture=1)
    # The failed touch wasn't counted: 29 more are still short of the alarm.
    faults.press(2, 29)
    before = faults.expect((TALK, TOUCH, None), {greeting} | REACTIONS, 2)["line"]

    # The 30th touch shakes and counts, then can't show the alarm: no notice, no alarm.
    faults.fail(2, [4], "folder", buttons=(TALK, TOUCH, None),
                line={before} | REACTIONS, picture=2)
    # Still meeting her, where only a touch shows picture 02; and that was the 30th touch,
    # so the 31st is no alarm either.
    for _ in range(20):
        faults.press(1)
        talked = faults.expect((TALK, TOUCH, None), lambda line: line not in GREETINGS,
                               TALKED)
        if talked["picture"] != 2:
            break
    faults.press(2)
    faults.expect((TALK, TOUCH, None), lambda line: line != "！", 2)
    faults.quit("またね")


def alarm(faults):
    """The alarm's aftermath, with both of its pictures broken once."""
    faults.call()
    faults.press(2, 29)
    faults.click(2)
    faults.notice("たいへん！")
    faults.expect((None, None, ALARM), "！", 4)

    faults.fail(3, [5], "devzero", buttons=(None, None, ALARM), line=DOTS, picture=4)
    faults.click(3)
    faults.expect((None, None, "ぽてむが…"), DOTS, 5)

    faults.fail(3, [6], "sparse", buttons=(None, None, "ぽてむが…"), line=DOTS, picture=5)
    faults.click(3)
    faults.expect((TALK, TOUCH, None), DOTS, 6)
    faults.press(2)
    faults.expect((TALK, TOUCH, None), DOTS, 6)
    faults.quit(DOTS)


def cooking(faults):
    """Talks, boiling and stirring, with their pictures broken halfway through."""
    greeting = faults.call()["line"]
    faults.fail(1, [1, 2, 3], "truncated", buttons=(TALK, TOUCH, None), line=greeting,
                picture=1)
    # The failed talk wasn't counted: after 19 more the offer to boil hasn't come.
    faults.press(1, 19)
    faults.expect((TALK, TOUCH, None), lambda line: line not in GREETINGS, TALKED)
    faults.press(1)
    shown = faults.expect((TALK, BOIL, None), lambda line: line not in GREETINGS,
                          TALKED)["picture"]

    faults.fail(2, [7], "missing", buttons=(TALK, BOIL, None), line=DOTS, picture=shown)
    faults.click(2)
    faults.expect((TALK, BOIL, None), DOTS, 7)

    faults.press(2, 19)
    faults.expect((TALK, BOIL, None), "ぐつぐつ", 7)
    faults.fail(2, [8], "truncated", buttons=(TALK, BOIL, None), line="ぐつぐつ", picture=7)
    # That was the 20th stir: the 21st doesn't cook it either.
    faults.press(2)
    faults.expect((TALK, BOIL, None), "ぐつぐつ", 7)
    faults.quit("またね")


def eating(faults):
    """Eating, with each of its two pictures broken once."""
    faults.call()
    faults.boil()
    faults.press(2, 19)
    faults.click(2)
    faults.notice("たべごろだね")
    faults.expect((TALK, EAT, None), "ぐつぐつ", 8)

    faults.fail(2, [9], "folder", buttons=(TALK, EAT, None), line=BLANK, picture=8)

    faults.break_picture(10, "truncated")
    faults.click(2)
    faults.notice("ごちそうさま")
    faults.error([10], "truncated")
    faults.expect((TALK, EAT, None), BLANK, 9)
    faults.mend(10)

    faults.click(2)
    faults.notice("ごちそうさま")
    faults.expect((None, None, None), BLANK, 10)
    faults.quit("みんなぽてむをたべよう！")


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
    faults.notice("たいへん！")
    faults.expect((None, None, ALARM), "！", 4)
    faults.quit("またね")


def unreadable(faults):
    """A picture that the user may not read; only meaningful when not run as root."""
    faults.fail(3, [1], "unreadable", buttons=(None, None, CALL), line=GREETINGS, picture=0)
    faults.call()
    faults.quit("またね")


SCENARIOS = {
    # name: (test, close the boxes with Return rather than a click on OK)
    "meeting": (meeting, True),
    "alarm": (alarm, False),
    "cooking": (cooking, True),
    "eating": (eating, False),
    "queued_touches": (queued_touches, False),
    "unreadable": (unreadable, True),
}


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


def main(binary, scenario):
    test, close_with_key = SCENARIOS[scenario]
    if test is unreadable and os.geteuid() == 0:
        return as_unprivileged_user(binary, scenario)

    def on_a_desktop():
        with Desktop() as desktop:
            faults = Faults(desktop, binary, close_with_key)
            try:
                test(faults)
            finally:
                faults.game.remove()

    # A game whose clicks came too slowly to queue is played again.
    return report(f"faults {scenario}", measured, on_a_desktop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
