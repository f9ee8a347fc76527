// The window's fixed layout. The density alone sets the scale: the fallback face's "0" is
// shorter than Tahoma's, and measuring it would shrink the window under a Japanese locale.
#include "Layout.h"

namespace {

RECT scaledRect(int left, int top, int width, int height, UINT dpi)
{
    const int x = scaled(left, dpi);
    const int y = scaled(top, dpi);
    return {x, y, x + scaled(width, dpi), y + scaled(height, dpi)};
}

} // namespace

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

Layout layoutFor(UINT dpi)
{
    Layout layout{};
    layout.client = {scaled(274, dpi), scaled(308, dpi)};
    layout.picture = scaledRect(32, 8, 210, 180, dpi);
    layout.label = {scaled(8, dpi), scaled(216, dpi)};
    layout.button1 = scaledRect(8, 252, 120, 46, dpi);
    layout.button2 = scaledRect(144, 252, 120, 46, dpi);
    layout.button3 = scaledRect(8, 252, 256, 46, dpi);
    layout.fontHeight = scaled(11, dpi);
    return layout;
}
