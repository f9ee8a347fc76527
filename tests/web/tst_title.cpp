// The application title with the browser's lower-casing (node's engine has the same), against
// the table that the desktops' tests read, so that no front end's title can drift.
#include "ApplicationTitle.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

TEST_CASE("the application title follows the program file's name")
{
    const std::vector<testdata::Title> rows = testdata::titles(TITLE_TABLE);
    REQUIRE(!rows.empty());
    for (const testdata::Title &row : rows) {
        CAPTURE(row.path);
        CHECK(applicationTitleFor(row.path) == row.title);
    }
}
