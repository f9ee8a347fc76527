// The page holds the layout, generated from the same figures as the desktop windows; here
// the window only changes what the story changes.
#include "TForm12.h"

#include "ApplicationTitle.h"
#include "Dom.h"
#include "ErrorGuard.h"
#include "FormLayout.h"
#include "MessageBox.h"
#include "PictureDescriptions.h"
#include "PictureFile.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <vector>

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
    potemu_set_menu_item("N1", FormLayout::N1Caption, accessKeys ? FormLayout::N1AccessKey : 0);
    potemu_set_menu_item("N2", FormLayout::N2Caption, accessKeys ? FormLayout::N2AccessKey : 0);
    // The page starts with these already; nothing is written twice.
    meslabel = FormLayout::StartLine;
    m_captions[index(Button::Button3)] = FormLayout::Button3Caption;
    m_shown[index(Button::Button3)] = true;
    FormCreate("Form12");
}

void TForm12::click(Control control)
{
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

void TForm12::FormCreate(const char *)
{
    // The page's clock starts at the page's own start, so the wall clock goes in as well.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    m_random.seed(static_cast<std::uint32_t>(now));
}

void TForm12::N1Click(const char *)
{
    runGuarded([this] { m_play.N1Click(); });
}

void TForm12::N2Click(const char *)
{
    runGuarded([this] { ShowInformation(FormLayout::Credits); });
}

void TForm12::Button1Click(const char *)
{
    runGuarded([this] { m_play.Button1Click(); });
}

void TForm12::Button2Click(const char *)
{
    runGuarded([this] { m_play.Button2Click(); });
}

void TForm12::Button3Click(const char *)
{
    runGuarded([this] { m_play.Button3Click(); });
}

void TForm12::ShowLine(const std::string &text)
{
    if (meslabel == text)
        return;
    meslabel = text;
    potemu_set_text("meslabel", text.c_str());
}

void TForm12::SetButtonCaption(Button button, const std::string &text)
{
    std::string &caption = m_captions[index(button)];
    if (caption == text)
        return;
    caption = text;
    potemu_set_text(ButtonIds[index(button)], text.c_str());
}

void TForm12::ShowButton(Button button)
{
    if (m_shown[index(button)])
        return;
    m_shown[index(button)] = true;
    potemu_show_button(ButtonIds[index(button)], 1);
}

// The page parks the focus on the client area when the focused button goes.
void TForm12::HideButton(Button button)
{
    if (!m_shown[index(button)])
        return;
    m_shown[index(button)] = false;
    potemu_show_button(ButtonIds[index(button)], 0);
}

void TForm12::LoadPicture(const std::string &fileName)
{
    const Picture picture = PictureFile::read(fileName);
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = visiblePart(picture, width, height);
    potemu_show_picture(rgba.data(), width, height);
    // After the read: a picture that failed to load leaves the old words with the old picture.
    potemu_describe_picture(pictureDescription(fileName).c_str());
}

void TForm12::MovePicture(int left) { potemu_move_picture(left); }

void TForm12::RepaintPicture() { potemu_repaint_picture(); }

void TForm12::ShowNotice(const std::string &text)
{
    showMessageBox(MessageKind::Notice, applicationTitle(), text);
}

void TForm12::ShowInformation(const std::string &text)
{
    showMessageBox(MessageKind::Information, "情報", text);
}

void TForm12::CloseWindow() { potemu_close_window(); }

int TForm12::RandomBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

// The page's clicks wait in its own queue meanwhile; the browser may still paint.
void TForm12::Pause(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); }
