"""やめる: before the call it ends the program at once; after it, each state says its own
farewell and leaves only Button3, which then ends the program."""

from story import BYE, Story, farewell, run, step

NEGLECTED = "ほ、放置プレイ…"


# Where the farewell is said, the steps there, and what it shows after やめる.
CASES = [
    ("the meeting", [Story.call], farewell(BYE, BYE)),
    ("煮る offered", [Story.call, Story.offer_boil], farewell(BYE, BYE)),
    ("boiling", [Story.call, Story.offer_boil, Story.boil], farewell(BYE, NEGLECTED)),
]


def test(desktop, binary):
    with Story(desktop, binary) as story:
        step("やめる before the call")
        story.quit_menu()
        story.finished()

    for name, route, shown in CASES:
        with Story(desktop, binary) as story:
            step(f"やめる in {name}")
            for part in route:
                before = part(story)
            story.quit_menu()
            story.expect(picture=before["picture"], **shown)
            story.press(3)
            story.finished()


if __name__ == "__main__":
    run(test)
