// Sizes follow the usual message-box proportions: 12-pixel margins, a 75 by 23 button.
#include "BoxSizing.h"

#include "Layout.h"

#include <algorithm>

namespace {

bool isHighSurrogate(wchar_t c) { return c >= 0xd800 && c <= 0xdbff; }

// The length of the character that starts at `at`: a surrogate pair stays whole.
std::size_t characterLength(std::wstring_view text, std::size_t at)
{
    // The bound makes a high surrogate that ends the text count as one, so no caller steps past
    // the end.
    return at + 1 < text.size() && isHighSurrogate(text[at]) ? 2 : 1;
}

void wrapParagraph(std::wstring_view paragraph, int maxWidth, const TextWidth &width,
                   std::wstring &out)
{
    // Each round takes at least one character off the front, so the loop ends even for a maxWidth
    // of zero.
    while (!paragraph.empty()) {
        if (width(paragraph) <= maxWidth) {
            out += paragraph;
            return;
        }
        // The longest head that fits, but always at least one character.
        std::size_t fits = characterLength(paragraph, 0);
        for (std::size_t next = fits; next < paragraph.size();) {
            const std::size_t end = next + characterLength(paragraph, next);
            if (width(paragraph.substr(0, end)) > maxWidth)
                break;
            fits = next = end;
        }
        if (fits == paragraph.size()) {
            out += paragraph; // a last character too wide for any line
            return;
        }
        std::size_t lineEnd = fits;
        std::size_t restStart = fits;
        // The search reaches one place past the fitting head, so a space right there still ends
        // the line: if "ab" fits of "ab cd", the line is "ab" and "cd" is left, without the space.
        // A space at 0 doesn't count, as it would give an empty line.
        const std::size_t space = paragraph.substr(0, fits + 1).find_last_of(L' ');
        if (space != std::wstring_view::npos && space > 0) {
            lineEnd = space;
            restStart = space + 1;
        }
        out += paragraph.substr(0, lineEnd);
        out += L"\r\n";
        paragraph.remove_prefix(restStart);
    }
}

} // namespace

std::wstring wrapText(std::wstring_view text, int maxWidth, const TextWidth &width)
{
    std::wstring out;
    for (;;) {
        const std::size_t end = text.find_first_of(L"\r\n");
        wrapParagraph(text.substr(0, end), maxWidth, width, out);
        if (end == std::wstring_view::npos)
            return out;
        // An empty paragraph adds nothing above, so this alone keeps blank lines.
        out += L"\r\n";
        text.remove_prefix(end + (text.substr(end, 2) == L"\r\n" ? 2 : 1));
    }
}

BoxGeometry boxGeometry(SIZE text, int iconSize, UINT dpi, int minimumWidth)
{
    // Where scaled leaves the figures unchanged, a 32-pixel icon and a text of 100 by 16 put the
    // text at 56, 20 and the button at 46, 60, in a client area of 168 by 95.
    const int margin = scaled(12, dpi);
    const int gap = iconSize > 0 ? scaled(12, dpi) : 0;
    const SIZE button{scaled(75, dpi), scaled(23, dpi)};

    BoxGeometry box{};
    if (iconSize > 0)
        box.icon = {margin, margin, margin + iconSize, margin + iconSize};
    const int textLeft = margin + iconSize + gap;
    const int body = std::max<int>(text.cy, iconSize);
    // A text shorter than the icon sits at the icon's middle.
    const int textTop = margin + (body - text.cy) / 2;
    box.text = {textLeft, textTop, textLeft + text.cx, textTop + text.cy};

    box.client.cx = std::max({textLeft + static_cast<int>(text.cx) + margin,
                              static_cast<int>(button.cx) + 2 * margin, minimumWidth});
    const int buttonTop = margin + body + scaled(16, dpi);
    const int buttonLeft = (box.client.cx - button.cx) / 2;
    box.ok = {buttonLeft, buttonTop, buttonLeft + button.cx, buttonTop + button.cy};
    box.client.cy = buttonTop + button.cy + margin;
    return box;
}

POINT centredOn(const RECT &monitor, SIZE size)
{
    // The monitor's own corner is added because it need not be 0, 0: from 1920 to 3840, a window
    // 400 wide starts at 1920 + 760 = 2680.
    return {monitor.left + (monitor.right - monitor.left - size.cx) / 2,
            monitor.top + (monitor.bottom - monitor.top - size.cy) / 2};
}
