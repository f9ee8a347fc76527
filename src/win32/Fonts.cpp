// No list of face names: any face that shows Japanese will do. The glyph check sees the
// selected face alone, not the faces Windows links to it, so on Windows Tahoma fails it and the
// Japanese character set makes the font mapper pick a Japanese face; Wine without its own fonts
// has no Tahoma at all, and the character set finds one there too.
#include "Fonts.h"

#include "Layout.h"

#include <cwchar>
#include <vector>

namespace {

// Kana and kanji from the window's own texts.
constexpr std::wstring_view JapaneseSample = L"ぽてむぱせみさんと遊ぼう煮る";

} // namespace

bool fontShows(HFONT font, std::wstring_view text)
{
    MemoryDC dc;
    Selection selected(dc.get(), font);
    std::vector<WORD> glyphs(text.size());
    if (GetGlyphIndicesW(dc.get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return false;
    for (WORD glyph : glyphs) {
        if (glyph == 0xffff)
            return false;
    }
    return true;
}

Font japaneseFont(LOGFONTW wanted)
{
    Font font(CreateFontIndirectW(&wanted));
    if (font && fontShows(font.get(), JapaneseSample))
        return font;
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    Font fallback(CreateFontIndirectW(&wanted));
    return fallback ? std::move(fallback) : std::move(font);
}

Font windowFont(UINT dpi, bool bold)
{
    LOGFONTW wanted{};
    // Negative: the character height, as the layout gives it, not the cell height.
    wanted.lfHeight = -layoutFor(dpi).fontHeight;
    wanted.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfQuality = DEFAULT_QUALITY;
    std::wcsncpy(wanted.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    return japaneseFont(wanted);
}

Font messageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return windowFont(dpi, false);
    return japaneseFont(metrics.lfMessageFont);
}
