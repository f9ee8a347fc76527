"""Closed mid-story by the window manager, the program ends at once with exit code 0 and
asks nothing; a box closed the same ways goes away as its OK would take it, and the window
behind it goes on."""

import os
import shutil

from boxes import box_window
from harness import ROOM, picture_file, wait_for
from story import CALL, CREDITS_ITEM, CREDITS_TITLE, GREETINGS, Story, run, step

WAYS = [
    ("the frame's close button", lambda story, window: story.desktop.click_close_button(window)),
    ("Alt+F4", lambda story, window: story.desktop.alt_f4(window)),
]


def credits(story):
    story.game.menu(CREDITS_ITEM)
    return CREDITS_TITLE, dict(buttons=(None, None, CALL), picture=0)


def failed_call(story):
    """The call with its picture missing: the error box, and the story still before it."""
    path = os.path.join(story.game.files, picture_file(1))
    shutil.move(path, path + ".kept")
    story.press(3)
    return story.game.title, dict(buttons=(None, None, CALL), line=GREETINGS, picture=0)


# The box, opened by these steps, which return its title and what shows once it is closed.
BOXES = [("the credits", credits), ("the error box", failed_call)]


def test(desktop, binary):
    ways = [(name, close) for name, close in WAYS if name != "Alt+F4" or desktop.wm.alt_f4]
    if len(ways) < len(WAYS):
        print(f"note: {desktop.wm.name} takes no Alt+F4 here; only its close button is tried")
    for name, close in ways:
        with Story(desktop, binary) as story:
            step(f"{name} after the call")
            story.call()
            close(story, story.game.window)
            story.finished()

    for name, close in ways:
        for box_name, open_box in BOXES:
            with Story(desktop, binary) as story:
                step(f"{name} on {box_name}")
                title, after = open_box(story)
                story.game.box(title)
                close(story, box_window(desktop, title))
                wait_for(lambda: title not in [box.name for box in story.game.boxes()], ROOM,
                         f"{name} to close the box {title!r}")
                story.expect(**after)
                assert story.game.process.poll() is None, f"{name} on {box_name} ended the program"


if __name__ == "__main__":
    run(test)
