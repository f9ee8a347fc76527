"""Samples the picture's left edge from the X server until told to stop, in a process of
its own so that the program's blocked thread can't slow the sampling.

Prints one line per change: the milliseconds since start at which the last sample before the
change was asked for and the first after it was answered, which bracket the moment it reached
the screen however long the server took to answer, and the edge's x
(or -1 for none). Given a window, it reads that window's own contents instead, in its
coordinates: under a compositor they change when the program draws, not when the screen does."""

import sys
import time

from Xlib import X, display as xdisplay


def main(name, x, y, width, seconds, window="0"):
    x, y, width, seconds = int(x), int(y), int(width), float(seconds)
    screen = xdisplay.Display(name)
    source = screen.create_resource_object("window", int(window)) if int(window) \
        else screen.screen().root
    start = time.monotonic()
    last = None
    before = 0.0
    while time.monotonic() - start < seconds:
        asked = (time.monotonic() - start) * 1000
        row = source.get_image(x, y, width, 1, X.ZPixmap, 0xFFFFFFFF).data
        edge = -1
        for i in range(width):
            if row[4 * i:4 * i + 3] != b"\xff\xff\xff":
                edge = x + i
                break
        now = (time.monotonic() - start) * 1000
        if edge != last:
            print(f"{before:.1f} {now:.1f} {edge}", flush=True)
            if last is None:
                print("ready", flush=True)
            last = edge
        before = asked
        time.sleep(0.002)


if __name__ == "__main__":
    main(*sys.argv[1:])
