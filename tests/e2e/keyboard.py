"""The keyboard alone: Tab and Shift+Tab move among the visible buttons in tab order,
Enter and Space press the focused one; the alarm hides the focused touch button and, once
its notice is closed, the focus is on Button3; in the eaten state, where every button is
hidden, none keeps the focus, not even after Enter."""

from story import (ALARM_NOTICE, BLANK, COOKED_NOTICE, EATEN_CAPTION, EATEN_NOTICE, Story,
                   TALK_LINES, farewell, run, step)


def keys(story, *combinations, state=None, **expected):
    for combination in combinations:
        story.desktop.key(combination)
    return story.expect(state, **expected)


def close_notice(story, text):
    story.notice(text)
    story.desktop.key("Return")


def test(desktop, binary):
    with Story(desktop, binary) as story:
        step("alone, Button3 keeps the focus: Enter after Tab still calls")
        story.expect(0, focused=3)
        # The call proves that Tab was handled and left the focus where Enter finds it.
        keys(story, "Tab", "Return", state=1, focused=None)
        step("Tab and Shift+Tab between Button1 and Button2")
        for combination, focused in [("Tab", 1), ("Tab", 2), ("Tab", 1), ("shift+Tab", 2),
                                     ("shift+Tab", 1), ("Tab", 2)]:
            keys(story, combination, focused=focused)
        step("Space touches")
        keys(story, "space", picture=2, focused=2)
        step("29 more touches: the alarm")
        for _ in range(29):
            desktop.key("space")
        close_notice(story, ALARM_NOTICE)
        story.expect(2, focused=3)
        step("Space and Enter on Button3")
        keys(story, "space", state=3, focused=3)
        keys(story, "Return", state=4, focused=None)

    with Story(desktop, binary) as story:
        step("alone, Button3 keeps the focus: Enter after Shift+Tab still calls")
        story.expect(0, focused=3)
        keys(story, "shift+Tab", "Return", state=1, focused=None)
        step("Tab, then talks 20 times, boils and stirs 20 times")
        keys(story, "Tab", state=1, focused=1)
        keys(story, "Return", line=TALK_LINES, picture={1, 2, 3})
        for _ in range(19):
            desktop.key("Return")
        story.expect(5, focused=1)
        keys(story, "Tab", "Return", state=6, focused=2)
        for _ in range(20):
            desktop.key("Return")
        close_notice(story, COOKED_NOTICE)
        story.expect(7, focused=2)
        step("Enter eats")
        desktop.key("Return")
        close_notice(story, EATEN_NOTICE)
        story.expect(8, focused=None)
        step("in the eaten state no hidden button keeps the focus, not even after Enter")
        # No handler changes anything here; what matters is that the focus went nowhere.
        desktop.key("Return")
        story.barrier()
        story.expect(8, focused=None)
        story.quit_menu()
        story.expect(picture=10, **farewell(EATEN_CAPTION, BLANK))


if __name__ == "__main__":
    run(test)
