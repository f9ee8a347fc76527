// The character's story: the play state, its counters and the four click handlers.
#pragma once

#include "PlayState.h"
#include "SceneTable.h"
#include "WindowOperations.h"

#include <cstdint>

class Play {
public:
    explicit Play(WindowOperations &window) : m_window(window) {}

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void N1Click();

    // Public so that a test can start the story anywhere; only the handlers change them.
    PlayStateValue PlayState = psWaiting;
    std::int32_t TalkCount = 0;
    std::int32_t TouchCount = 0;
    std::int32_t SimmerCount = 0;

private:
    void touch();
    void show(Scene scene);

    WindowOperations &m_window;
};
