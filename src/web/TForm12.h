// The program's one window, in the page: it carries out what the middle end asks on the
// page's elements and hands it every press that comes through the module's door.
#pragma once

#include "FrontEnd.h"
#include "MiddleEnd.h"

#include <string>

class TForm12 : public FrontEnd {
public:
    TForm12();
    TForm12(const TForm12 &) = delete;
    TForm12 &operator=(const TForm12 &) = delete;

    // A click, a key or a menu choice, in the order of Control; a held key's repeats too.
    void press(Control control, bool repeated);

    void ShowLine(const std::string &text) override;
    void SetButtonCaption(Button button, const std::string &text) override;
    void ShowButton(Button button) override;
    void HideButton(Button button) override;
    void MovePicture(int left) override;
    void RepaintPicture() override;
    void CloseWindow() override;
    void Pause(int milliseconds) override;
    void showPicture(Picture picture) override;
    void describePicture(const std::string &description) override;
    void showBox(BoxKind kind, const std::string &title, const std::string &text) override;
    std::string applicationTitle() override;
    std::uint32_t clockValue() override;
    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override;
    std::string absoluteName(const std::string &fileName) override;

private:
    void FormCreate(const char *Sender);
    void N1Click(const char *Sender);
    void N2Click(const char *Sender);
    void Button1Click(const char *Sender);
    void Button2Click(const char *Sender);
    void Button3Click(const char *Sender);

    MiddleEnd m_middleEnd{*this};
};
