"""Samples the picture's left edge from the X server until told to stop, in a process of
its own so that the program's blocked thread can't slow the sampling. With --until-told it
stops when a line or the end comes on its standard input, and at the latest after the
seconds given; without, after those seconds.

Prints one line per change: the milliseconds since start at which the last sample before the
change was asked for and the first after it was answered, which bracket the moment it reached
the screen however long the server took to answer, and the edge's x
(or -1 for none). With --until-told its last line, "gap N", says the most ms that passed
between asking for one sample and the answer to the next: no place shown for longer could
be missed, and no change is known more closely. Given a window, it reads that window's own
contents instead, in its coordinates: under a compositor they change when the program
draws, not when the screen does.

With --drawn it reads the edge after each drawing that the server reports on the row (the
DAMAGE extension) instead of polling, and prints the server's own time of that drawing, in
its milliseconds, and the edge then shown; the first line, which "ready" follows, is the edge
at the start. The server stamps the drawing as it does it, so a busy machine delays the
reading, never the time. Where a later drawing had already come when the row was read, the
earlier one's edge is "?": the sampler fell behind."""

import select
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage


def edge_of(source, x, y, width):
    """The row's first pixel that isn't white, as x, or -1."""
    reply = source.get_image(x, y, width, 1, X.ZPixmap, 0xFFFFFFFF)
    row = reply.data
    for i in range(width):
        if row[4 * i:4 * i + 3] != b"\xff\xff\xff":
            return x + i, reply.sequence_number
    return -1, reply.sequence_number


def told_to_stop(told):
    return told is not None and select.select([told], [], [], 0)[0]


def polled(screen, source, x, y, width, seconds, told=None):
    start = time.monotonic()
    last = None
    before = 0.0
    longest = 0.0
    while time.monotonic() - start < seconds and not told_to_stop(told):
        asked = (time.monotonic() - start) * 1000
        edge, _ = edge_of(source, x, y, width)
        now = (time.monotonic() - start) * 1000
        if last is not None:
            longest = max(longest, now - before)
        if edge != last:
            print(f"{before:.1f} {now:.1f} {edge}", flush=True)
            if last is None:
                print("ready", flush=True)
            last = edge
        before = asked
        time.sleep(0.002)
    if told is not None:
        print(f"gap {longest:.1f}", flush=True)


def earlier(sequence, than):
    """Whether a 16-bit request number comes before another, allowing for the wrap."""
    return (sequence - than) % 65536 >= 32768


def drawn(screen, source, x, y, width, seconds):
    screen.damage_query_version()
    source.damage_create(damage.DamageReportRawRectangles)
    screen.sync()
    edge, _ = edge_of(source, x, y, width)
    print(f"{time.monotonic() * 1000:.0f} {edge}", flush=True)
    print("ready", flush=True)
    # The display's own copy of the event class: compared by its code.
    notify = screen.extension_event.DamageNotify
    waiting = []

    def take_events():
        while screen.pending_events():
            event = screen.next_event()
            if event.type != notify:
                continue
            area = event.area
            if area.y <= y < area.y + area.height and area.x < x + width \
                    and x < area.x + area.width:
                waiting.append(event)

    end = time.monotonic() + seconds
    while time.monotonic() < end:
        take_events()
        if not waiting:
            select.select([screen], [], [], 0.05)
            continue
        edge, sequence = edge_of(source, x, y, width)
        # Everything drawn before the server read the row has been reported by now.
        take_events()
        seen = [event for event in waiting if earlier(event.sequence_number, sequence)]
        for event in seen[:-1]:
            print(f"{event.timestamp} ?", flush=True)
        print(f"{seen[-1].timestamp} {edge}", flush=True)
        del waiting[:len(seen)]


def main(name, x, y, width, seconds, window="0", by_damage=False, until_told=False):
    x, y, width, seconds = int(x), int(y), int(width), float(seconds)
    screen = xdisplay.Display(name)
    source = screen.create_resource_object("window", int(window)) if int(window) \
        else screen.screen().root
    if by_damage:
        drawn(screen, source, x, y, width, seconds)
    else:
        polled(screen, source, x, y, width, seconds, sys.stdin if until_told else None)


if __name__ == "__main__":
    flags = {"--drawn", "--until-told"}
    main(*[arg for arg in sys.argv[1:] if arg not in flags], by_damage="--drawn" in sys.argv,
         until_told="--until-told" in sys.argv)
