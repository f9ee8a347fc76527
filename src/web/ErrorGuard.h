// Runs a click handler so that an error ends only that click: the error is shown in the
// default error box and the page goes on with the next event.
#pragma once

#include "ApplicationTitle.h"
#include "MessageBox.h"

#include <exception>

// Nothing thrown may leave the module: the page's queue would lose its place.
template <typename Handler> void runGuarded(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        showMessageBox(MessageKind::Error, applicationTitle(), error.what());
    } catch (...) {
        showMessageBox(MessageKind::Error, applicationTitle(), "An unknown error occurred.");
    }
}
