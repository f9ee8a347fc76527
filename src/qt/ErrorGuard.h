// Runs a click handler so that an error ends only that click: the error is shown in the
// default error box and the program goes on with the next event.
#pragma once

#include "ApplicationTitle.h"
#include "MessageBox.h"

#include <exception>

// Exceptions must never cross Qt's signal code, so they stop here.
template <typename Handler> void runGuarded(QWidget *window, Handler &&handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        showMessageBox(window, MessageKind::Error, applicationTitle(),
                       QString::fromUtf8(error.what()));
    } catch (...) {
        showMessageBox(window, MessageKind::Error, applicationTitle(),
                       QStringLiteral("An unknown error occurred."));
    }
}
