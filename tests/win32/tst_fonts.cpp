// The fonts must show Japanese under any Wine locale: without Wine's own fonts there is no
// Tahoma at all, and under a Western locale nothing links it to a Japanese face. The test
// runs once under each locale.
#include "Fonts.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <cwchar>

namespace {

constexpr std::wstring_view Texts =
    L"ぽてむぱせみさんと遊ぼう「」・・・…　煮るたべるちょさくけん情報";

TEXTMETRICW metricsOf(HFONT font)
{
    MemoryDC dc;
    Selection selected(dc.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics;
}

} // namespace

TEST_CASE("the window's fonts show every character of the story's texts, at their height")
{
    struct Case {
        UINT dpi;
        bool bold;
        int characterHeight;
    };
    for (const Case &c :
         {Case{96, false, 11}, Case{96, true, 11}, Case{144, false, 17}, Case{192, true, 22}}) {
        CAPTURE(c.dpi);
        CAPTURE(c.bold);
        const Font font = windowFont(c.dpi, c.bold);
        REQUIRE(font);
        CHECK(fontShows(font.get(), Texts));
        const TEXTMETRICW metrics = metricsOf(font.get());
        // A face without the size as drawn rounds the height, by a pixel at most.
        CHECK(std::abs(metrics.tmHeight - metrics.tmInternalLeading - c.characterHeight) <= 1);
        CHECK((metrics.tmWeight >= FW_BOLD) == c.bold);
    }
}

TEST_CASE("a face without Japanese is swapped for one with it, at the same height")
{
    LOGFONTW wanted{};
    wanted.lfHeight = -13;
    wanted.lfCharSet = ANSI_CHARSET;
    std::wcsncpy(wanted.lfFaceName, L"No Such Face", LF_FACESIZE - 1);
    const Font font = japaneseFont(wanted);
    REQUIRE(font);
    CHECK(fontShows(font.get(), Texts));
    const TEXTMETRICW metrics = metricsOf(font.get());
    CHECK(metrics.tmHeight - metrics.tmInternalLeading == 13);
}

TEST_CASE("the boxes' message font shows Japanese too")
{
    for (UINT dpi : {96u, 144u}) {
        CAPTURE(dpi);
        const Font font = messageFont(dpi);
        REQUIRE(font);
        CHECK(fontShows(font.get(), Texts));
    }
}

TEST_CASE("a glyph check tells a Latin-only face from one with Japanese")
{
    // Whatever face the mapper picks for these, digits are always there.
    const Font font = windowFont(96, false);
    CHECK(fontShows(font.get(), L"0123456789"));
    CHECK_FALSE(fontShows(font.get(), L"\U0010FFFD")); // a private-use character no face has
}
