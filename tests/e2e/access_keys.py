"""Menu access keys follow the locale: under a Japanese one the captions show (Y) and (Z),
Alt+Z opens the credits and Alt+Y quits; elsewhere the captions are bare and Alt does
nothing."""

from story import (CREDITS, CREDITS_ITEM, CREDITS_KEY, CREDITS_TITLE, QUIT_ITEM, QUIT_KEY, Story,
                   run, step)

JAPANESE = "ja_JP.UTF-8"

# The environment, and whether it asks for access keys. LC_ALL comes before LANG.
CASES = [
    ({"LANG": JAPANESE}, True),
    ({"LANG": "C.UTF-8"}, False),
    ({"LANG": JAPANESE, "LC_ALL": "C.UTF-8"}, False),
]


def test(desktop, binary):
    for env, access_keys in CASES:
        with Story(desktop, binary, env=env) as story:
            step(f"with {env}")
            story.expect(0, focused=3)
            captions = [item.name for item in story.game.parts()["menu"]]
            expected = ([f"{QUIT_ITEM}({QUIT_KEY})", f"{CREDITS_ITEM}({CREDITS_KEY})"] if access_keys
                        else [QUIT_ITEM, CREDITS_ITEM])
            assert captions == expected, f"menu captions {captions}, expected {expected}"
            desktop.key("alt+z")
            if access_keys:
                story.notice(CREDITS, icon="blue",
                             title=CREDITS_TITLE)
                desktop.key("Return")
                story.expect(0)
                desktop.key("alt+y")
                story.finished()
            else:
                desktop.key("alt+y")
                # Keys are handled before a later click: had Alt+Z opened the box, the
                # click would not get through, and had Alt+Y quit, nobody would take it.
                story.call()


if __name__ == "__main__":
    run(test)
