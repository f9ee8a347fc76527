"""What a screen reader hears: the label announces each new line with a name-changed
event, and the picture's description follows the picture, but only once it has loaded."""

import os

from harness import ROOM, picture_file, wait_for
from story import GREETINGS, REACTIONS, TALK_LINES, Story, run, step


def wait_for_name_event(story, accessible, text):
    def announced():
        return any(kind.startswith("object:property-change:accessible-name")
                   and source == accessible for kind, source, _, _ in story.desktop.events)

    wait_for(announced, ROOM, lambda: f"a name-changed event from the label; events seen: "
             f"{[(kind, source.name) for kind, source, _, _ in story.desktop.events]}")
    assert accessible.name == text, f"the label reads {accessible.name!r}, not {text!r}"


def test(desktop, binary):
    desktop.listen("object:property-change:accessible-name")
    with Story(desktop, binary) as story:
        label = story.game.parts()["label"]
        step("the call's greeting is announced")
        desktop.events.clear()
        line = story.call()["line"]
        assert line in GREETINGS
        wait_for_name_event(story, label, line)
        step("and so is a talk's line")
        desktop.events.clear()
        story.press(1)
        line = story.expect(1, line=TALK_LINES, picture={1, 2, 3})["line"]
        wait_for_name_event(story, label, line)

    with Story(desktop, binary) as story:
        step("a picture that fails to load keeps the shown picture's description")
        shown = story.call()
        os.remove(os.path.join(story.game.files, picture_file(2)))
        story.press(2)
        story.game.box(story.game.title).press_ok()
        story.expect(1, line=GREETINGS | REACTIONS, description=shown["description"])

if __name__ == "__main__":
    run(test)
