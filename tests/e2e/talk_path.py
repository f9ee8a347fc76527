"""The talking path to its end: call, 20 talks, 煮る, 20 stirs, the notice, たべる, the
last notice, the eaten state, the farewell, and Button3 ends the program."""

from story import (BLANK, BOIL, COOKED_NOTICE, EAT, EATEN_CAPTION, EATEN_NOTICE, STIRRING_LINE,
                   Story, TALK, TALK_LINES, farewell, run, step)


def test(desktop, binary):
    with Story(desktop, binary) as story:
        step("start")
        story.expect(0, focused=3)
        step("call")
        story.call()
        step("19 talks keep her talking")
        story.presses(1, 19)
        story.expect(1, line=TALK_LINES, picture={1, 2, 3})
        step("the 20th talk offers 煮る")
        story.press(1)
        story.expect(5)
        step(BOIL)
        story.press(2)
        story.expect(6)
        step("19 stirs")
        story.presses(2, 19)
        story.expect(6, line=STIRRING_LINE)
        step("the 20th stir: cooked")
        story.press(2)
        box = story.notice(COOKED_NOTICE)
        story.expect(7, boxes=(story.game.title,))
        box.press_ok()
        story.expect(7)
        step(EAT)
        story.press(2)
        box = story.notice(EATEN_NOTICE)
        # The last picture but one is shown while the notice is open.
        story.expect(buttons=(TALK, EAT, None), line=BLANK, picture=9,
                     boxes=(story.game.title,))
        box.press_ok()
        story.expect(8, focused=None)
        step("やめる in the eaten state")
        story.quit_menu()
        story.expect(picture=10, **farewell(EATEN_CAPTION, BLANK))
        step("Button3 ends the program")
        story.press(3)
        story.finished()


if __name__ == "__main__":
    run(test)
