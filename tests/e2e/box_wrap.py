"""On a small screen a box's text wraps at half the screen's width: the error box's text,
which names the picture's whole path, takes several lines no wider than that."""

import os
import shutil
import sys

from credits import ink_lines
from harness import Desktop, picture_file, report
from story import Story, step

SIZE = (480, 360)


def test(desktop, binary):
    with Story(desktop, binary) as story:
        path = os.path.join(story.game.files, picture_file(1))
        shutil.move(path, path + ".kept")
        step("the call without its picture, on a screen 480 px wide")
        story.press(3)
        box = story.game.box(story.game.title)
        label = max(box.labels, key=lambda label: len(label.name))
        x, y, width, height = story.game.extents(label)
        assert width <= SIZE[0] // 2, \
            f"the box's text is {width} px wide, more than half the screen's {SIZE[0]}"
        bands = ink_lines(story.game, label)
        assert len(bands) >= 2, f"the text {label.name!r} shows {len(bands)} lines: {bands}"
        right = max(column for row in story.game.desktop.grab(x, y, width, height)
                    for column, pixel in enumerate(row) if max(pixel) < 128)
        assert right >= width // 2, f"the lines end by column {right} of {width}: not wrapped " \
                                    "at the label's width"
        print(f"the box's text takes {len(bands)} lines, {width} px wide")
        box.press_ok()


def main(binary):
    with Desktop(size=f"{SIZE[0]}x{SIZE[1]}") as desktop:
        test(desktop, binary)


if __name__ == "__main__":
    sys.exit(report("box_wrap", main, sys.argv[1]))
