// Runs a click handler so that an error ends only that click: the error box shows it and
// the program goes on with the next message.
#pragma once

#include "MessageBox.h"
#include "Utf16.h"

#include <exception>

// Nothing thrown may cross a window procedure, so it stops here.
template <typename Handler> void runGuarded(HWND window, Handler &&handler) noexcept
{
    try {
        try {
            handler();
        } catch (const std::exception &error) {
            showErrorBox(window, widen(error.what()));
        } catch (...) {
            showErrorBox(window, L"An unknown error occurred.");
        }
    } catch (...) {
        // Out of memory for the message itself: the click ends without a word.
    }
}
