// The program's one window, in the page: it carries out the window operations on the page's
// elements and hands every click that the page's queue lets through to the story.
#pragma once

#include "Play.h"
#include "WindowOperations.h"

#include <array>
#include <random>
#include <string>

// What the page's queue passes in, in the order of its controls.
enum class Control { Button1, Button2, Button3, N1, N2 };

class TForm12 : public WindowOperations {
public:
    TForm12();

    void click(Control control);

    void ShowLine(const std::string &text) override;
    void SetButtonCaption(Button button, const std::string &text) override;
    void ShowButton(Button button) override;
    void HideButton(Button button) override;
    void LoadPicture(const std::string &fileName) override;
    void MovePicture(int left) override;
    void RepaintPicture() override;
    void ShowNotice(const std::string &text) override;
    void ShowInformation(const std::string &text) override;
    void CloseWindow() override;
    int RandomBelow(int n) override;
    void Pause(int milliseconds) override;

private:
    void FormCreate(const char *Sender);
    void N1Click(const char *Sender);
    void N2Click(const char *Sender);
    void Button1Click(const char *Sender);
    void Button2Click(const char *Sender);
    void Button3Click(const char *Sender);

    // What the page shows, so that a text it already has isn't written (and announced) again.
    std::string meslabel;
    std::array<std::string, 3> m_captions;
    std::array<bool, 3> m_shown{};

    Play m_play{*this};
    std::mt19937 m_random;
};
