"""The window as it opens, and its frame: the title, a 274x308 client area under the menu
bar, the white picture area, the start line, only Button3 showing and focused, the two menu
items; a frame that can't be resized but can be minimized and closed; after minimize and
restore the same window, with the focus on the first button that can take it."""

from harness import CLIENT_SIZE, ROOM, TITLE, wait_for
from story import CREDITS_ITEM, QUIT_ITEM, START_LINE, Story, run, step


def client_rect(game):
    return game.extents(game.parts()["client"])


def relative(game, accessible):
    x, y, width, height = game.extents(accessible)
    left, top = game.client_origin()
    return x - left, y - top, width, height


def check_window(game):
    parts = game.parts()
    frame_x, frame_y = game.desktop.root_position(game.window)
    geometry = game.window.get_geometry()
    menu_x, menu_y, menu_width, menu_height = game.extents(parts["menu_bar"])
    assert (menu_x, menu_y) == (frame_x, frame_y) and menu_height > 0, \
        f"the menu bar is at {(menu_x, menu_y)}, {menu_height} high, in a window at " \
        f"{(frame_x, frame_y)}"
    assert (geometry.width, geometry.height) == (CLIENT_SIZE[0], menu_height + CLIENT_SIZE[1]), \
        f"the window is {geometry.width}x{geometry.height} with a menu bar {menu_height} high"
    assert client_rect(game) == (frame_x, frame_y + menu_height) + CLIENT_SIZE, \
        f"the client area is at {client_rect(game)}"


def state_names(desktop, window):
    return desktop.atoms(window, "_NET_WM_STATE")


def test(desktop, binary):
    with Story(desktop, binary) as story:
        game = story.game
        step("the window as it opens")
        assert game.frame().name == TITLE
        story.expect(0, focused=3)
        check_window(game)
        parts = game.parts()
        assert [item.name for item in parts["menu"]] == [QUIT_ITEM, CREDITS_ITEM], \
            f"menu items: {[item.name for item in parts['menu']]}"
        assert relative(game, parts["label"])[:2] == (8, 216), \
            f"the label is at {relative(game, parts['label'])}"
        assert parts["label"].name == START_LINE
        assert relative(game, parts["buttons"][2]) == (8, 252, 256, 46), \
            f"Button3 is at {relative(game, parts['buttons'][2])}"
        assert relative(game, parts["picture"]) == (32, 8, 210, 180), \
            f"the picture area is at {relative(game, parts['picture'])}"

        step("the frame and its actions")
        # Each window manager's own frame, so that a run without its theme shows.
        assert desktop.frame_extents(game.window) == desktop.wm.frame, \
            f"{desktop.wm.name} framed the window with {desktop.frame_extents(game.window)}, " \
            f"expected {desktop.wm.frame}"
        actions = desktop.atoms(game.window, "_NET_WM_ALLOWED_ACTIONS")
        assert "_NET_WM_ACTION_RESIZE" not in actions, f"resizable: {sorted(actions)}"
        assert {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"} <= actions, \
            f"allowed actions: {sorted(actions)}"

        step("maximize")
        desktop.maximize(game.window)
        maximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        if {"_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_MAXIMIZE_HORZ"} <= actions:
            wait_for(lambda: maximized <= state_names(desktop, game.window), ROOM,
                     "the window to be maximized")
            check_maximized(game)
            desktop.send_to_root(game.window, "_NET_WM_STATE",
                                 [0, *(desktop.x.intern_atom(name) for name in maximized), 2])
            wait_for(lambda: not maximized & state_names(desktop, game.window), ROOM,
                     "the window to be restored from maximized")
        else:
            # The window manager handles requests in order: once a later one shows, the
            # maximize request has been dealt with.
            desktop.send_to_root(game.window, "_NET_WM_STATE",
                                 [1, desktop.x.intern_atom("_NET_WM_STATE_ABOVE"), 0, 2])
            wait_for(lambda: "_NET_WM_STATE_ABOVE" in state_names(desktop, game.window), ROOM,
                     "the window manager to handle requests")
            assert not maximized & state_names(desktop, game.window)
            check_window(game)
            print("note: the window manager offers no maximize for this fixed-size window, "
                  "and ignores a request for it")

        step("minimize and restore before the call")
        minimize_and_restore(desktop, game)
        story.expect(0, focused=3)
        check_window(game)

        step("minimize and restore with no button focused")
        story.call()
        story.expect(1, focused=None)
        minimize_and_restore(desktop, game)
        story.expect(1, focused=1)
        check_window(game)


def minimize_and_restore(desktop, game):
    desktop.minimize(game.window)
    # Minimized for the program too, or a quick restore would be news to nobody: Qt names
    # a minimized window by its icon text, which is empty. Mutter keeps it mapped, hidden.
    wait_for(lambda: desktop.iconic(game.window)
             and "_NET_WM_STATE_HIDDEN" in state_names(desktop, game.window)
             and game.frame() is None, ROOM, "the window to be minimized")
    # The screen may show it a while yet, and the wait below for it to be shown again would
    # then end at once.
    game.wait_shown(game.window, "the minimized window", shown=False)
    desktop.activate(game.window)
    wait_for(lambda: desktop.mapped(game.window)
             and "_NET_WM_STATE_HIDDEN" not in state_names(desktop, game.window)
             and game.frame() is not None
             and game.frame().getState().contains(game.atspi.STATE_ACTIVE), ROOM,
             "the window to be restored and active")
    game.wait_shown(game.window, "the restored window")


def check_maximized(game):
    """Maximized, the controls stay at the top left and the rest of the window is white."""
    left, top = game.client_origin()
    geometry = game.window.get_geometry()
    frame_x, frame_y = game.desktop.root_position(game.window)
    bottom = frame_y + geometry.height
    right = frame_x + geometry.width
    assert relative(game, game.parts()["picture"]) == (32, 8, 210, 180)
    for rect in [(left + CLIENT_SIZE[0], top, right - left - CLIENT_SIZE[0], bottom - top),
                 (left, top + CLIENT_SIZE[1], CLIENT_SIZE[0], bottom - top - CLIENT_SIZE[1])]:
        if rect[2] > 0 and rect[3] > 0:
            assert game.desktop.uniform_colour(*rect) == (255, 255, 255), \
                f"the maximized window is not white at {rect}"


if __name__ == "__main__":
    run(test)
