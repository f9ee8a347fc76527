// What the middle end asks of a front end: only what a window, its toolkit and its platform
// can do. Every rule about when and whether something runs stays above this line.
#pragma once

#include "Picture.h"
#include "PictureLoading.h"
#include "WindowOperations.h"

#include <cstdint>
#include <string>

enum class BoxKind { Notice, Information, Error };

// Texts are UTF-8. Reading a picture's bytes and naming its file come from PictureReader.
class FrontEnd : public PictureReader {
public:
    // As the window operations of the same names.
    virtual void ShowLine(const std::string &text) = 0;
    virtual void SetButtonCaption(Button button, const std::string &text) = 0;
    virtual void ShowButton(Button button) = 0;
    virtual void HideButton(Button button) = 0;
    virtual void MovePicture(int left) = 0;
    virtual void RepaintPicture() = 0;
    virtual void CloseWindow() = 0;
    virtual void Pause(int milliseconds) = 0;

    // Makes a decoded picture the shown one, painted at the window's next repaint, and
    // `description` its words for screen readers. A window that can't take it throws
    // PictureError with the reason and keeps the old picture and words.
    virtual void showPicture(Picture picture, const std::string &description) = 0;
    // A modal box of that kind; returns once the player has closed it.
    virtual void showBox(BoxKind kind, const std::string &title, const std::string &text) = 0;
    // The title that heads the notices and the error box.
    virtual std::string applicationTitle() = 0;
    // The platform's fastest clock, read once for the seed.
    virtual std::uint32_t clockValue() = 0;
};
