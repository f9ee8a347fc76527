"""Waiting for a compositor's frame runs the event loop during a touch. A menu item's action
that the accessibility bus brings in meanwhile waits for the touch to end, as a click
would: the credits box opens with the touch's picture back in its place, not in the middle
of the shake."""

from types import SimpleNamespace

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


if __name__ == "__main__":
    run(test)
