// The fonts of the window and its boxes, each one that can show Japanese.
#pragma once

#include "Handles.h"

#include <string_view>

// Whether every character of `text` has a glyph in `font`.
bool fontShows(HFONT font, std::wstring_view text);

// `wanted` itself when it shows Japanese; otherwise the same face asked for with the
// Japanese character set, which makes the font mapper pick one that does.
Font japaneseFont(LOGFONTW wanted);

// Tahoma at the layout's font height: the buttons' font, and in bold the label's.
Font windowFont(UINT dpi, bool bold);

// The system's message-box font at that density.
Font messageFont(UINT dpi);
