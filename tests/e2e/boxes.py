"""Where the window manager puts the boxes and how it treats them: each box's frame is
centred on the screen within a pixel, it is modal for the main window and stays in front of
it, a click on the window behind it does nothing, and its title bar offers close (and,
where the window manager insists, minimize) but no maximize."""

from harness import ROOM, wait_for, wait_stable
from story import ALARM_CAPTION, ALARM_LINE, CALL, CREDITS_ITEM, CREDITS_TITLE, Story, run, step


def box_window(desktop, title):
    """The box's X window, once framed and left where the window manager put it: some move
    a window after it maps. Qt keeps an unmapped helper window with the same title."""
    window = wait_for(lambda: next((window for window in desktop.windows_titled(title)
                                    if desktop.mapped(window)
                                    and desktop.frame_extents(window) is not None), None),
                      ROOM, f"the box {title!r} to be framed")
    wait_stable(lambda: desktop.frame_rect(window), None, ROOM, f"the place of the box {title!r}")
    return window


def check_placement(desktop, window, title):
    extents = desktop.frame_extents(window)
    assert extents == desktop.wm.frame, \
        f"{desktop.wm.name} framed {title!r} with {extents}, expected {desktop.wm.frame}"
    x, y, width, height = desktop.frame_rect(window)
    screen = desktop.x.screen()
    # Twice the centre, so that an odd size is compared without rounding: 1 px each way.
    off = (2 * x + width - screen.width_in_pixels, 2 * y + height - screen.height_in_pixels)
    assert all(abs(value) <= 2 for value in off), \
        f"the frame of {title!r} is at {(x, y, width, height)}, its centre " \
        f"{(off[0] / 2, off[1] / 2)} px from the screen's"


def check_modal(story, window, title, behind, still):
    desktop, game = story.desktop, story.game
    assert "_NET_WM_STATE_MODAL" in desktop.atoms(window, "_NET_WM_STATE"), \
        f"{title!r} is not modal: {desktop.atoms(window, '_NET_WM_STATE')}"
    parent = window.get_wm_transient_for()
    assert parent is not None and parent.id == game.window.id, \
        f"{title!r} is transient for {parent}, not for the main window"
    actions = desktop.atoms(window, "_NET_WM_ALLOWED_ACTIONS")
    assert "_NET_WM_ACTION_CLOSE" in actions, f"{title!r} can't be closed: {sorted(actions)}"
    assert not {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"} & actions, \
        f"{title!r} can be maximized: {sorted(actions)}"
    assert ("_NET_WM_ACTION_MINIMIZE" in actions) == desktop.wm.box_minimize, \
        f"{desktop.wm.name} offers {sorted(actions)} on {title!r}"

    story.press(behind)
    box = game.box(title)
    order = [child.id for child in desktop.root.query_tree().children]
    assert order.index(desktop.frame_of(window).id) > order.index(
        desktop.frame_of(game.window).id), f"a click on the window raised it over {title!r}"
    story.expect(**still, boxes=(title,))
    return box


def test(desktop, binary):
    with Story(desktop, binary) as story:
        step("the credits box before the call")
        story.game.menu(CREDITS_ITEM)
        story.game.box(CREDITS_TITLE)
        window = box_window(desktop, CREDITS_TITLE)
        check_placement(desktop, window, CREDITS_TITLE)
        check_modal(story, window, CREDITS_TITLE, 3, dict(buttons=(None, None, CALL), picture=0)) \
            .press_ok()

        step("the alarm's notice, of another size")
        story.call()
        story.presses(2, 29)
        story.press(2)
        title = story.game.title
        story.game.box(title)
        window = box_window(desktop, title)
        check_placement(desktop, window, title)
        check_modal(story, window, title, 3, dict(buttons=(None, None, ALARM_CAPTION), picture=4,
                                                  line=ALARM_LINE)).press_ok()
        # Two different faults: the window manager not giving the activation back, or the
        # program not focusing Button3 once it is active.
        wait_for(lambda: desktop.active_window() == story.game.window.id, ROOM,
                 f"{desktop.wm.name} to activate the window again after the notice")
        story.expect(2, focused=3)


if __name__ == "__main__":
    run(test)
