"""The built binary starts, shows its window with the right title and class, and ends
with exit code 0 when its window is closed."""

import sys

from harness import ROOM, TITLE, Program, Session, wait_for


def main(binary):
    with Session() as session:
        program = Program(session, binary)
        try:
            window = session.wait_for_window(TITLE)
            wait_for(lambda: session.mapped(window), ROOM, "the window to be shown")
            instance, cls = window.get_wm_class()
            assert cls == "proj_potemu", f"WM_CLASS is {cls!r}"
            session.ask_to_close(window)
            code = program.wait()
            assert code == 0, f"exit code {code}"
        finally:
            program.remove()
    print("smoke: the window opened and closed with exit code 0")


if __name__ == "__main__":
    main(sys.argv[1])
