// A talk against the written-out texts: each of the ten line draws shows its own line, and
// each picture draw its own picture, so that no line of the table can drift.
#include "FakeWindow.h"
#include "Play.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

TEST_CASE("draw k of a talk shows talk line k and its picture")
{
    const auto texts = testdata::texts(TEST_DATA_DIR "/texts.tsv");
    const std::vector<std::string> &lines = texts.at("talk_lines");
    const std::vector<std::string> &pictures = texts.at("talk_pictures");
    REQUIRE(lines.size() == 10);
    REQUIRE(pictures.size() == 3);

    for (int k = 0; k < 10; ++k) {
        // Every picture draw comes round, beside a different line each time.
        const int pictureDraw = k % 3;
        CAPTURE(k);
        FakeWindow window;
        window.draws = {pictureDraw, k};
        Play play(window);
        play.PlayState = psMeeting;
        play.Button1Click();

        CHECK(window.picture == "files/potemu" + pictures[pictureDraw] + ".bmp");
        CHECK(window.line == lines[k]);
        CHECK(window.draws.empty());
        CHECK(play.TalkCount == 1);
    }
}
