// What the middle end asks of a front end: only what a window, its toolkit and its platform
// can do. Every rule about when and whether something runs stays above this line.
#pragma once

#include "Picture.h"
#include "PictureLoading.h"
#include "WindowOperations.h"

#include <cstdint>
#include <string>

enum class BoxKind { Notice, Information, Error };

// A front end makes the window (the layout is FormLayout's, the texts FormTexts', the menu's
// captions MenuCaption's) and owns a MiddleEnd: it calls MiddleEnd::FormCreate once the
// controls exist, then MiddleEnd::press for every click, Enter on a focused button and menu
// choice, and decides nothing else. A window made blank (no line, no captions, no button
// shown, no picture) is given the start state through the calls below; one made with the
// start state already, as the web's page is, calls FormCreateAtStart instead. Names passed
// through from the window operations keep theirs; the front end's own are camelCase.
//
// Texts are UTF-8, and a line break in them is "\n"; a front end may convert it. The middle
// end keeps the window's state and calls only to change it: no unchanged text, caption,
// button or description is handed down twice. Calls come on the thread that called press or
// FormCreate, from inside them. A call that throws ends the running handler (see
// WindowOperations); nothing thrown leaves press. Only the three that wait (RepaintPicture,
// Pause, showBox) and the picture's read may let input in; whatever input comes then must not
// run a handler of its own but wait in the platform's queue or go to press, which holds it.
class FrontEnd : public PictureReader {
public:
    // Returns at once. meslabel gets `text` and is sized to it; the window shows it at its
    // next repaint, not before (a touch's line comes after its shake).
    virtual void ShowLine(const std::string &text) = 0;
    // Returns at once; the button's caption, shown or hidden.
    virtual void SetButtonCaption(Button button, const std::string &text) = 0;
    // Returns at once: the button shows, enabled, and keeps its place in the tab order.
    virtual void ShowButton(Button button) = 0;
    // Returns at once: the button hides and is disabled. If it had the focus, the focus moves
    // to the window itself, never on to the next button.
    virtual void HideButton(Button button) = 0;
    // Returns at once: Image1's left edge at `left` pixels of the 96-dpi layout, scaled as
    // the layout is; shown at the next repaint or RepaintPicture.
    virtual void MovePicture(int left) = 0;
    // Paints Image1 at its place now, and the white it left behind, and nothing else (the
    // line waits). Returns once that is on the screen, as far as the platform can tell, or
    // after 100 ms at most (200 ms where an earlier painting must reach the screen first).
    // Handles no user input meanwhile. Never fails: a lost frame only shortens the step.
    virtual void RepaintPicture() = 0;
    // Returns at once. The window closes only once the running handler has returned: post it
    // to the platform's loop. The handler carries on meanwhile, and may still show a box.
    virtual void CloseWindow() = 0;
    // Blocks the thread, or suspends it (the web's Asyncify), for `milliseconds`. Input must
    // wait meanwhile: in the platform's queue, or at press. Never fails.
    virtual void Pause(int milliseconds) = 0;

    // Returns at once: the picture is the shown one from the next repaint on, at its natural
    // size from Image1's top-left corner, cut at the area's edges, white where it doesn't
    // reach. A window that can't take it throws PictureError with the reason alone and keeps
    // the old picture.
    virtual void showPicture(Picture picture) = 0;
    // Returns at once: the picture area's words for screen readers. Called after the
    // showPicture it belongs to, and only when the words change.
    virtual void describePicture(const std::string &description) = 0;
    // A modal box of that kind: no icon for a notice, the platform's information or error
    // icon for the others, one button (FormTexts::Ok), and Enter, Escape and the close box
    // close it too. Blocks in a modal loop, or suspends, until the player has closed it;
    // meanwhile the window takes no clicks or keys of its own. Throws when no box can be
    // shown; nothing is left open.
    virtual void showBox(BoxKind kind, const std::string &title, const std::string &text) = 0;
    // Returns at once: applicationTitleFor (ApplicationTitleRule.h) of the running program's
    // file, with the platform's lower-casing.
    virtual std::string applicationTitle() = 0;
    // Returns at once: the platform's fastest clock, read once for the seed. Never fails.
    virtual std::uint32_t clockValue() = 0;
    // readPicture and absoluteName are PictureReader's. The read blocks or suspends until
    // the bytes are in or have failed; input waits meanwhile.
};
