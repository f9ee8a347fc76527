// The boxes' text wrapping and geometry, apart from any window so that they can be tested:
// Wine's DrawText breaks lines only at spaces, and Japanese has none.
#pragma once

#include "Win32.h"

#include <functional>
#include <string>
#include <string_view>

// The width in pixels of one line of text in the box's font.
using TextWidth = std::function<int(std::wstring_view)>;

// `text` broken into lines no wider than `maxWidth`, joined with CR LF. A lone CR, a lone
// LF and CR LF each end a line. A line breaks at its last space where it has one, and
// otherwise between two characters; a character wider than `maxWidth` gets a line of its own.
std::wstring wrapText(std::wstring_view text, int maxWidth, const TextWidth &width);

struct BoxGeometry {
    SIZE client;
    RECT icon; // empty without an icon
    RECT text;
    RECT ok;
};

// `text` is the wrapped text's size; `iconSize` is 0 for a box without an icon;
// `minimumWidth` keeps the title bar wide enough for its title.
BoxGeometry boxGeometry(SIZE text, int iconSize, UINT dpi, int minimumWidth = 0);

// Where a window of `size`, its frame included, sits centred on `monitor`.
POINT centredOn(const RECT &monitor, SIZE size);
