"""Waiting for a compositor's frame, and a box, run the event loop inside a handler. Input
that the accessibility bus brings in meanwhile waits for the handler to end, as a click
would: the credits box opens with the touch's picture back in its place, not in the middle
of the shake, and a button pressed while the credits are open answers once they close."""

from types import SimpleNamespace

from processes import wait_for
from story import Story, run, step
from weston import AccessibleGame


def choose(story, caption):
    """The menu item's action, the way the weston test sends it: with no reply awaited."""
    AccessibleGame.choose(SimpleNamespace(parts=story.game.parts, a11y_bus=story.bus), caption)


def test(desktop, binary):
    with Story(desktop, binary) as story:
        story.bus = AccessibleGame._a11y_bus(desktop)
        story.call()
        for number in range(1, 6):
            step(f"touch {number}, and the credits from the accessibility bus during its shake")
            story.press(2)
            choose(story, "ちょさくけん")
            story.game.box("情報")
            story.expect(picture=2, boxes=("情報",))
            story.game.box("情報").press_ok()
            story.expect(picture=2)

    with Story(desktop, binary) as story:
        step("the call button pressed from the accessibility bus while the credits are open")
        story.game.menu("ちょさくけん")
        credits = story.game.box("情報")
        call = story.button(3)
        pressed = story.game.atspi.STATE_PRESSED
        # Qt's press holds the button down for a moment, then clicks it: once the button
        # is up again, the click has been handed on.
        call.queryAction().doAction(0)
        assert call.getState().contains(pressed), "the press did not take the button down"
        wait_for(lambda: not call.getState().contains(pressed), 10, "the call button's click")
        story.expect(0, boxes=("情報",))
        credits.press_ok()
        story.expect(1)


if __name__ == "__main__":
    run(test)
