"""The touching path to its end: call, 30 touches, the alarm, two clicks on Button3, the
silent state, the farewell, a second やめる that changes nothing, and Button3 ends the
program."""

from story import ALARM_NOTICE, DOTS, GREETINGS, REACTIONS, Story, farewell, run, step


def test(desktop, binary):
    with Story(desktop, binary) as story:
        step("call")
        story.expect(0, focused=3)
        story.call()
        step("29 touches: she reacts, nothing more")
        story.presses(2, 29)
        story.expect(1, line=GREETINGS | REACTIONS, picture=2)
        step("the 30th touch sounds the alarm")
        story.press(2)
        box = story.notice(ALARM_NOTICE)
        # The window is already in the alarm while the notice is open.
        story.expect(2, boxes=(story.game.title,))
        box.press_ok()
        story.expect(2, focused=3)
        step("Button3 twice")
        story.press(3)
        story.expect(3)
        story.press(3)
        story.expect(4)
        step("やめる in the silent state")
        story.quit_menu()
        left = story.expect(picture=6, **farewell(DOTS, DOTS))
        step("やめる again changes nothing")
        story.quit_menu()
        story.barrier()
        # The credits box hands the focus back by the activation rule; that aside:
        now = dict(story.game.snapshot(), focused=left["focused"])
        assert now == left, f"the second やめる changed the window from {left} to {now}"
        step("Button3 ends the program")
        story.press(3)
        story.finished()


if __name__ == "__main__":
    run(test)
