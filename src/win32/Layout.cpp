// The window's fixed layout. The density alone sets the scale: the fallback face's "0" is
// shorter than Tahoma's, and measuring it would shrink the window under a Japanese locale.
#include "Layout.h"

#include "FormLayout.h"

namespace {

RECT scaledRect(const FormLayout::Rect &rect, UINT dpi)
{
    const int x = scaled(rect.left, dpi);
    const int y = scaled(rect.top, dpi);
    return {x, y, x + scaled(rect.width, dpi), y + scaled(rect.height, dpi)};
}

} // namespace

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

Layout layoutFor(UINT dpi)
{
    Layout layout{};
    layout.client = {scaled(FormLayout::ClientWidth, dpi), scaled(FormLayout::ClientHeight, dpi)};
    layout.picture = scaledRect(FormLayout::Image1, dpi);
    layout.label = {scaled(FormLayout::LabelLeft, dpi), scaled(FormLayout::LabelTop, dpi)};
    layout.button1 = scaledRect(FormLayout::Button1, dpi);
    layout.button2 = scaledRect(FormLayout::Button2, dpi);
    layout.button3 = scaledRect(FormLayout::Button3, dpi);
    layout.fontHeight = scaled(FormLayout::FontPixels, dpi);
    return layout;
}
