"""The processes a test starts, ended with whatever they started in turn when the test
ends, however it ends; and the poll that tests wait with."""

import ctypes
import os
import signal
import subprocess
import sys
import time

# Called at each pause of a poll, such as the accessibility bus's events being read.
_idlers = []


def while_waiting(idler):
    """Has every wait_for call idler() at its pauses, until the function returned is called."""
    _idlers.append(idler)
    return lambda: _idlers.remove(idler) if idler in _idlers else None


# How long a start, a map, a box or a bus may take on a loaded two-core machine: other
# tests' builds and packaging run beside these ones.
ROOM = 30


def wait_for(condition, timeout, what):
    """Polls until condition() gives something true; fails with `what` after `timeout` s.

    `what` may be a callable, called only on failure, so that it can describe what was
    seen last. An X or accessibility error while the windows change (one went away, a call
    timed out) is tried again; the last one is raised at the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception as error:
            if not _transient(error) or time.monotonic() > deadline:
                raise
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for "
                                 f"{what() if callable(what) else what}")
        _idle(0.02)


def wait_stable(read, want, timeout, what, hold=1.0):
    """Polls until read() has given `want` on every read for `hold` s: for a value that must
    stay, which a first matching read would take before something changed it again. With
    `want` None, whatever true value read() gives once it stops changing, such as a place a
    window manager may change after it first showed it. Fails after `timeout` s with `what`
    and the values read, each with how long it was seen."""
    deadline = time.monotonic() + timeout
    seen = []  # [value, first read, last read], one for each change
    while True:
        value, now = read(), time.monotonic()
        if seen and seen[-1][0] == value:
            seen[-1][2] = now
        else:
            seen.append([value, now, now])
        if (value == want if want is not None else bool(value)) \
                and now - seen[-1][1] >= hold:
            return value
        if now > deadline:
            reads = ", then ".join(f"{value} for {last - first:.1f} s"
                                   for value, first, last in seen[-6:])
            raise AssertionError(f"timed out after {timeout} s waiting for {what} to stay "
                                 f"{'the same' if want is None else want} for {hold} s; "
                                 f"read: {reads}")
        _idle(0.02)


def _transient(error):
    from Xlib.error import XError
    if isinstance(error, XError):
        return True
    try:
        from gi.repository import GLib
    except ImportError:
        return False
    return isinstance(error, GLib.Error)


def _idle(seconds):
    for idler in list(_idlers):
        idler()
    time.sleep(seconds)


def plain_locale(env):
    """The C locale in UTF-8, whatever the caller runs in: a test that wants another says so."""
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    env["LANG"] = "C.UTF-8"


class Processes:
    """What a test started, ended when it closes. The environment it starts them in is
    its own: nothing of the caller's display reaches them unless it is set."""

    def __init__(self):
        self.processes = []
        _become_subreaper()
        # A test ended from outside (ctest's timeout) still ends what it started.
        if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
            signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
        self.env = {name: value for name, value in os.environ.items()
                    if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}

    def start(self, argv, **kwargs):
        # A group of its own, so that whatever it starts in turn is ended with it.
        kwargs.setdefault("start_new_session", True)
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.returncode is not None:
                continue  # ended and reaped already
            if _group_of(process.pid) == process.pid:
                # Until the leader is reaped, the group's id can't go to anyone else.
                _end_group(process.pid)
            else:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
            process.wait()
            if process.stdout is not None:
                process.stdout.close()
        self.processes = []
        _reap_orphans()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _become_subreaper():
    """Daemons that leave their starter come to us rather than to init, which in a
    container may never reap them."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def _reap_orphans():
    """Reaps the ended daemons that came to us; every child we started is reaped by now."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _group_of(pid):
    try:
        return os.getpgid(pid)
    except ProcessLookupError:
        return None


def _end_group(pgid, grace=3.0):
    """Ends a whole process group: daemons such as the accessibility registry leave their
    starter behind but stay in its group."""
    deadline = time.monotonic() + grace
    number = signal.SIGTERM
    while True:
        try:
            os.killpg(pgid, number)
        except ProcessLookupError:
            return
        number = 0
        if not _group_has_living(pgid):
            return
        if time.monotonic() > deadline:
            number = signal.SIGKILL
        time.sleep(0.02)


def _group_has_living(pgid):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # fields[0] is the state, fields[2] the process group
        if int(fields[2]) == pgid and fields[0] != "Z":
            return True
    return False
