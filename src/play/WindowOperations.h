// The twelve operations through which the story acts on its window, the random source and the
// clock.
#pragma once

#include <string>

enum class Button { Button1, Button2, Button3 };

// Texts are UTF-8. Each call runs inside the running handler and returns to it; no handler runs
// meanwhile, and a press that comes in the while waits for this one to end. A call fails only
// where it says so, or for want of memory (std::bad_alloc): it throws, the story lets that end
// the running handler at its step, whoever called the handler tells it in the error box, and
// the window keeps what the call had not changed yet. Play goes on.
class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    // Returns at once. meslabel holds `text` on one line, sized to it, from the window's
    // next repaint on.
    virtual void ShowLine(const std::string &text) = 0;
    // Returns at once; shown or hidden, the button has `text` from the next repaint on.
    virtual void SetButtonCaption(Button button, const std::string &text) = 0;
    // Returns at once. The button shows and takes clicks, keys and the focus again.
    virtual void ShowButton(Button button) = 0;
    // Returns at once. The button goes and takes no input, not even a press already waiting
    // for it; if it had the focus, the window has it now.
    virtual void HideButton(Button button) = 0;
    // Reads `fileName` (relative to the working directory or the page) and shows it in Image1
    // from the next repaint on, with its scene's words for screen readers. Blocks or suspends
    // for the read: on the web until the file has come, failed, or sent nothing for 10 s.
    // Throws PictureError("Cannot show the picture "<full name>": <reason>"), and the old
    // picture and its words stay.
    virtual void LoadPicture(const std::string &fileName) = 0;
    // Returns at once; Image1's left edge is `left` pixels (at 96 dpi) from the next repaint
    // on. The picture keeps its top.
    virtual void MovePicture(int left) = 0;
    // Paints Image1, at its place now and nothing else, and returns once that is on the
    // screen, or after 200 ms at most; takes no input meanwhile. Never fails: a lost frame
    // only shortens the step.
    virtual void RepaintPicture() = 0;
    // A modal box headed by the application title, without an icon. Blocks or suspends until
    // the player has closed it, however long that takes.
    virtual void ShowNotice(const std::string &text) = 0;
    // The same, headed 情報 and with the information icon.
    virtual void ShowInformation(const std::string &text) = 0;
    // Returns at once: the running handler carries on to its end, and the window closes after
    // it. No press runs after that, waiting or new.
    virtual void CloseWindow() = 0;
    // Returns at once, a number from 0 to n - 1 (n at least 1) from the one seeded source.
    virtual int RandomBelow(int n) = 0;
    // Blocks or suspends for `milliseconds`; whether the window paints meanwhile is the
    // platform's. Never fails.
    virtual void Pause(int milliseconds) = 0;
};
