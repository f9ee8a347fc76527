"""Runs the real program under its own virtual X server and reads what reaches the screen."""

import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, protocol

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TITLE = "ぽてむぱせみさんと遊ぼう"


def wait_for(condition, timeout, what):
    """Polls until condition() gives something true; fails with `what` after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


def application_title(program):
    """The title that heads the program's boxes, from the program file's name."""
    stem = os.path.basename(program).split(".")[0]
    return stem[:1] + stem[1:].lower()


class Session:
    """An Xvfb of our own, ended with everything it started when the session closes."""

    def __init__(self, size="1024x768"):
        self.processes = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.x = xdisplay.Display(self.name)

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def windows_titled(self, title):
        found = []

        def walk(window):
            try:
                name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"),
                                                self.x.intern_atom("UTF8_STRING"))
                if name is not None and name.value.decode("utf-8", "replace") == title:
                    found.append(window)
                for child in window.query_tree().children:
                    walk(child)
            except Exception:  # windows come and go while we look
                pass

        walk(self.x.screen().root)
        return found

    def wait_for_window(self, title, timeout=20):
        return wait_for(lambda: self.windows_titled(title), timeout, f"a window titled {title!r}")[0]

    def mapped(self, window):
        return window.get_attributes().map_state == X.IsViewable

    def ask_to_close(self, window):
        """What a window manager's close box does: a WM_DELETE_WINDOW message."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()


class Program:
    """The built binary, started from a scratch folder that holds a files/ folder."""

    def __init__(self, session, binary, pictures=None, env=None):
        self.scratch = tempfile.mkdtemp(prefix="potemu-e2e-")
        self.files = os.path.join(self.scratch, "files")
        shutil.copytree(pictures or os.path.join(SOURCE_DIR, "files"), self.files)
        self.binary = binary
        self.process = session.start([binary], cwd=self.scratch,
                                     env=dict(session.env, **(env or {})))

    def wait(self, timeout=10):
        return self.process.wait(timeout)

    def remove(self):
        shutil.rmtree(self.scratch, ignore_errors=True)
