// The twelve operations through which the story acts on its window, the random source and the
// clock.
#pragma once

#include <string>

enum class Button { Button1, Button2, Button3 };

// Texts are UTF-8. LoadPicture throws a std::exception on failure; the story lets it
// end the running handler, and whoever called the handler reports it.
class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    virtual void ShowLine(const std::string &text) = 0;
    virtual void SetButtonCaption(Button button, const std::string &text) = 0;
    virtual void ShowButton(Button button) = 0;
    virtual void HideButton(Button button) = 0;
    virtual void LoadPicture(const std::string &fileName) = 0;
    virtual void MovePicture(int left) = 0;
    virtual void RepaintPicture() = 0;
    virtual void ShowNotice(const std::string &text) = 0;
    virtual void ShowInformation(const std::string &text) = 0;
    virtual void CloseWindow() = 0;
    virtual int RandomBelow(int n) = 0;
    virtual void Pause(int milliseconds) = 0;
};
