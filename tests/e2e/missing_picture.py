"""A missing picture: the call shows the error box naming the file's absolute path, the
greeting stays on the label and the story stays before the call; once the file is back,
the call works."""

import os
import shutil

from harness import picture_file
from story import GREETINGS, Story, run, step


def test(desktop, binary):
    with Story(desktop, binary) as story:
        path = os.path.join(os.path.realpath(story.game.files), picture_file(1))
        kept = os.path.join(story.game.scratch, "kept.bmp")
        shutil.move(path, kept)

        step("the call without its picture")
        story.press(3)
        box = story.game.box(story.game.title)
        assert box.icon_colour() == "red", f"the error box's icon is {box.icon_colour()}"
        assert f'"{path}"' in box.text, f"the error box says {box.text!r}, not naming {path}"
        assert [button.name for button in box.buttons] == ["OK"]
        box.press_ok()
        story.expect(0, line=GREETINGS)

        step("the picture is back: the call works")
        shutil.move(kept, path)
        story.call()


if __name__ == "__main__":
    run(test)
