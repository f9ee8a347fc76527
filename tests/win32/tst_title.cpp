// The application title and the conversions at the seam.
#include "ApplicationTitle.h"
#include "Utf16.h"
#include "Win32.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TitleRow {
    std::string path;
    std::string title;
};

// The rows are shared with the Qt front end's test, so that the two rules can't drift.
std::vector<TitleRow> titleRows()
{
    std::ifstream table(TITLE_TABLE, std::ios::binary);
    REQUIRE_MESSAGE(table.is_open(), "can't read " TITLE_TABLE);
    std::vector<TitleRow> rows;
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const auto tab = line.find('\t');
        REQUIRE_MESSAGE(tab != std::string::npos, line);
        rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    REQUIRE(!rows.empty());
    return rows;
}

} // namespace

TEST_CASE("the application title follows the program file's name")
{
    for (const TitleRow &row : titleRows()) {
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
