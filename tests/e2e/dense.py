"""A dense display (QT_SCALE_FACTOR=1.5): the whole layout scales, the window's frame
included, and after a shake the picture rests at its scaled place, not at an unscaled 32."""

from harness import CLIENT_SIZE, PICTURE_RECT, WHITE
from story import GREETINGS, REACTIONS, Story, run, step

SCALE = 1.5
# Each control's place at 96 dots per inch, in the client area.
LAYOUT = {"picture": PICTURE_RECT, "button1": (8, 252, 120, 46),
          "button2": (144, 252, 120, 46), "button3": (8, 252, 256, 46)}


def check_layout(game, shown):
    """The accessibility tree reports device-independent places: they are the 96-dpi ones."""
    parts = game.parts()
    client = game.extents(parts["client"], scale=1)
    assert client[2:] == CLIENT_SIZE, f"the client area is {client[2:]}"
    controls = {"picture": parts["picture"]}
    controls.update((f"button{number}", parts["buttons"][number - 1]) for number in shown)
    for name, accessible in controls.items():
        x, y, width, height = game.extents(accessible, scale=1)
        place = (x - client[0], y - client[1], width, height)
        assert place == LAYOUT[name], f"{name} is at {place}, expected {LAYOUT[name]}"


def check_picture_place(game, number):
    """On the screen the picture fills exactly its scaled rectangle, at 48 device pixels:
    after a shake too, where an unscaled 32 would leave it 16 px off its place."""
    assert game.picture_shown() == number, f"the picture area shows {game.picture_shown()}"
    left, top, width, height = game.picture_rect()
    origin = game.client_origin()
    assert (left - origin[0], top - origin[1]) == (48, 12), \
        f"the picture area's place is {(left - origin[0], top - origin[1])}"
    for column in (left - 1, left + width):
        colour = game.desktop.uniform_colour(column, top, 1, height)
        assert colour == WHITE, f"the picture reaches column {column - origin[0]}: {colour}"
    below = game.desktop.uniform_colour(left, top + height, width, 1)
    assert below == WHITE, f"the picture reaches row {top + height - origin[1]}: {below}"


def test(desktop, binary):
    with Story(desktop, binary, scale=SCALE) as story:
        game = story.game
        step("the window and its controls, scaled")
        story.expect(0, focused=3)
        geometry = game.window.get_geometry()
        menu_height = game.extents(game.parts()["menu_bar"])[3]
        expected = (round(CLIENT_SIZE[0] * SCALE), menu_height + round(CLIENT_SIZE[1] * SCALE))
        assert (geometry.width, geometry.height) == expected, \
            f"the window is {geometry.width}x{geometry.height} device pixels, expected " \
            f"{expected[0]}x{expected[1]}"
        check_layout(game, shown=[3])
        step("the call's picture at its scaled place")
        story.call()
        check_layout(game, shown=[1, 2])
        check_picture_place(game, 1)
        step("after a shake the picture rests at its scaled place")
        story.presses(2, 1)
        story.expect(1, line=GREETINGS | REACTIONS, picture=2)
        check_picture_place(game, 2)


if __name__ == "__main__":
    run(test)
