"""Closed mid-story by the window manager, the program ends at once with exit code 0 and
asks nothing."""

from story import Story, run, step

WAYS = [
    ("the frame's close button",
     lambda story: story.desktop.click_close_button(story.game.window)),
    ("Alt+F4", lambda story: story.desktop.key("alt+F4")),
]


def test(desktop, binary):
    for name, close in WAYS:
        with Story(desktop, binary) as story:
            step(f"{name} after the call")
            story.call()
            close(story)
            story.finished()


if __name__ == "__main__":
    run(test)
