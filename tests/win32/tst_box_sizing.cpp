// The notice box's wrapping and geometry, with a text measure whose widths are plain to see:
// every character 10 pixels wide, a space 5.
#include "BoxSizing.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

namespace {

// Widths add up per UTF-16 unit, so L"ab cd" is 10+10+5+10+10 = 45. Only the plain space is 5
// wide; the ideographic space in the Japanese text counts 10. CR and LF would count 10 each as
// well, so the test below cuts lines at their breaks before measuring them.
int fakeWidth(std::wstring_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first half has already counted the 10, so in the surrogate case "a" and the pair
        // fill the 20 exactly and "b" moves down.
        if (text[i] >= 0xdc00 && text[i] <= 0xdfff)
            continue; // the second half of a pair adds nothing
        width += text[i] == L' ' ? 5 : 10;
    }
    return width;
}

// Comparing in this form lets a failed check print plain ASCII with its line breaks visible. The
// number after U+ is decimal: あ comes out as U+12354.
std::string show(const std::wstring &text)
{
    std::string shown;
    for (wchar_t c : text) {
        if (c == L'\r')
            shown += "<CR>";
        else if (c == L'\n')
            shown += "<LF>";
        else if (c < 0x80)
            shown += static_cast<char>(c);
        else
            shown += "U+" + std::to_string(static_cast<unsigned>(c));
    }
    return shown;
}

} // namespace

TEST_CASE("text is wrapped at the width it is given, Japanese included")
{
    struct Case {
        const char *what;
        std::wstring text;
        int maxWidth;
        std::wstring wrapped;
    };
    // A line exactly as wide as the limit fits: six characters stay whole at 60. In "ab cd ef" at
    // 60, the "e" would still fit but the "f" would make 70, so the break goes back to the space
    // and the whole word moves down.
    const Case cases[] = {
        {"a line that fits stays whole", L"たべごろだね", 60, L"たべごろだね"},
        {"Japanese has no spaces and breaks between characters", L"たべごろだね", 40,
         L"たべごろ\r\nだね"},
        {"a space is the break where there is one", L"ab cd ef", 60, L"ab cd\r\nef"},
        {"the space at the break is dropped", L"abcd efgh", 40, L"abcd\r\nefgh"},
        {"a word longer than a line breaks inside itself", L"abcdefgh ij", 30,
         L"abc\r\ndef\r\ngh\r\nij"},
        {"a character wider than a line gets a line of its own", L"あい", 5, L"あ\r\nい"},
        {"a lone CR is a line break", L"制作\r\r絵", 100, L"制作\r\n\r\n絵"},
        {"CR LF is one line break, LF too", L"a\r\nb\nc", 100, L"a\r\nb\r\nc"},
        {"each line after a break is wrapped on its own", L"ab\rあいうえお", 30,
         L"ab\r\nあいう\r\nえお"},
        {"a surrogate pair is never split", L"a\U0001F35Cb", 20, L"a\U0001F35C\r\nb"},
        {"an empty text stays empty", L"", 10, L""},
    };
    for (const Case &c : cases) {
        CAPTURE(c.what);
        CHECK(show(wrapText(c.text, c.maxWidth, fakeWidth)) == show(c.wrapped));
    }
}

TEST_CASE("no wrapped line is wider than the limit, unless it is one character")
{
    const std::wstring text =
        L"制作・著作　ぽてむ工房 and some words in between\r\r絵とお話　花山こむぎ";
    // 10 holds a single character, no line can be exactly 73 wide, and 1000 is wider than either
    // paragraph, so there only the text's own breaks are left.
    for (int maxWidth : {10, 25, 50, 73, 120, 1000}) {
        CAPTURE(maxWidth);
        const std::wstring wrapped = wrapText(text, maxWidth, fakeWidth);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = wrapped.find(L"\r\n", start);
            const std::wstring_view line = std::wstring_view(wrapped).substr(
                start, end == std::wstring::npos ? end : end - start);
            // doctest can't take an || expression apart, hence the second pair of parentheses. The
            // empty line between the two CRs measures 0 and passes.
            CHECK((fakeWidth(line) <= maxWidth || line.size() == 1));
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
        // Nothing but the breaks and the spaces at them is added or lost.
        std::wstring kept, original;
        // The ideographic space isn't filtered out, so wrapping has to keep it even where a line
        // ends beside it.
        for (wchar_t c : wrapped)
            if (c != L'\r' && c != L'\n' && c != L' ')
                kept += c;
        for (wchar_t c : text)
            if (c != L'\r' && c != L'\n' && c != L' ')
                original += c;
        CHECK(show(kept) == show(original));
    }
}

TEST_CASE("the box's parts: margins, the icon at the left, one OK centred below")
{
    SUBCASE("a notice has no icon and the text starts at the margin")
    {
        const BoxGeometry box = boxGeometry({200, 26}, 0, 96);
        CHECK(box.icon.right - box.icon.left == 0);
        CHECK(box.text.left == 12);
        CHECK(box.text.top == 12);
        CHECK(box.client.cx == 12 + 200 + 12);
        CHECK(box.ok.top == 12 + 26 + 16);
        CHECK(box.client.cy == box.ok.bottom + 12);
        // The client is 224 wide and the button 75, which leaves 149: an odd pixel that one side
        // must take.
        CHECK(std::abs(box.ok.left - (box.client.cx - box.ok.right)) <= 1);
    }
    SUBCASE("an information box puts its icon left of the text, which centres on it")
    {
        const BoxGeometry box = boxGeometry({100, 13}, 32, 96);
        CHECK(box.icon.left == 12);
        CHECK(box.icon.right == 44);
        CHECK(box.text.left == 44 + 12);
        CHECK(box.text.top == 12 + (32 - 13) / 2);
        // The row is as high as the taller of icon and text, here the icon's 32 and not the text's
        // 13.
        CHECK(box.ok.top == 12 + 32 + 16);
    }
    SUBCASE("a short text still leaves the button its margins")
    {
        const BoxGeometry box = boxGeometry({10, 13}, 0, 96);
        CHECK(box.client.cx == 75 + 24);
        CHECK(box.ok.left == 12);
    }
    SUBCASE("a long title widens the box, and the button stays in the middle")
    {
        const BoxGeometry box = boxGeometry({50, 13}, 0, 96, 300);
        // The widest need wins: the text asks for 50 + 24 = 74, the button for 75 + 24 = 99, the
        // title for 300.
        CHECK(box.client.cx == 300);
        CHECK(box.ok.left == (300 - 75) / 2);
        CHECK(box.text.left == 12);
    }
    SUBCASE("at 144 dpi the margins and the button scale, the measured text doesn't")
    {
        // The icon's 48 is in real pixels already, like the text's size, and isn't scaled again.
        // The button's 75 becomes 112.5 and rounds up to 113.
        const BoxGeometry box = boxGeometry({300, 40}, 48, 144);
        CHECK(box.icon.left == 18);
        CHECK(box.text.left == 18 + 48 + 18);
        CHECK(box.text.right - box.text.left == 300);
        CHECK(box.ok.right - box.ok.left == 113);
        CHECK(box.ok.bottom - box.ok.top == 35);
    }
}

TEST_CASE("a box is centred, frame included, on the monitor it is given")
{
    struct Case {
        RECT monitor;
        SIZE size;
        POINT expected;
    };
    // The monitor's own origin counts: -1280 + (1280 - 300) / 2 = -790. An odd remainder loses its
    // half pixel, as (1024 - 151) / 2 gives 436.
    const Case cases[] = {
        {{0, 0, 1024, 768}, {200, 100}, {412, 334}},
        // A second monitor left of the first has negative coordinates.
        {{-1280, 0, 0, 1024}, {300, 151}, {-790, 436}},
        // A box larger than the monitor still has its middle there.
        {{0, 0, 800, 600}, {1000, 700}, {-100, -50}},
    };
    for (const Case &c : cases) {
        const POINT place = centredOn(c.monitor, c.size);
        CHECK(place.x == c.expected.x);
        CHECK(place.y == c.expected.y);
    }
}
