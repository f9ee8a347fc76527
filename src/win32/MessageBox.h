// The boxes: the notice and the information box are our own dialog, the error box is the
// system's.
#pragma once

#include "FrontEnd.h"
#include "Win32.h"

#include <string>

// Modal to `owner` until closed by OK, Enter, Space, Escape, the close box or Alt+F4. The
// error box is the system's standard one, with the stop icon; `owner` may be null.
void showMessageBox(HWND owner, BoxKind kind, const std::wstring &title, const std::wstring &text);
