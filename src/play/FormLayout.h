// The window as it is laid out for 96 dots per inch: the same in every front end, which
// scales the figures to its display.
#pragma once

namespace FormLayout {

struct Rect {
    int left, top, width, height;
};

constexpr int ClientWidth = 274;
constexpr int ClientHeight = 308;
constexpr Rect Image1{32, 8, 210, 180};
// The label sizes itself to its text from here.
constexpr int LabelLeft = 8;
constexpr int LabelTop = 216;
constexpr Rect Button1{8, 252, 120, 46};
constexpr Rect Button2{144, 252, 120, 46};
constexpr Rect Button3{8, 252, 256, 46};
// Tahoma, regular for the buttons and bold for the label.
constexpr int FontPixels = 11;

} // namespace FormLayout
