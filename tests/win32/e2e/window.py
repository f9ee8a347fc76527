"""The Windows program in a real window under Wine, one scenario a run:
    window.py WINE_DIR PROGRAM INSPECTOR SCENARIO"""

import os
import subprocess

from winharness import BUTTON1, BUTTON2, BUTTON3, IMAGE1, MESLABEL, WineDesktop, WinGame
from game import CLIENT_SIZE, PICTURE_RECT, TITLE, WHITE, run_script, step
from processes import ROOM, wait_for, wait_stable
from timing import Sampler, check_holds, measured
from story import (ALARM_NOTICE, BLANK, BOIL, CALL, COOKED_NOTICE, CREDITS_TITLE, DOTS,
                   EATEN_CAPTION, EATEN_NOTICE, GREETINGS, REACTIONS, START_LINE, STATES,
                   STIRRING_LINE, TALK, TALK_LINES, TOUCH, farewell)
import tables

TEXTS = tables.texts()
PLACES = tables.layout()
APP_TITLE = TEXTS["app_title"][0]
# As the box holds it, with its carriage returns.
CREDITS = TEXTS["credits"][0]
LAYOUT = {IMAGE1: PICTURE_RECT, BUTTON1: tuple(PLACES["Button1"]),
          BUTTON2: tuple(PLACES["Button2"]), BUTTON3: tuple(PLACES["Button3"])}
LABEL_PLACE = tuple(PLACES["meslabel"])
# A touch's shake: the edge's three places away from home, each held for the pause.
SHAKE_STEPS = PLACES["shake"][:3]
SHAKE_PAUSE_MS = PLACES["shake_pause_ms"][0]
# How long a place that must stay is watched: the window manager's late answers come within it.
STAY = 2
# A button's notifications other than BN_CLICKED: hilite, unhilite, double click, focus.
BUTTON_NOTIFICATIONS = (2, 3, 5, 6, 7)


def flat(text):
    """A box's text without the line breaks its wrapping put in."""
    return text.replace("\r", "").replace("\n", "")


def in_client(game, rect, state=None):
    left, top = (state or game.state())["window"]["client"][:2]
    return (rect[0] - left, rect[1] - top, rect[2], rect[3])


def check_layout(game, scale=1.0, shown=(BUTTON3,)):
    state = game.state()
    client = state["window"]["client"][2:]
    want = [round(size * scale) for size in CLIENT_SIZE]
    assert client == want, f"the client area is {client}, expected {want}"
    for number in (IMAGE1,) + tuple(shown):
        place = in_client(game, game.control(number, state)["rect"], state)
        want = tuple(round(v * scale) for v in LAYOUT[number])
        assert place == want, f"control {number} is at {place}, expected {want}"
    label = in_client(game, game.control(MESLABEL, state)["rect"], state)
    assert label[:2] == tuple(round(v * scale) for v in LABEL_PLACE), f"the label is at {label}"


def presses(game, button, count):
    """Clicks a button `count` times without waiting in between, then makes sure that every
    click was handled: queued touches take their shakes' pauses before the barrier's press."""
    for _ in range(count):
        game.press(button)
    game.barrier(patience=10 + count * 0.5)


def call(game):
    game.press(3)
    return game.expect(buttons=(TALK, TOUCH, None), line=GREETINGS, picture=1,
                       what="the call's answer")


# --- scenarios ----------------------------------------------------------------------------

def start(desktop, game):
    step("the window at start")
    state = game.state()
    assert state["window"]["title"] == TITLE
    check_layout(game)
    game.expect(buttons=(None, None, CALL), focused=3, line=START_LINE, picture=0, boxes=())
    assert game.control(BUTTON1, state)["enabled"] is False
    assert game.control(BUTTON2, state)["enabled"] is False
    step("a button's notifications other than a click call no one")
    for code in BUTTON_NOTIFICATIONS:
        assert game.inspector.ask(f"command {BUTTON3} {code}")["posted"]
    # Posted messages come before any input, so the credits chosen by keys come after them.
    game.menu(1)
    game.box(CREDITS_TITLE)
    desktop.key("Escape")
    game.wait_no_box()
    game.expect(buttons=(None, None, CALL), focused=3, line=START_LINE, picture=0, boxes=(),
                what="the window as it was")
    # White everywhere the controls leave free, the label's line and the button aside.
    left, top = state["window"]["client"][:2]
    width, height = CLIENT_SIZE
    for area in ((0, 0, width, 8), (0, 0, 32, 216), (242, 0, 32, 250), (0, height - 8, width, 8)):
        colour = desktop.uniform_colour(left + area[0], top + area[1], area[2], area[3])
        assert colour == WHITE, f"the client area at {area} is {colour}"
    step("the call")
    call(game)
    check_layout(game, shown=(BUTTON1, BUTTON2))
    # Button3 had the focus and was hidden: it went to the window itself.
    game.expect(focused="window", description=lambda d: bool(d))


def settled_box(game, title):
    """The box, up and active, once its place has stayed: Wine makes a box at its template's
    place, with its corner at [-3, -22], before the box moves itself to the centre, and a place
    read too soon may be that one, where the icon looked for never shows."""
    game.box(title)

    def place():
        return [box["rect"] for box in game.state()["boxes"] if box["title"] == title]
    wait_stable(place, None, ROOM, f"the place of the box titled {title!r}")
    return game.box(title)


def boxes(desktop, game):
    call(game)
    before = game.snapshot()
    monitor = (1024, 768)
    for how in ("ok", "Return", "space", "Escape", "close box", "alt+F4"):
        step(f"the credits, closed by {how}")
        game.menu(1)
        box = settled_box(game, CREDITS_TITLE)
        assert flat(game.box_text(box)) == flat(CREDITS), game.box_text(box)
        icons = [c for c in box["controls"] if c["class"].lower() == "static" and not c["text"]]
        assert icons, "the information box has no icon"
        wait_for(lambda: desktop.uniform_colour(*icons[0]["rect"]) is None, ROOM,
                 lambda: f"the information box's icon to show at {icons[0]['rect']}, in a box "
                         f"at {box['rect']}, which is all "
                         f"{desktop.uniform_colour(*icons[0]['rect'])}; the boxes are now at "
                         f"{[b['rect'] for b in game.state()['boxes']]}")
        buttons = [c for c in box["controls"] if c["class"].lower() == "button"]
        assert [b["text"] for b in buttons] == ["OK"], buttons
        assert game.state()["focus"] == "Button:OK"
        x, y, width, height = box["rect"]
        assert abs(x + width / 2 - monitor[0] / 2) <= 1 and abs(y + height / 2 - monitor[1] / 2) <= 1, \
            f"the box at {box['rect']} is not centred"
        # The main window keeps its picture while the box is up.
        assert game.picture_shown() == 1
        if how == "ok":
            # A click on the main window does nothing meanwhile, nor once the box has closed.
            # Only before a click that closes the box: openbox holds each click until it has
            # seen it, so a key or a message closing the box could overtake it.
            game.click(BUTTON2)
            game.click_rect(buttons[0]["rect"])
        elif how == "close box":
            x, y = box["rect"][:2]
            boxwin = [w for w in desktop.windows_titled(CREDITS_TITLE)]
            assert boxwin, "the box has no X window"
            desktop.ask_to_close(boxwin[0])
        else:
            desktop.key(how)
        game.wait_no_box()
        game.barrier()
        game.expect(line=before["line"], buttons=before["buttons"], picture=1,
                    what="the window as it was")


def keyboard(desktop, game):
    step("Enter and Space press the focused button; Escape does nothing")
    game.expect(focused=3)
    desktop.key("Escape")
    game.barrier()
    game.expect(buttons=(None, None, CALL), line=START_LINE, focused=3,
                what="Escape changing nothing")
    desktop.key("Return")
    game.expect(buttons=(TALK, TOUCH, None), focused="window", what="Enter calling her")
    step("with the focus parked on the window, Enter and Space do nothing")
    line = game.snapshot()["line"]
    for key in ("Return", "space", "Escape"):
        desktop.key(key)
    game.barrier()
    game.expect(line=line, picture=1, focused="window", what="nothing pressed")
    step("Tab gives the first button the focus, and Space talks")
    desktop.key("Tab")
    game.expect(focused=1)
    desktop.key("space")
    game.expect(line=TALK_LINES, focused=1, what="a talk")
    step("Shift+Tab wraps round to Button2; Escape there does nothing")
    desktop.key("shift+Tab")
    game.expect(focused=2)
    line = game.snapshot()["line"]
    desktop.key("Escape")
    game.barrier()
    game.expect(line=line, focused=2)
    step("Enter on Button2 touches: it loads picture 02 over the talk's picture")
    # The talk drew picture 02 itself one time in three; then the touch can't be told from
    # nothing, and another talk with Space on Button1 draws again.
    for _ in range(15):
        before = game.snapshot()["description"]
        desktop.key("Return")
        game.barrier()
        seen = game.expect(picture=2, focused=2, what="a touch")
        if seen["description"] != before:
            break
        desktop.key("shift+Tab")
        game.expect(focused=1)
        desktop.key("space")
        game.barrier()
        desktop.key("Tab")
        game.expect(focused=2)
    else:
        raise AssertionError("Enter on Button2 never loaded picture 02 over another picture")
    for close in ("Return", "Escape"):
        step(f"Tab to Button2: the focus comes back to it after a box closed by {close}")
        desktop.key("Tab")
        game.expect(focused=1)
        desktop.key("Tab")
        game.expect(focused=2)
        game.menu(1)
        game.box(CREDITS_TITLE)
        desktop.key(close)
        game.wait_no_box()
        game.expect(focused=2, what="the focus back on Button2")


def talk_path(desktop, game):
    call(game)
    step("19 talks keep her talking")
    presses(game, 1, 19)
    game.expect(line=TALK_LINES, picture={1, 2, 3}, buttons=(TALK, TOUCH, None), boxes=(),
                what="19 talks")
    step("the 20th talk offers to boil")
    game.press(1)
    game.expect(**STATES[5], what="煮る offered")
    game.press(2)
    game.expect(**STATES[6], what="boiling")
    step("19 stirs: still boiling, no notice")
    presses(game, 2, 19)
    game.expect(buttons=(TALK, BOIL, None), line=STIRRING_LINE, picture=7, boxes=(),
                what="19 stirs")
    step("the 20th stir: the notice, with the window as the handler left it")
    game.press(2)
    box = game.box(APP_TITLE)
    assert flat(game.box_text(box)) == COOKED_NOTICE
    assert not any(c["class"].lower() == "static" and not c["text"] for c in box["controls"]), \
        "the notice shows an icon"
    desktop.key("Return")
    game.wait_no_box()
    game.expect(**STATES[7], focused=2, what="ready to eat")
    game.press(2)
    box = game.box(APP_TITLE)
    assert flat(game.box_text(box)) == EATEN_NOTICE, game.box_text(box)
    desktop.key("Return")
    game.wait_no_box()
    game.expect(**STATES[8], focused="window", what="eaten")
    step("the farewell, and its button closes the window")
    game.menu(0)
    game.expect(**farewell(EATEN_CAPTION, BLANK), what="the farewell after eating")
    game.press(3)
    code = game.wait_closed()
    assert code == 0, f"exit code {code}"


def touch_path(desktop, game):
    call(game)
    step("29 touches: no alarm yet")
    presses(game, 2, 29)
    game.expect(picture=2, line=GREETINGS | REACTIONS, buttons=(TALK, TOUCH, None), boxes=(),
                what="29 touches")
    step("the 30th touch: the alarm's notice over the window as it stands")
    game.press(2)
    box = game.box(APP_TITLE)
    assert flat(game.box_text(box)) == ALARM_NOTICE, game.box_text(box)
    desktop.key("Return")
    game.wait_no_box()
    game.expect(**STATES[2], focused=3, what="the alarm")
    game.press(3)
    game.expect(**STATES[3])
    game.press(3)
    # Button3 had the focus from its click, and was hidden: the focus went to the window.
    game.expect(**STATES[4], focused="window")
    step("in silence a touch only shakes the picture")
    game.press(2)
    game.barrier()
    game.expect(**STATES[4])
    game.menu(0)
    game.expect(**farewell(DOTS, DOTS), what="the silent farewell")
    desktop.key("alt+F4")
    assert game.wait_closed() == 0


def closing(desktop, game):
    step("the close box in the middle of the story ends the program at once, exit code 0")
    call(game)
    game.window.send_event(__import__("Xlib").protocol.event.ClientMessage(
        window=game.window, client_type=desktop.x.intern_atom("WM_PROTOCOLS"),
        data=(32, [desktop.x.intern_atom("WM_DELETE_WINDOW"), 0, 0, 0, 0])))
    desktop.x.flush()
    assert game.wait_closed() == 0


def closing_keys(desktop, game):
    step("Alt+F4 at start ends the program, exit code 0")
    desktop.key("alt+F4")
    assert game.wait_closed() == 0


def missing_picture(desktop, game):
    os.remove(os.path.join(game.files, "potemu01.bmp"))
    step("a missing picture: the system's error box names its Z: path")
    game.press(3)
    box = game.box(APP_TITLE)
    text = game.box_text(box)
    path = "Z:" + os.path.join(game.files, "potemu01.bmp").replace("/", "\\")
    assert text.startswith(f'Cannot show the picture "{path}": '), text
    assert text.endswith(".") and not text.endswith(".."), text
    desktop.key("Return")
    game.wait_no_box()
    # The call stopped at the load: the greeting is shown, the buttons aren't changed.
    game.expect(line=GREETINGS, picture=0, buttons=(None, None, CALL), focused=3,
                what="the call cut short")
    step("the next click is handled as usual")
    game.menu(1)
    game.box(CREDITS_TITLE)
    desktop.key("Escape")
    game.wait_no_box()


def bad_pictures(desktop, game):
    call(game)
    target = os.path.join(game.files, "potemu02.bmp")
    with open(target, "rb") as good:
        valid = good.read()
    cases = {
        "a folder": lambda: os.mkdir(target),
        "a FIFO": lambda: os.mkfifo(target),
        "a link to /dev/zero": lambda: os.symlink("/dev/zero", target),
        "a truncated file": lambda: open(target, "wb").write(valid[:10]),
        "a file cut inside its pixels": lambda: open(target, "wb").write(valid[:200]),
        "a malformed header": lambda: open(target, "wb").write(b"BM" + bytes(60)),
        "a file held by another program": None,
    }
    for what, make in cases.items():
        step(what)
        if os.path.isdir(target) and not os.path.islink(target):
            os.rmdir(target)
        elif os.path.lexists(target):
            os.remove(target)
        if make is None:
            open(target, "wb").write(valid)
            held = game.inspector.ask("hold " + "Z:" + target.replace("/", "\\"))
            assert held["held"], "the helper could not hold the file"
        else:
            make()
        game.press(2)  # a touch loads picture 02
        box = game.box(APP_TITLE)
        text = game.box_text(box)
        assert text.startswith('Cannot show the picture "Z:'), text
        desktop.key("Return")
        game.wait_no_box()
        if make is None:
            game.inspector.ask("release")
        # The old picture stays; the window takes the next click.
        game.expect(picture=1, buttons=(TALK, TOUCH, None), what="the old picture kept")
    step("a good file again is shown")
    os.remove(target)
    open(target, "wb").write(valid)
    game.press(2)
    game.expect(picture=2)


def shake(desktop, game):
    call(game)
    state = game.state()
    x, y, width, height = game.control(IMAGE1, state)["rect"]
    left = state["window"]["client"][0]
    row = y + height // 2
    home = x - left

    def touch():
        sampler = Sampler(subprocess.Popen, desktop.name, left, row, 60)
        assert sampler.changes[0][2] == home, f"the picture's edge is at {sampler.changes[0]}"
        game.press(2)
        changes, gap = sampler.stop_when(lambda edges: SHAKE_STEPS[1] in edges
                                         and edges[-1] == home)
        return check_holds(changes, SHAKE_STEPS, SHAKE_PAUSE_MS,
                           SHAKE_PAUSE_MS * len(SHAKE_STEPS), gap)

    step("three shakes reach the screen, each for its pause")
    held = measured(touch)
    print(f"the shake's steps were on the screen for at least {[round(ms) for ms in held]} ms")
    game.expect(picture=2)
    step("19 talks")
    presses(game, 1, 19)
    game.expect(buttons=(TALK, TOUCH, None), line=TALK_LINES, boxes=(), what="19 talks")
    step("clicks queued during a shake run afterwards, in order: the 20th talk, the credits")
    # Each one in the order clicked: a talk before the touch would have made the touch a
    # boiling, the credits before the talk would have dropped it, and the talk is the 20th.
    state = game.state()
    clicks = [game.control(BUTTON2, state)["rect"], game.control(BUTTON1, state)["rect"],
              game.menu_items(state)[1]]
    for rect in clicks:
        game.click_rect(rect)
    game.box(CREDITS_TITLE)
    game.expect(buttons=(TALK, BOIL, None), line=TALK_LINES, picture={1, 2, 3},
                boxes=(CREDITS_TITLE,),
                what="the touch and the 20th talk done before the credits")
    desktop.key("Return")
    game.wait_no_box()


def sent_click(desktop, game):
    call(game)
    before = game.snapshot()
    step("a click another program sends while the credits are up waits until they close")
    game.menu(1)
    box = game.box(CREDITS_TITLE)
    # Delivered by the box's own loop, it would talk from inside the credits' handler.
    assert game.inspector.ask(f"sendclick {BUTTON1}")["sent"]
    # SendMessage returns once the click has been handled as far as it is going to be.
    state = game.snapshot()
    assert (state["line"], state["picture"], state["boxes"]) == \
        (before["line"], 1, (CREDITS_TITLE,)), f"the click was handled with the box up: {state}"
    game.click_rect([c for c in box["controls"] if c["class"].lower() == "button"][0]["rect"])
    game.wait_no_box()
    game.expect(line=TALK_LINES, picture={1, 2, 3}, buttons=(TALK, TOUCH, None),
                what="the talk, once the box has closed")


def placed(state):
    return state["window"]["rect"][:2], state["window"]["client"][2:]


def dpi_change(desktop, game):
    call(game)
    # Where Windows would put the frame on the new monitor: the old one's corner moved, and
    # its size scaled.
    for dpi, corner in ((144, (150, 40)), (96, (60, 100))):
        step(f"moved to a monitor at {dpi} dpi, the frame takes the rectangle Windows gives it")
        state = game.state()
        scale = dpi / game.dpi
        width, height = (round(v * scale) for v in state["window"]["rect"][2:])
        answer = game.inspector.ask(f"dpichanged {dpi} {corner[0]} {corner[1]} {width} {height}")
        assert answer["sent"], answer
        game.dpi = dpi
        # Wine sizes the frame again as the window manager's answers to the sizes it was
        # given on the way come back, the replaced ones too: the place and the client area
        # must stay where the window put them, not merely pass through there.
        client = [round(size * dpi / 96) for size in CLIENT_SIZE]
        wait_stable(lambda: placed(game.state()), (list(corner), client), ROOM,
                    "the frame's corner and the client area", hold=STAY)
        step("sized again to that rectangle, as Wine does late, the window keeps its client area")
        assert game.inspector.ask(f"resize {width} {height}")["sized"]
        wait_stable(lambda: placed(game.state()), (list(corner), client), ROOM,
                    "the frame's corner and the client area", hold=STAY)
        check_layout(game, scale=dpi / 96, shown=(BUTTON1, BUTTON2))
        step("the label shows its line in the new font, without another repaint")
        game.expect_label_whole()
    step("the buttons take clicks where they now are")
    game.press(2)
    game.expect(picture=2)


def access_keys(desktop, game, japanese):
    # Wine keeps a menu's items in its own process, so the inspector can't read the captions;
    # what Alt with a letter does tells whether they carry access keys.
    if japanese:
        step("a double-byte locale gives the menu items Y and Z")
        desktop.key("alt+z")
        game.box(CREDITS_TITLE)
        desktop.key("Escape")
        game.wait_no_box()
        game.wait_active()
        desktop.key("alt+y")
        assert game.wait_closed() == 0
    else:
        step("a Western locale gives the menu no access keys")
        desktop.key("alt+z")
        desktop.key("alt+y")
        # Keys are handled before a later click: had Alt+Z opened the box, the click would
        # not get through, and had Alt+Y quit, nobody would take it.
        call(game)
        game.expect(boxes=())


def dense(desktop, game):
    step("at 144 dpi the layout scales by 1.5")
    assert game.state()["window"]["dpi"] == 144
    check_layout(game, scale=1.5)
    call(game)
    check_layout(game, scale=1.5, shown=(BUTTON1, BUTTON2))
    step("after a touch the picture rests at its scaled place, at its own size")
    game.press(2)
    game.expect(picture=2)
    wait_for(lambda: in_client(game, game.control(IMAGE1)["rect"]) == (48, 12, 315, 270), ROOM,
             lambda: f"the picture area at {in_client(game, game.control(IMAGE1)['rect'])}")
    left, top = game.state()["window"]["client"][:2]
    assert desktop.uniform_colour(left + 48 + PICTURE_RECT[2], top + 12, 105, 270) == WHITE


def maximize(desktop, game):
    state = game.state()
    step("maximize fills the work area, the controls at their places, the rest white")
    game.inspector.ask("syscommand maximize")
    wait_for(lambda: game.state()["window"]["zoomed"], ROOM, "the window to be maximized")
    state = game.state()
    work = state["work"]
    frame = state["window"]["rect"]
    assert frame[2] >= work[2] and frame[3] >= work[3], f"{frame} doesn't fill {work}"
    check_layout_at(game, state)
    step("restore gives back %dx%d" % CLIENT_SIZE)
    game.inspector.ask("syscommand restore")
    wait_restored(game, "zoomed")


def start_request(desktop, game, request):
    want = {"/max": "zoomed", "/min": "iconic"}[request]
    step(f"start {request}: the window opens {want}")
    wait_for(lambda: game.state()["window"][want], ROOM, f"the window to be {want}")
    state = game.state()
    if want == "zoomed":
        frame, work = state["window"]["rect"], state["work"]
        assert frame[2] >= work[2] and frame[3] >= work[3], f"{frame} doesn't fill {work}"
        check_layout_at(game, state)
    step("restore gives back %dx%d, and the call works" % CLIENT_SIZE)
    game.inspector.ask("syscommand restore")
    wait_restored(game, want)
    call(game)
    step("start /wait returns the program's exit code, 0")
    game.inspector.ask("syscommand close")
    assert game.wait_closed() == 0


def wait_restored(game, was):
    # Wine clears the zoomed or iconic state a moment before the frame gets its old size.
    wait_for(lambda: not game.state()["window"][was]
             and game.state()["window"]["client"][2:] == list(CLIENT_SIZE), ROOM,
             lambda: f"the window to be restored, not {game.state()['window']}")
    check_layout(game)


def check_layout_at(game, state):
    for number in (IMAGE1, BUTTON3):
        place = in_client(game, game.control(number, state)["rect"], state)
        assert place == LAYOUT[number], f"control {number} is at {place}"


def close_as_player(desktop, game, managed):
    """A scenario that left the window open ends as a player ends the program, by Alt+F4,
    and the program's exit code is 0: a crash on the way out fails it. In Wine's own desktop
    the window manager doesn't see the window become active, the inspector does."""
    if game.process.poll() is None:
        step("Alt+F4 ends the program, exit code 0")
        assert not game.state()["boxes"], "a box is still open at the end"
        if managed:
            game.wait_active()
        else:
            wait_for(lambda: game.state()["active"] == "window", ROOM, "the window to be active")
        desktop.key("alt+F4")
    code = game.wait_closed()
    assert code == 0, f"exit code {code}"


SCENARIOS = {
    "start": start, "boxes": boxes, "keyboard": keyboard, "talk_path": talk_path,
    "touch_path": touch_path, "closing": closing, "closing_keys": closing_keys,
    "missing_picture": missing_picture,
    "bad_pictures": bad_pictures, "shake": shake,
    "access_keys_ja": lambda d, g: access_keys(d, g, True),
    "access_keys_c": lambda d, g: access_keys(d, g, False),
    "dense": dense, "maximize": maximize, "sent_click": sent_click, "dpi_change": dpi_change,
    "start_max": lambda d, g: start_request(d, g, "/max"),
    "start_min": lambda d, g: start_request(d, g, "/min"),
}
# A shortcut's request to start maximized or minimized, as `start` makes it.
START_REQUESTS = {"start_max": "/max", "start_min": "/min"}
# Under openbox a fixed frame can't be maximized, and Wine's state would then disagree with
# the screen; Wine's own desktop manages windows as Windows does.
VIRTUAL_DESKTOP = {"maximize"} | set(START_REQUESTS)
LOCALES = {"access_keys_ja": "ja_JP.UTF-8"}


def main(wine_dir, program, inspector, scenario):
    env = {"LC_ALL": LOCALES.get(scenario, "C.UTF-8")}
    with WineDesktop(wine_dir) as desktop:
        # Set at the start: a scenario ended by a timeout restores nothing.
        desktop.settle_registry(dpi=144 if scenario == "dense" else 96,
                                virtual_desktop=scenario in VIRTUAL_DESKTOP)
        command = None
        if scenario in START_REQUESTS:
            command = lambda exe: ["start", "/wait", START_REQUESTS[scenario],  # noqa: E731
                                   "Z:" + exe.replace("/", "\\")]
        with WinGame(desktop, program, inspector, env=env, command=command,
                     wait_active=scenario not in VIRTUAL_DESKTOP) as game:
            SCENARIOS[scenario](desktop, game)
            close_as_player(desktop, game, managed=scenario not in VIRTUAL_DESKTOP)


if __name__ == "__main__":
    run_script(main)
