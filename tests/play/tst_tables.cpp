// The reading rules of the tables under tests/data, on small made-up tables, and every real
// table read by them. The Python and JavaScript readers' tests hold the same cases.
#include "TestData.h"

#include <doctest/doctest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using testdata::Row;

// The one header the fixtures may have: exactly these names, in this order.
const Row Columns = {"name", "text"};
// The comment and the blank line stand before the header, so each case built on this also shows
// that neither is taken for it.
const std::string Head = "# a comment\n\nname\ttext\n";

// Reads from memory, so "fixture.tsv" is only the label that error messages carry. Keying is a
// second pass over rows already read, so a format error is thrown before it in both modes.
std::vector<Row> parse(const std::string &text, bool keyed)
{
    std::istringstream in(text);
    std::vector<Row> found = testdata::rows(in, "fixture.tsv", Columns);
    return keyed ? testdata::keyed(found, "fixture.tsv") : found;
}

} // namespace

TEST_CASE("a sound table reads, keyed or not")
{
    struct Case {
        const char *name;
        std::string text;
        std::vector<Row> rows;
    };
    // In the escapes case the file holds backslash-r, backslash-n, backslash-t, two backslashes
    // and an x. The pair becomes one backslash and the x after it stays plain, so this isn't the
    // unknown escape \x. A header alone is sound and gives no rows.
    const Case cases[] = {
        {"comments and blank lines anywhere",
         Head + "a\tone\n# more\n\nb\ttwo\n",
         {{"a", "one"}, {"b", "two"}}},
        {"lines ended by CR LF", "name\ttext\r\na\tone\r\n", {{"a", "one"}}},
        {"an empty last field", Head + "a\t\n", {{"a", ""}}},
        {"the four escapes", Head + "a\t\\r\\n\\t\\\\x\n", {{"a", "\r\n\t\\x"}}},
        {"a header alone", Head, {}},
    };
    // No case repeats a name, so keying must leave the rows and their order as they were.
    for (const Case &row : cases) {
        for (const bool keyed : {false, true}) {
            CAPTURE(row.name);
            CAPTURE(keyed);
            CHECK(parse(row.text, keyed) == row.rows);
        }
    }
}

TEST_CASE("a table that breaks a rule throws, saying which")
{
    struct Case {
        const char *name;
        std::string text;
        const char *said;
    };
    // Each `said` is a fragment of the message, enough to tell one broken rule from another. With
    // a backslash at the end no character follows, so the message has nothing between the
    // backslash and " in".
    const Case cases[] = {
        {"a column too few in the header", "name\n", "the header is \"name\""},
        {"a column too many in the header", "name\ttext\tmore\n", "expected \"name\ttext\""},
        {"the columns in another order", "text\tname\n", "the header is"},
        {"no header: a row comes first", "a\tone\n", "the header is \"a\tone\""},
        {"nothing but comments", "# only\n", "no header"},
        {"a row with a field too many", Head + "a\tone\ttwo\n", "has 3 fields, the header 2"},
        {"a row with a field too few", Head + "a\n", "has 1 fields, the header 2"},
        {"an unknown escape", Head + "a\tC:\\x\n", "unknown escape \\x"},
        {"a backslash at the end", Head + "a\tend\\\n", "unknown escape \\ in"},
    };
    for (const Case &row : cases) {
        for (const bool keyed : {false, true}) {
            CAPTURE(row.name);
            CAPTURE(keyed);
            try {
                parse(row.text, keyed);
                // Records the failure and goes on, so the remaining cases still run.
                FAIL_CHECK("it read");
            } catch (const testdata::TableError &error) {
                const std::string said = error.what();
                // Searching backwards from position 0 can match only at the very start, so this
                // tests the prefix.
                CHECK(said.rfind("fixture.tsv: ", 0) == 0);
                CHECK_MESSAGE(said.find(row.said) != std::string::npos, said);
            }
        }
    }
}

TEST_CASE("a name twice: a list keeps both rows, a keyed table throws")
{
    const std::string text = Head + "a\tone\nb\ttwo\na\tthree\n";
    CHECK(parse(text, false) == std::vector<Row>{{"a", "one"}, {"b", "two"}, {"a", "three"}});
    // Here the whole message must match, not just a part, and the type too.
    CHECK_THROWS_WITH_AS(parse(text, true), "fixture.tsv: \"a\" names two rows",
                         testdata::TableError);
}

TEST_CASE("the real tables read")
{
    const std::string dir = TEST_DATA_DIR;
    // A table cut down to its header would read without an error, so each one must also have rows.
    CHECK(!testdata::texts(dir + "/texts.tsv").empty());
    CHECK(!testdata::titles(dir + "/titles.tsv").empty());
    CHECK(!testdata::rows(dir + "/draws.tsv", {"stream", "seed", "bound", "draws"}).empty());
    struct Keyed {
        const char *table;
        Row columns;
    };
    // The full headers in file order: adding, dropping or moving a column in a table means
    // changing it here too.
    const Keyed keyed[] = {
        {"layout.tsv", {"name", "numbers"}},
        {"colours.tsv", {"picture", "rgb"}},
        {"routes.tsv", {"name", "route", "line", "buttons", "picture", "box", "also"}},
    };
    for (const Keyed &table : keyed) {
        CAPTURE(table.table);
        CHECK(!testdata::keyed(testdata::rows(dir + "/" + table.table, table.columns), table.table)
                   .empty());
    }
}
