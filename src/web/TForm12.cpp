// The page holds the layout, generated at build time from the shared figures; here the window
// only changes what the story changes.
#include "TForm12.h"

#include "ApplicationTitle.h"
#include "Dom.h"
#include "FormLayout.h"
#include "MenuCaption.h"
#include "PictureFile.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

namespace {

constexpr const char *ButtonIds[] = {"Button1", "Button2", "Button3"};

std::size_t index(Button button) { return static_cast<std::size_t>(button); }

// The area shows at most this much of a picture, so the page gets no more than that.
std::vector<std::uint8_t> visiblePart(const Picture &picture, int &width, int &height)
{
    width = std::min(picture.width, FormLayout::Image1.width);
    height = std::min(picture.height, FormLayout::Image1.height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    auto *out = rgba.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = picture.pixel(x, y);
            *out++ = static_cast<std::uint8_t>(argb >> 16);
            *out++ = static_cast<std::uint8_t>(argb >> 8);
            *out++ = static_cast<std::uint8_t>(argb);
            *out++ = 0xff;
        }
    }
    return rgba;
}

} // namespace

TForm12::TForm12()
{
    const bool accessKeys = potemu_wants_access_keys() != 0;
    for (const Control item : {Control::N1, Control::N2}) {
        const MenuCaption caption = menuCaption(item, accessKeys);
        potemu_set_menu_item(item == Control::N1 ? "N1" : "N2", caption.text, caption.open,
                             caption.accessKey, caption.close);
    }
    FormCreate("Form12");
}

void TForm12::press(Control control, bool repeated)
{
    if (repeated)
        return m_middleEnd.press(control, true);
    switch (control) {
    case Control::Button1:
        return Button1Click("Button1");
    case Control::Button2:
        return Button2Click("Button2");
    case Control::Button3:
        return Button3Click("Button3");
    case Control::N1:
        return N1Click("N1");
    case Control::N2:
        return N2Click("N2");
    }
}

// The page was written with the start state.
void TForm12::FormCreate(const char *) { m_middleEnd.FormCreateAtStart(); }

void TForm12::N1Click(const char *) { m_middleEnd.press(Control::N1); }

void TForm12::N2Click(const char *) { m_middleEnd.press(Control::N2); }

void TForm12::Button1Click(const char *) { m_middleEnd.press(Control::Button1); }

void TForm12::Button2Click(const char *) { m_middleEnd.press(Control::Button2); }

void TForm12::Button3Click(const char *) { m_middleEnd.press(Control::Button3); }

void TForm12::ShowLine(const std::string &text) { potemu_set_text("meslabel", text.c_str()); }

void TForm12::SetButtonCaption(Button button, const std::string &text)
{
    potemu_set_text(ButtonIds[index(button)], text.c_str());
}

void TForm12::ShowButton(Button button) { potemu_show_button(ButtonIds[index(button)], 1); }

// The page parks the focus on the client area when the focused button goes.
void TForm12::HideButton(Button button) { potemu_show_button(ButtonIds[index(button)], 0); }

void TForm12::MovePicture(int left) { potemu_move_picture(left); }

void TForm12::RepaintPicture() { potemu_repaint_picture(); }

void TForm12::CloseWindow() { potemu_close_window(); }

// The page's presses wait in its own queue meanwhile; the browser may still paint.
void TForm12::Pause(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); }

void TForm12::showPicture(Picture picture)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = visiblePart(picture, width, height);
    potemu_show_picture(rgba.data(), width, height);
}

void TForm12::describePicture(const std::string &description)
{
    potemu_describe_picture(description.c_str());
}

void TForm12::showBox(BoxKind kind, const std::string &title, const std::string &text)
{
    potemu_message_box(kind, title.c_str(), text.c_str());
}

std::string TForm12::applicationTitle() { return ::applicationTitle(); }

// The page's clock counts from the page's start and is coarsened, so two runs may read the
// same from it; the wall clock tells them apart.
std::uint32_t TForm12::clockValue()
{
    const auto wall = static_cast<std::uint64_t>(emscripten_date_now());
    const auto page = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
    return static_cast<std::uint32_t>(wall ^ (wall >> 32) ^ ((page * 0x9e3779b97f4a7c15u) >> 32));
}

std::vector<std::uint8_t> TForm12::readPicture(const std::string &fileName, std::int64_t maxBytes)
{
    return PictureFile::read(fileName, maxBytes);
}

std::string TForm12::absoluteName(const std::string &fileName)
{
    return PictureFile::absoluteUrl(fileName);
}
