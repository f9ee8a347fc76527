"""The random source is seeded anew each run: two games' first twenty draws, the call's two
and two for each of nine talks, read from what they show, differ."""

from story import GREETINGS, TALK_LINES, Story, run, step

TALKS = 9


def first_draws(desktop, binary):
    """What the call and the first talks showed: each talk's picture and line."""
    with Story(desktop, binary) as story:
        shown = [story.call()["line"]]
        for _ in range(TALKS):
            story.press(1)
            # A talk may show what the one before did: only the barrier says it was handled.
            story.barrier()
            seen = story.expect(1, line=TALK_LINES, picture={1, 2, 3})
            shown.append((seen["picture"], seen["line"]))
        return shown


def test(desktop, binary):
    step("the first game")
    first = first_draws(desktop, binary)
    step("the second game")
    second = first_draws(desktop, binary)
    assert first[0] in GREETINGS
    # Alike by chance once in 9 × 30⁹ pairs of runs.
    assert first != second, f"two games drew alike: {first}"
    print(f"the first game showed {first}\nthe second {second}")


if __name__ == "__main__":
    run(test)
