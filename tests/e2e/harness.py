"""Runs the real program under its own virtual X server and reads what reaches the screen.

The index of the e2e harness's modules, for the tests that import from here:
  processes      starting what a test needs, ending it however the test ends, wait_for;
  xsession       Session: an Xvfb's pixels, XTest input, the window manager's view;
  desktops       DESKTOPS, and Desktop and Weston with their buses;
  accessibility  the accessibility bus, its events and MessageBox;
  game           sizes, test pictures, Program and Game, step() and report().
"""

from accessibility import MessageBox, bind_accessibility, do_action_unawaited  # noqa: F401
from desktops import DESKTOPS, REFRESH_MS, Buses, Desktop, Weston, WindowManager  # noqa: F401
from game import (CLIENT_SIZE, PICTURE_COLOURS, PICTURE_RECT, SOURCE_DIR, TITLE,  # noqa: F401
                  WHITE, Game, Program, Started, application_title, describe_mismatch,
                  matches, picture_file, picture_number, read_bmp, report, run_script, step,
                  write_test_pictures)
from processes import (ROOM, Processes, plain_locale, wait_for, wait_stable,  # noqa: F401
                       while_waiting)
from xsession import MODIFIER_KEYS, Session  # noqa: F401
