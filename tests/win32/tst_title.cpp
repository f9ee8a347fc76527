// The application title and the conversions at the seam.
#include "ApplicationTitle.h"
#include "TestData.h"
#include "Utf16.h"
#include "Win32.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST_CASE("the application title follows the program file's name")
{
    // The rows are shared with the Qt front end's test, so that the two rules can't drift.
    const std::vector<testdata::Title> rows = testdata::titles(TITLE_TABLE);
    REQUIRE(!rows.empty());
    for (const testdata::Title &row : rows) {
        std::string backslashed = row.path;
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        for (const std::string &path : {row.path, backslashed}) {
            CAPTURE(path);
            CHECK(narrow(applicationTitleFor(widen(path))) == row.title);
        }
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
