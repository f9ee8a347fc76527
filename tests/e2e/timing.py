"""How long each place of the picture's shake stayed on the screen, from a polling sampler's
changes (shake_sampler.py), for the X11 desktops and Wine alike.

A change is (before, after, edge): the moment the last sample before it was asked for and
the moment the first sample after it was answered, in ms, so the change happened in
between. A place shown from one change to the next stayed for at least the next change's
`before` minus its own `after`, and at most the next change's `after` minus its own
`before`. The check asserts the shorter of the two, which a slow sampler can only shorten,
never lengthen, within TOLERANCE_MS.

There are three verdicts, never mixed up: the shake held (passes), the program's shake was
wrong (AssertionError: even the longest the samples allow is short, or a place the sampler
would have seen is missing), or the sampler fell too far behind to tell (TooSlowToMeasure,
"the machine was too slow to measure: N ms between samples")."""

import os
import subprocess
import sys
import threading
import time
from dataclasses import dataclass

SAMPLER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shake_sampler.py")

# How much shorter than its pause a hold may be measured on an idle machine: the samples'
# round trips to the X server, a few ms each on Xwayland, at both of its ends.
TOLERANCE_MS = 8

# How every timing check that can't tell begins its message.
TOO_SLOW = "the machine was too slow to measure"


class TooSlowToMeasure(AssertionError):
    """The sampler fell behind the screen: what it saw says nothing of the program."""


def too_slow(gap, what):
    return TooSlowToMeasure(f"{TOO_SLOW}: {gap:.0f} ms between samples ({what})")


@dataclass(frozen=True)
class Held:
    """A place from the change that showed it to the change that took it away."""

    edge: int
    shortest: float
    longest: float
    # The longer of the two changes' brackets: how far apart the samples around them came.
    gap: float


def held_between(came, went):
    return Held(came[2], went[0] - came[1], went[1] - came[0],
                max(came[1] - came[0], went[1] - went[0]))


def check_holds(changes, steps, hold, total, longest_gap):
    """One touch, seen by a sampler whose samples came at most `longest_gap` ms apart: the
    edge went from its place through each of `steps` and back, each step for at least
    `hold` ms, the whole shake for at least `total`. Returns the shortest holds."""
    edges = [edge for _, _, edge in changes]
    home = edges[0]
    if edges != [home, *steps, home]:
        # A place shown for less than a gap between samples could slip between two of them.
        if longest_gap > hold - TOLERANCE_MS:
            raise too_slow(longest_gap, f"the edge went {edges}, and a place held for {hold} ms "
                           "could fall between two samples")
        raise AssertionError(f"the picture's edge went {edges}, not {[home, *steps, home]}; "
                             f"samples came at most {longest_gap:.0f} ms apart: {changes}")
    held = [held_between(came, went) for came, went in zip(changes[1:], changes[2:])]
    checks = [(place, hold, f"left {place.edge}") for place in held]
    checks.append((held_between(changes[1], changes[-1]), total, "the whole shake"))
    for place, want, what in checks:
        if place.shortest >= want - TOLERANCE_MS:
            continue
        if place.longest < want - TOLERANCE_MS:
            raise AssertionError(f"{what} stayed on the screen for at most {place.longest:.1f} "
                                 f"ms, not {want} (within {TOLERANCE_MS} ms): {changes}")
        raise too_slow(place.gap, f"{what} stayed between {place.shortest:.1f} and "
                       f"{place.longest:.1f} ms, and {want} was wanted")
    return [place.shortest for place in held]


class Sampler:
    """shake_sampler.py polling a row of the screen, or of a window's own contents, from
    `left`, until told to stop. `start` starts a process as subprocess.Popen does: a
    session's own, whose environment reaches its display."""

    def __init__(self, start, display, left, row, width, window=0, seconds=60):
        self.left = left
        self.gap = None
        self.process = start([sys.executable, SAMPLER, display, str(left), str(row), str(width),
                              str(seconds), str(window), "--until-told"],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.changes = [self._change(self.process.stdout.readline())]
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError("the screen sampler did not start")
        self._arrived = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _change(self, line):
        before, after, edge = line.split()
        return float(before), float(after), int(edge) - self.left

    def _read(self):
        for line in self.process.stdout:
            with self._arrived:
                if line.startswith("gap "):
                    self.gap = float(line.split()[1])
                else:
                    self.changes.append(self._change(line))
                self._arrived.notify_all()
        with self._arrived:
            self._arrived.notify_all()

    def stop_when(self, seen, timeout=10, linger=0.2):
        """Samples until seen(edges) holds, then `linger` s more for whatever follows, or
        until `timeout` s; stops the sampler and returns its changes and its longest gap."""
        deadline = time.monotonic() + timeout
        with self._arrived:
            while not seen([edge for _, _, edge in self.changes]) \
                    and time.monotonic() < deadline and self._reader.is_alive():
                self._arrived.wait(0.05)
        time.sleep(linger)
        try:
            self.process.stdin.write("stop\n")
            self.process.stdin.close()
        except BrokenPipeError:  # it ended by itself
            pass
        self.process.wait(10)
        self._reader.join(10)
        if self.gap is None:
            raise AssertionError(f"the screen sampler ended with {self.process.returncode} "
                                 "before saying how far apart its samples came")
        return list(self.changes), self.gap


def measured(attempt, tries=3):
    """attempt(), which measures anew each time, until a try can tell: a try that was too
    slow to measure says nothing of the program, a wrong one fails at once. The last try's
    "too slow" is raised when none could tell."""
    for left in reversed(range(tries)):
        try:
            return attempt()
        except TooSlowToMeasure as error:
            if not left:
                raise
            print(f"measuring again: {error}")
    raise AssertionError("no tries")
