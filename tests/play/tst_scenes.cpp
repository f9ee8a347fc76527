// The scenes' descriptions, found by the picture's file name however it is spelled.
#include "Scenes.h"

#include <doctest/doctest.h>

#include <set>
#include <string>

TEST_CASE("each picture of the story has its description")
{
    // The words are the project's own; what matters is that each picture has some, its own,
    // however its file's name is spelled.
    std::set<std::string> seen;
    for (int n = 1; n <= 10; ++n) {
        const std::string digits = (n < 10 ? "0" : "") + std::to_string(n);
        const std::string description = pictureDescription("files/potemu" + digits + ".bmp");
        CAPTURE(digits);
        CHECK_FALSE(description.empty());
        CHECK(seen.insert(description).second);
        for (const std::string &spelling :
             {"potemu" + digits + ".bmp", "C:\\game\\FILES\\POTEMU" + digits + ".BMP",
              "/home/a/files/PoTeMu" + digits + ".Bmp",
              "Z:\\work/files\\potemu" + digits + ".bmp"}) {
            CAPTURE(spelling);
            CHECK(pictureDescription(spelling) == description);
        }
    }
    CHECK(seen.size() == 10);
    // Names the story doesn't use have none.
    for (const char *other : {"files/potemu11.bmp", "files/potemu00.bmp", "files/other.bmp",
                              "files/potemu01.bmp.bak", "files/potemu1.bmp", ""}) {
        CAPTURE(other);
        CHECK(pictureDescription(other).empty());
    }
}
