// The boxes: the notice and the information box are our own dialog, the error box is the
// system's.
#pragma once

#include "Win32.h"

#include <string>

enum class MessageKind { Notice, Information };

// Modal to `owner` until closed by OK, Enter, Space, Escape, the close box or Alt+F4.
void showMessageBox(HWND owner, MessageKind kind, const std::wstring &title,
                    const std::wstring &text);

// The system's standard error box: the application title, the stop icon and OK.
void showErrorBox(HWND owner, const std::wstring &text);
