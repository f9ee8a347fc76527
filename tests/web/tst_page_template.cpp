// The site's templates filled at build time: a text is escaped for the file it goes into, and
// an "@" in a text is only a character, while one the template doesn't close stops the build.
#include "PageTemplate.h"

#include <doctest/doctest.h>

#include <stdexcept>
#include <string>

TEST_CASE("a text is escaped for HTML in the page and for JSON in the manifest")
{
    struct Row {
        const char *text, *html, *json;
    };
    const Row rows[] = {
        {"ぽてむ", "ぽてむ", "ぽてむ"},
        {"a \"b\" \\ c", "a &quot;b&quot; &#92; c", "a \\\"b\\\" \\\\ c"},
        {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;", "<b>&amp;</b>"},
        {"line\nbreak\ttab\x01", "line\nbreak\ttab\x01", "line\\u000abreak\\u0009tab\\u0001"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.text);
        CHECK(PageTemplate::escapedForHtml(row.text) == row.html);
        CHECK(PageTemplate::escapedForJson(row.text) == row.json);
    }
}

TEST_CASE("each name is replaced by its value, which is never read for names")
{
    const std::vector<std::pair<std::string, std::string>> values = {
        {"TITLE", "mail@example @TITLE@"}, {"EMPTY", ""}, {"AT", "@"}};
    CHECK(PageTemplate::filled("<title>@TITLE@</title>@EMPTY@.@AT@@AT@", values) ==
          "<title>mail@example @TITLE@</title>.@@");
    CHECK(PageTemplate::filled("no names at all", values) == "no names at all");
    CHECK(PageTemplate::filled("", values).empty());
}

TEST_CASE("a name with no value, or an @ that starts no name, stops the build")
{
    const std::vector<std::pair<std::string, std::string>> values = {{"TITLE", "t"}};
    for (const char *page : {"@TITEL@", "@TITLE@ and @", "@media screen", "a@@b", "@title@"}) {
        CAPTURE(page);
        CHECK_THROWS_AS(PageTemplate::filled(page, values), std::invalid_argument);
    }
}
