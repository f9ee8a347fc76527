"""The credits box, from several moments of the story: titled 情報 with the information
icon, two lines of text with an empty line between them, and while it is open the main
window takes no clicks."""

from harness import matches
from story import (BYE, CALL, CREDITS, CREDITS_ITEM, CREDITS_TITLE, GREETINGS, Story, TALK, TOUCH,
                   farewell, run, step)


def ink_lines(game, label):
    """The bands of rows in which the label's text leaves ink, top to bottom."""
    bands, start = [], None
    rows = game.desktop.grab(*game.extents(label))
    for number, row in enumerate(rows + [[]]):
        inked = any(max(pixel) < 128 for pixel in row)
        if inked and start is None:
            start = number
        elif not inked and start is not None:
            bands.append((start, number))
            start = None
    return bands


def check_credits(story):
    box = story.notice(CREDITS, icon="blue", title=CREDITS_TITLE)
    bands = ink_lines(story.game, box.labels[0])
    assert len(bands) == 2, f"the credits show {len(bands)} bands of text: {bands}"
    (top, top_end), (bottom, _) = bands
    assert bottom - top_end >= top_end - top, \
        f"no empty line between the credits' lines: ink at rows {bands}"
    return box


def farewell_after_meeting(story):
    story.call()
    story.quit_menu()
    story.expect(**farewell(BYE, BYE))


# Where the box is opened, the steps there, the button clicked while it is open, and what
# the window must still show once it is closed.
CASES = [
    ("before the call", lambda story: None, 3, dict(buttons=(None, None, CALL), picture=0)),
    ("the meeting", Story.call, 2, dict(buttons=(TALK, TOUCH, None), picture=1,
                                     line=GREETINGS)),
    ("the farewell", farewell_after_meeting, 3, farewell(BYE, BYE)),
]


def test(desktop, binary):
    for name, route, button, still in CASES:
        with Story(desktop, binary) as story:
            step(f"credits in {name}")
            route(story)
            story.game.menu(CREDITS_ITEM)
            box = check_credits(story)
            story.press(button)
            box.press_ok()
            # Clicks are handled in order, so a click that got through is handled by now.
            seen = story.game.snapshot()
            for key, want in still.items():
                assert matches(seen[key], want), \
                    f"a click reached the window behind the box: {key} is {seen[key]!r}"
            assert story.game.process.poll() is None, "a click behind the box ended the program"


if __name__ == "__main__":
    run(test)
