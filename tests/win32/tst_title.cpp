// The application title and the conversions at the seam.
#include "ApplicationTitle.h"
#include "Utf16.h"
#include "Win32.h"

#include <doctest/doctest.h>

#include <string>

TEST_CASE("the application title follows the program file's name")
{
    struct Case {
        const wchar_t *path;
        const wchar_t *title;
    };
    const Case cases[] = {
        {L"C:\\Games\\proj_potemu.exe", L"proj_potemu"},
        {L"Z:\\work\\PROJ_POTEMU.EXE", L"Proj_potemu"},
        {L"proj_potemu.exe", L"proj_potemu"},
        // Everything from the first "." goes, and dots in the folder don't count.
        {L"C:\\a.b\\Potemu.Game.exe", L"Potemu"},
        {L"C:/forward/slashes/X.EXE", L"X"},
        // Lower case beyond ASCII, and a first letter left as it is.
        {L"C:\\ÄRGER.exe", L"Ärger"},
        {L"C:\\ぽてむ.exe", L"ぽてむ"},
        {L"C:\\.hidden", L""},
        {L"C:\\x", L"x"},
    };
    for (const Case &c : cases) {
        CAPTURE(narrow(c.path));
        CHECK(narrow(applicationTitleFor(c.path)) == narrow(c.title));
    }
}

TEST_CASE("the running program's title comes from its own file name")
{
    // This test's executable is tst_win32.exe.
    CHECK(narrow(applicationTitle()) == "tst_win32");
}

TEST_CASE("texts cross the seam unchanged, characters beyond the BMP included")
{
    for (const char *text :
         {"", "ぽてむぱせみさんと遊ぼう", "「　」", "\xF0\x9F\x8D\x9C ramen", "制作\r\r絵"}) {
        CAPTURE(text);
        CHECK(narrow(widen(text)) == text);
    }
    CHECK(widen("\xF0\x9F\x8D\x9C").size() == 2); // one surrogate pair
    // A broken sequence shows as a replacement character instead of vanishing.
    CHECK(widen("a\xFF"
                "b") == L"a\uFFFDb");
}

TEST_CASE("Wine runs in the locale the test was started in")
{
    // Without the locale generated, Wine silently falls back to English.
    char expected[16] = {};
    if (GetEnvironmentVariableA("POTEMU_EXPECTED_CODE_PAGE", expected, sizeof expected) == 0)
        return;
    CHECK(GetACP() == static_cast<UINT>(std::stoul(expected)));
    CHECK((GetSystemMetrics(SM_DBCSENABLED) != 0) == (GetACP() == 932));
}
