"""Samples one row of the screen from the X server until a line comes on its standard input,
in a process of its own so that the game's blocked thread can't slow it:
    edge_sampler.py DISPLAY X Y WIDTH
Prints the row's first pixel that isn't white, as "EDGE RED GREEN BLUE" (EDGE -1 and no
colour for none), first once, then "ready", then once for each change. Its last line,
"gap N", is the most ms between asking for one sample and the answer to the next: a place
held for less could have been missed."""

import select
import sys
import time

from Xlib import X, display as xdisplay

WHITE = b"\xff\xff\xff"


def main(name, x, y, width):
    x, y, width = int(x), int(y), int(width)
    screen = xdisplay.Display(name)
    root = screen.screen().root
    last, asked_before, longest = None, None, 0.0
    while not select.select([sys.stdin], [], [], 0)[0]:
        asked = time.monotonic()
        row = root.get_image(x, y, width, 1, X.ZPixmap, 0xFFFFFFFF).data
        answered = time.monotonic()
        if asked_before is not None:
            longest = max(longest, answered - asked_before)
        asked_before = asked
        seen = "-1"
        for i in range(width):
            pixel = row[4 * i:4 * i + 3]
            if pixel != WHITE:
                seen = f"{i} {pixel[2]} {pixel[1]} {pixel[0]}"
                break
        if seen != last:
            print(seen, flush=True)
            if last is None:
                print("ready", flush=True)
            last = seen
        time.sleep(0.002)
    print(f"gap {longest * 1000:.1f}", flush=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
