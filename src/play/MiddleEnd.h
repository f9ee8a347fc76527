// Between the story and a front end, once for every platform: which input runs when, the
// error guard, the random source, the window's state, the credits and the steps of loading a
// picture.
#pragma once

#include "FormState.h"
#include "FrontEnd.h"
#include "Play.h"
#include "RandomSource.h"

#include <vector>

// The input a front end hands in: the three buttons, in Button's order, then the menu's two
// items.
enum class Control { Button1, Button2, Button3, N1, N2 };

class MiddleEnd : private WindowOperations {
public:
    explicit MiddleEnd(FrontEnd &frontEnd) : m_frontEnd(frontEnd) {}
    MiddleEnd(const MiddleEnd &) = delete;
    MiddleEnd &operator=(const MiddleEnd &) = delete;

    // Once, when the window's controls exist: seeds the random source from the front end's
    // clock and applies the start state (FormStart) through the front end.
    void FormCreate();
    // FormCreate for a window made with the start state already, as the web's page is: it
    // seeds the source and calls the front end for nothing.
    void FormCreateAtStart();

    // A click, a key or a menu choice. One handler runs at a time: a press that comes while
    // one runs (in a pause, a frame wait or a box) waits for it, in order. A waiting press on
    // a button runs only if the button is still shown when its turn comes, and nothing runs
    // once the window has been closed. A held key's repeats are no presses.
    void press(Control control, bool repeated = false) noexcept;

    // Whether a handler is running, its pauses, frame waits and boxes included.
    bool isRunning() const { return m_running; }

    // For tests, which start the story anywhere.
    Play &play() { return m_play; }
    const Play &play() const { return m_play; }

private:
    void run(Control control);
    void runGuarded(Control control) noexcept;
    bool isShown(Control control) const;
    void describePicture(std::string description);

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

    FrontEnd &m_frontEnd;
    Play m_play{*this};
    RandomSource m_random;
    // In the order they came. A handful wait at most, and a vector's code is a fraction of a
    // deque's, which the web build would carry.
    std::vector<Control> m_waiting;
    bool m_running = false;
    bool m_closed = false;
    // What the window shows.
    FormState m_form;
};
