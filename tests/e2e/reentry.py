"""Waiting for a compositor's frame, and a box, run the event loop inside a handler. Input
that the accessibility bus brings in meanwhile waits for the handler to end, as a click
would: the credits box opens with the touch's picture back in its place, not in the middle
of the shake, and a button pressed while the credits are open answers once they close."""

from harness import WHITE, do_action_unawaited, wait_for
from story import CREDITS_ITEM, CREDITS_TITLE, Story, run, step
from weston import AccessibleGame

# A touch's picture at the shake's first step: the area's left edge, 32, moves to 24 and 16.
SHAKEN = (28, 100)
TOUCHES, OVERLAPS = 15, 5


class CreditsCall:
    """The credits item's action, the way the weston test sends it: with no reply awaited.
    The item is found beforehand, as a call to find it would wait for the running handler."""

    def __init__(self, story):
        self.bus = AccessibleGame._a11y_bus(story.desktop)
        item = next(item for item in story.game.parts()["menu"]
                    if item.name.startswith(CREDITS_ITEM))
        self.name, self.path = item.app.bus_name, item.path

    def send(self):
        do_action_unawaited(self.bus, self.name, self.path)


def shaken_place(story):
    """Where, in the window's own contents, the picture shows only while it shakes: found
    beforehand, as the accessibility tree answers only once the handler is done."""
    game = story.game
    left, top = game.client_origin()
    x, y = game.desktop.root_position(game.window)
    return left - x + SHAKEN[0], top - y + SHAKEN[1]


def shaken(story, place):
    colour = story.desktop.uniform_colour(*place, 1, 1, window=story.game.window)
    return colour not in (None, WHITE)


def test(desktop, binary):
    with Story(desktop, binary) as story:
        story.call()
        credits = CreditsCall(story)
        place = shaken_place(story)
        x, y, width, height = story.game.extents(story.button(2))
        overlaps = 0
        for number in range(1, TOUCHES + 1):
            step(f"touch {number}, and the credits from the accessibility bus during its shake")
            # Watched from the click on: the whole shake may pass while a click's wait ends.
            desktop.move(x + width // 2, y + height // 2)
            desktop.button(True)
            desktop.button(False)
            # The shake has begun, so the touch's handler runs when the credits call goes out.
            wait_for(lambda: shaken(story, place), 10,
                     lambda: f"touch {number}'s shake to begin; the line reads "
                             f"{story.game.snapshot()['line']!r}")
            credits.send()
            # Still shaking once the call is out: the call came in during the handler.
            overlapped = shaken(story, place)
            overlaps += overlapped
            story.game.box(CREDITS_TITLE)
            story.expect(picture=2, boxes=(CREDITS_TITLE,))
            story.game.box(CREDITS_TITLE).press_ok()
            story.expect(picture=2)
            # The next touch's click would only give the activation back.
            wait_for(lambda: desktop.active_window() == story.game.window.id, 10,
                     "the window to be active again after the credits")
            if overlaps == OVERLAPS:
                break
        assert overlaps == OVERLAPS, \
            f"the credits call came in during only {overlaps} of {number} shakes, not " \
            f"{OVERLAPS}: a call after the shake proves nothing"
        print(f"the credits call came in during {overlaps} of {number} shakes")

    with Story(desktop, binary) as story:
        step("the call button pressed from the accessibility bus while the credits are open")
        story.game.menu(CREDITS_ITEM)
        credits = story.game.box(CREDITS_TITLE)
        call = story.button(3)
        pressed = story.game.atspi.STATE_PRESSED
        # Qt's press holds the button down for a moment, then clicks it: once the button
        # is up again, the click has been handed on.
        call.queryAction().doAction(0)
        assert call.getState().contains(pressed), "the press did not take the button down"
        wait_for(lambda: not call.getState().contains(pressed), 10, "the call button's click")
        story.expect(0, boxes=(CREDITS_TITLE,))
        credits.press_ok()
        story.expect(1)


if __name__ == "__main__":
    run(test)
