// The middle end against a recording front end: when input runs, what a failure does, the
// credits, the picture-loading steps and the seed, with input arriving at awkward moments.
#include "FakeFrontEnd.h"
#include "MenuCaption.h"
#include "MiddleEnd.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Transcript = std::vector<std::string>;

// A middle end wired to a recording window. The window is declared first because members are built
// in declaration order and destroyed in reverse, so it exists for as long as the middle end refers
// to it.
struct Game {
    FakeFrontEnd window;
    MiddleEnd middleEnd{window};

    // The transcript starts once the window shows the start state.
    explicit Game(std::uint32_t clock = 1)
    {
        // The middle end is already constructed here, so the clock has to be in place before
        // FormCreate runs for the chosen value to count.
        window.clock = clock;
        middleEnd.FormCreate();
        window.transcript.clear();
    }
    Play &play() { return middleEnd.play(); }
    void press(Control control) { middleEnd.press(control); }
    // The exchange leaves an empty transcript behind, so each call returns just what was recorded
    // since the one before.
    Transcript take() { return std::exchange(window.transcript, {}); }
};

using SetUp = std::function<void(Game &)>;

void called(Game &game) { game.press(Control::Button3); }

// The counter is written directly instead of pressing 29 times. The next touch is then number 30,
// the one that brings the alarm.
void atTouch29(Game &game)
{
    called(game);
    game.play().TouchCount = 29;
}

// One stir short of the 20 that cook her. State and counter are written directly, while the
// buttons stay as the call left them.
void boilingAtStir19(Game &game)
{
    called(game);
    game.play().PlayState = psBoiling;
    game.play().SimmerCount = 19;
}

void cooked(Game &game)
{
    called(game);
    game.play().PlayState = psCooked;
}

void atFarewell(Game &game)
{
    called(game);
    game.press(Control::N1);
}

// Unlike the set-ups above, this one leaves the story uncalled: the next press of Button3 is the
// call, and its picture load fails.
void callWithoutPicture(Game &game) { game.window.missingPictures = {"files/potemu01.bmp"}; }

// One scenario: a set-up, which may be empty, then a first press, and the presses that arrive at a
// named moment while that first one is handled.
struct Arrival {
    const char *name;
    SetUp setUp;
    Control first;
    // The moment of the first handler at which the other presses arrive.
    const char *at;
    std::vector<Control> during;
};

// What a run leaves behind, so that two runs can be compared field by field. `arrived` tells
// whether the hook was used up, and means something just for nested runs, since the others set no
// hook.
struct Run {
    Transcript transcript;
    PlayStateValue state;
    int talks, touches, stirs;
    bool arrived;
};

// With `nested`, the other presses arrive at the row's moment, as a nested event loop would
// deliver them; without, they come once the first handler is done.
Run play(const Arrival &row, bool nested)
{
    Game game;
    if (row.setUp)
        row.setUp(game);
    // Drops what the set-up recorded, so that the returned transcript starts with the first press.
    game.take();
    auto others = [&] {
        for (const Control control : row.during)
            game.press(control);
    };
    // The hook goes in after the set-up. Set earlier, a row waiting for "Read" would fire during
    // the picture load of called() instead of during the press under test.
    if (nested) {
        game.window.at = row.at;
        game.window.then = others;
    }
    game.press(row.first);
    if (!nested)
        others();
    // A reference is enough, as the game lives until the return. The braces below evaluate from
    // left to right, and a hook that is still set at the end shows that its moment never came.
    const Play &story = game.play();
    return {game.take(),      story.PlayState,   story.TalkCount,
            story.TouchCount, story.SimmerCount, game.window.then == nullptr};
}

Run arriving(const Arrival &row) { return play(row, true); }

Run oneAfterAnother(const Arrival &row) { return play(row, false); }

} // namespace

// Each row is played twice, once with the presses nested in the first handler and once with them
// following it. Both games use the default clock, 1, so their random draws agree and any
// difference comes from the timing.
TEST_CASE("input that arrives while a handler runs waits for it, and runs after it in order")
{
    // Each row runs exactly as if the presses had come once the first handler was done.
    // clang-format off
    const Arrival rows[] = {
        {"a talk during a touch's pause",
         called, Control::Button2, "Pause", {Control::Button1}},
        {"the credits during a frame wait",
         called, Control::Button2, "RepaintPicture", {Control::N2}},
        {"two touches during a touch's pause",
         called, Control::Button2, "Pause", {Control::Button2, Control::Button2}},
        {"the call button during the alarm's notice",
         atTouch29, Control::Button2, "Box Notice", {Control::Button3}},
        {"the call during the credits box",
         nullptr, Control::N2, "Box Information", {Control::Button3}},
        {"the credits and the call during the error box",
         callWithoutPicture, Control::Button3, "Box Error", {Control::N2, Control::Button3}},
        {"the quit item during the cooked notice",
         boilingAtStir19, Control::Button2, "Box Notice", {Control::N1}},
        {"a talk during the picture's read",
         called, Control::Button1, "Read", {Control::Button1}},
    };
    // clang-format on
    for (const Arrival &row : rows) {
        CAPTURE(row.name);
        const Run nested = arriving(row);
        const Run sequential = oneAfterAnother(row);
        // If the moment never came, the extra presses were never made and the comparison below
        // would say nothing about waiting input. This tells a misspelt moment from a real
        // difference.
        CHECK(nested.arrived);
        CHECK(nested.transcript == sequential.transcript);
        CHECK(nested.state == sequential.state);
        CHECK(nested.talks == sequential.talks);
        CHECK(nested.touches == sequential.touches);
        CHECK(nested.stirs == sequential.stirs);
    }
}

// Whether a button is shown is judged when the waiting press gets its turn, not when it arrives.
// So the 30th touch makes a waiting talk void but lets a waiting call button through, although
// that button was hidden when pressed.
TEST_CASE("a waiting press runs only if its button is shown when its turn comes")
{
    struct Row {
        Arrival arrival;
        PlayStateValue state;
        // Counters after the whole run. In the first row a second touch waits as well, yet the
        // count stays at 30 because the alarm has hidden the button by then.
        int talks, touches;
        // What ran after the first handler: the line it starts with, or nothing.
        const char *after;
    };
    // clang-format off
    const Row rows[] = {
        {{"talk and touch during the 30th touch, which hides them",
          atTouch29, Control::Button2, "Pause", {Control::Button1, Control::Button2}},
         psAlarm, 0, 30, nullptr},
        {{"the call button during the 30th touch, which shows it",
          atTouch29, Control::Button2, "Pause", {Control::Button3}},
         psAftermath, 0, 30, "ShowLine ・・・・・・"},
        {{"a talk during the eaten notice, which hides it",
          cooked, Control::Button2, "Box Notice", {Control::Button1}},
         psEaten, 0, 0, nullptr},
        {{"the quit item during the eaten notice, a menu choice",
          cooked, Control::Button2, "Box Notice", {Control::N1}},
         psFarewell, 0, 0, "SetButtonCaption Button3 みんなぽてむをたべよう！"},
    };
    // clang-format on
    for (const Row &row : rows) {
        CAPTURE(row.arrival.name);
        // The same row without its extra presses gives the first handler's own transcript. The
        // nested run must begin with exactly that, and whatever follows belongs to the waiting
        // presses.
        Arrival alone = row.arrival;
        alone.during.clear();
        const Transcript handler = oneAfterAnother(alone).transcript;
        const Run run = arriving(row.arrival);
        CHECK(run.arrived);
        CHECK(run.state == row.state);
        CHECK(run.talks == row.talks);
        CHECK(run.touches == row.touches);
        // Stops the case if the run is shorter than the handler's part, because the iterator
        // arithmetic below would then go past the end.
        REQUIRE(run.transcript.size() >= handler.size());
        CHECK(Transcript(run.transcript.begin(), run.transcript.begin() + handler.size()) ==
              handler);
        // A null `after` demands that nothing at all followed. Otherwise the first line after the
        // handler's part is compared, which identifies the press that ran.
        if (row.after == nullptr)
            CHECK(run.transcript.size() == handler.size());
        else if (run.transcript.size() > handler.size())
            CHECK(run.transcript[handler.size()] == row.after);
        else
            FAIL_CHECK("nothing ran after the handler");
    }
}

TEST_CASE("once the window is closed, nothing that waits runs")
{
    SUBCASE("presses waiting in the credits box when the call button closes the window")
    {
        Game game;
        atFarewell(game);
        game.take();
        game.window.at = "Box Information";
        // Three presses queue up behind the open credits box. In the farewell state the first of
        // them closes the window, so the credits and the quit item behind it must leave no trace
        // in the transcript.
        game.window.then = [&] {
            game.press(Control::Button3);
            game.press(Control::N2);
            game.press(Control::N1);
        };
        game.press(Control::N2);
        CHECK(game.take() ==
              Transcript{"Box Information 情報: 制作・著作　ぽてむ工房\n\n絵とお話　花山こむぎ",
                         "CloseWindow"});
        // Closing is final for later input too: a fresh press, with no handler running, must also
        // record nothing.
        game.press(Control::N2);
        CHECK(game.take().empty());
    }
    SUBCASE("a press that arrives while the quit item closes the window")
    {
        Game game;
        // In the start state the quit item closes the window at once, so the hook fires inside the
        // closing call itself. The credits pressed there must not open.
        game.window.at = "CloseWindow";
        game.window.then = [&] { game.press(Control::N2); };
        game.press(Control::N1);
        CHECK(game.take() == Transcript{"CloseWindow"});
    }
    SUBCASE("the handler that closed the window still ends its own steps")
    {
        Game game;
        atFarewell(game);
        game.take();
        game.press(Control::Button3);
        CHECK(game.take() == Transcript{"CloseWindow"});
        // The state is still readable after the close and still the farewell, so closing changes
        // nothing in the story.
        CHECK(game.play().PlayState == psFarewell);
    }
}

TEST_CASE("a held key's repeats are no presses")
{
    Game game;
    called(game);
    game.take();
    game.middleEnd.press(Control::Button2);
    // The second argument marks a press as a key repeat. One real press and nine repeats must
    // amount to a single touch.
    for (int i = 0; i < 9; ++i)
        game.middleEnd.press(Control::Button2, true);
    const Transcript transcript = game.take();
    // The shake passes 24 twice but 16 just once, so counting "MovePicture 16" counts the touches
    // that ran.
    CHECK(std::count(transcript.begin(), transcript.end(), "MovePicture 16") == 1);
    CHECK(game.play().TouchCount == 1);

    // Repeats are dropped even when no real press of the same control came first. The credits
    // would otherwise open a box, and the talk would show a line.
    game.middleEnd.press(Control::N2, true);
    game.middleEnd.press(Control::Button1, true);
    CHECK(game.take().empty());
}

TEST_CASE("a failure ends the handler at its step, the error box tells it, and play goes on")
{
    const std::string FailedCall =
        "Box Error Proj_potemu: Cannot show the picture \"/game/files/potemu01.bmp\": No such "
        "file or directory.";
    SUBCASE("a picture that can't be read")
    {
        Game game;
        callWithoutPicture(game);
        game.press(Control::Button3);
        const Transcript transcript = game.take();
        // The call shows its line, tries to read the picture and fails, which makes three entries.
        // The captions and buttons that follow a successful load are missing because the handler
        // ended there.
        REQUIRE(transcript.size() == 3);
        CHECK(transcript[0].rfind("ShowLine ", 0) == 0);
        CHECK(transcript[1] == "Read files/potemu01.bmp 33554432");
        CHECK(transcript[2] == FailedCall);
        // The state moves on after the picture has loaded, so a failed call leaves the story
        // waiting. That is why the same button works again below, once the picture can be read.
        CHECK(game.play().PlayState == psWaiting);

        game.window.missingPictures.clear();
        game.press(Control::Button3);
        CHECK(game.play().PlayState == psMeeting);
    }
    SUBCASE("something thrown that is no std::exception")
    {
        Game game;
        // This picture makes the fake throw something outside the std::exception family. There is
        // no message to quote then, so a fixed text takes its place.
        game.window.strangePictures = {"files/potemu01.bmp"};
        game.press(Control::Button3);
        const Transcript transcript = game.take();
        CHECK(transcript.back() == "Box Error Proj_potemu: An unknown error occurred.");
        CHECK(game.play().PlayState == psWaiting);
    }
    SUBCASE("the error box itself fails")
    {
        Game game;
        callWithoutPicture(game);
        game.window.errorBoxFails = true;
        // The credits are pressed during the read that is about to fail. They must still get their
        // turn although both the handler and the box reporting its error fail.
        game.window.at = "Read";
        game.window.then = [&] { game.press(Control::N2); };
        // Nothing may come out of the middle end, or the program would end here.
        game.press(Control::Button3);
        const Transcript transcript = game.take();
        // The waiting credits come last in the transcript, which shows that the failures did not
        // discard the queue.
        CHECK(transcript.back().rfind("Box Information 情報: ", 0) == 0);

        game.window.missingPictures.clear();
        // A second call succeeds, so the failing error box has not left the middle end stuck as if
        // a handler were still running.
        game.press(Control::Button3);
        CHECK(game.play().PlayState == psMeeting);
    }
}

TEST_CASE("the credits show the same box in every state and change nothing")
{
    for (PlayStateValue state = psWaiting; state <= psFarewell; ++state) {
        CAPTURE(state);
        Game game;
        // State and counters are written directly. The three counters get different values, 3, 4
        // and 5, so that a reset or a mix-up would show.
        game.play().PlayState = state;
        game.play().TalkCount = 3;
        game.play().TouchCount = 4;
        game.play().SimmerCount = 5;
        game.press(Control::N2);
        CHECK(game.take() ==
              Transcript{"Box Information 情報: 制作・著作　ぽてむ工房\n\n絵とお話　花山こむぎ"});
        CHECK(game.play().PlayState == state);
        CHECK(game.play().TalkCount == 3);
        CHECK(game.play().TouchCount == 4);
        CHECK(game.play().SimmerCount == 5);
    }
}

TEST_CASE("a picture is read under the size cap, decoded and shown with its description")
{
    Game game;
    game.press(Control::Button3);
    const Transcript transcript = game.take();
    // The cap travels with the read request: 33554432 is 32 times 1024 times 1024. Searching for
    // the whole line checks path and cap together.
    const auto read =
        std::find(transcript.begin(), transcript.end(), "Read files/potemu01.bmp 33554432");
    REQUIRE(read != transcript.end());
    // Each neighbour is checked against the end before it is read. The decoded picture and then
    // its description must follow the read with nothing in between.
    REQUIRE(read + 1 != transcript.end());
    CHECK(*(read + 1) == "ShowPicture 2x1");
    REQUIRE(read + 2 != transcript.end());
    CHECK(*(read + 2) == "DescribePicture にっこり手をふる");
}

TEST_CASE("the front end's clock seeds the draws, once")
{
    // The call takes two draws and each of the 19 talks two more, so 40 draws shape a transcript.
    // That makes two different seeds unlikely to look alike.
    auto talks = [](std::uint32_t clock) {
        Game game(clock);
        game.press(Control::Button3);
        for (int i = 0; i < 19; ++i)
            game.press(Control::Button1);
        return game.take();
    };
    CHECK(talks(1) == talks(1));
    CHECK(talks(1) != talks(2));
    // These clocks differ in their lowest bit alone, so even the smallest step in the clock must
    // change the draws.
    CHECK(talks(0x12345678) != talks(0x12345679));
}

TEST_CASE("the front end hears of the window's state only when it changes")
{
    const auto texts = testdata::texts(TEST_DATA_DIR "/texts.tsv");
    SUBCASE("a blank window gets the start state, and one that shows it already nothing")
    {
        // FormCreate has to tell a blank window its line, caption and button. FormCreateAtStart is
        // for a window that shows them already, so its transcript stays empty.
        FakeFrontEnd blank;
        MiddleEnd fromBlank(blank);
        fromBlank.FormCreate();
        CHECK(blank.transcript ==
              Transcript{"ShowLine " + texts.at("start_line")[0],
                         "SetButtonCaption Button3 " + texts.at("call_caption")[0],
                         "ShowButton Button3"});

        FakeFrontEnd started;
        MiddleEnd fromStart(started);
        fromStart.FormCreateAtStart();
        CHECK(started.transcript.empty());
        // Either way only the call button takes a press.
        for (MiddleEnd *middleEnd : {&fromBlank, &fromStart}) {
            // Button1 is hidden at the start, so the press must not count as a talk. Both ways of
            // starting have to leave the middle end with the same idea of which buttons are shown.
            middleEnd->press(Control::Button1);
            CHECK(middleEnd->play().TalkCount == 0);
            middleEnd->press(Control::Button3);
            CHECK(middleEnd->play().PlayState == psMeeting);
        }
    }
    SUBCASE("an unchanged line, caption, button or description causes no call")
    {
        Game game;
        game.press(Control::Button3);
        game.take();
        // Each touch shows the same picture, so its words are told the first time only.
        auto count = [](const Transcript &transcript, const std::string &start) {
            return std::count_if(
                transcript.begin(), transcript.end(),
                [&](const std::string &line) { return line.rfind(start, 0) == 0; });
        };
        game.press(Control::Button2);
        const Transcript first = game.take();
        CHECK(count(first, "ShowPicture ") == 1);
        CHECK(count(first, "DescribePicture ") == 1);
        // The picture itself is shown again on each touch. Just the description is held back when
        // it is the same as before.
        game.press(Control::Button2);
        const Transcript second = game.take();
        CHECK(count(second, "ShowPicture ") == 1);
        CHECK(count(second, "DescribePicture ") == 0);

        // The first stir changes the line and is reported. The second one raises the counter but
        // shows the same line, so the front end hears nothing.
        game.play().PlayState = psBoiling;
        game.press(Control::Button2);
        CHECK(game.take() == Transcript{"ShowLine " + texts.at("stirring_line")[0]});
        game.press(Control::Button2);
        CHECK(game.take().empty());

        // Farewell twice over: the caption is set and the buttons hidden only the first time.
        game.play().PlayState = psMeeting;
        game.press(Control::N1);
        CHECK(game.take() == Transcript{"ShowLine " + texts.at("bye")[0],
                                        "SetButtonCaption Button3 " + texts.at("bye")[0],
                                        "HideButton Button1", "HideButton Button2",
                                        "ShowButton Button3"});
        // Leaving from the alarm gives the same line, caption and buttons as leaving from the
        // meeting. All of it is on show already, so the whole farewell passes without a call.
        game.play().PlayState = psAlarm;
        game.press(Control::N1);
        CHECK(game.take().empty());
    }
}

TEST_CASE("line breaks reach the front end as \"\\n\"")
{
    const auto texts = testdata::texts(TEST_DATA_DIR "/texts.tsv");
    Game game;
    game.press(Control::N2);
    std::string credits = texts.at("credits")[0];
    // The test data marks a line break with "\r". The expected text is converted here because the
    // middle end must hand over "\n".
    std::replace(credits.begin(), credits.end(), '\r', '\n');
    CHECK(game.take() ==
          Transcript{"Box Information " + texts.at("credits_title")[0] + ": " + credits});
}

TEST_CASE("the menu's captions take their access keys in parentheses where wanted")
{
    const auto texts = testdata::texts(TEST_DATA_DIR "/texts.tsv");
    const struct {
        Control item;
        const char *caption, *key;
    } items[] = {{Control::N1, "quit_item", "quit_key"},
                 {Control::N2, "credits_item", "credits_key"}};
    for (const auto &item : items) {
        const std::string caption = texts.at(item.caption)[0];
        // The key is the first character of its text, and at(0) throws on an empty one instead of
        // reading past it.
        const char key = texts.at(item.key)[0].at(0);
        CAPTURE(caption);
        const MenuCaption plain = menuCaption(item.item, false);
        CHECK(plain.text == caption);
        CHECK(std::string(plain.open).empty());
        CHECK(plain.accessKey == 0);
        CHECK(std::string(plain.close).empty());
        // Without an access key the marker is left out altogether, so the marked caption equals
        // the plain one.
        CHECK(markedCaption(plain, "&") == caption);

        const MenuCaption keyed = menuCaption(item.item, true);
        CHECK(keyed.text == caption);
        CHECK(std::string(keyed.open) == "(");
        CHECK(keyed.accessKey == key);
        CHECK(std::string(keyed.close) == ")");
        // The marker stands directly before the key, inside the parentheses and after the caption,
        // so the caption's own text is never altered.
        CHECK(markedCaption(keyed, "&") == caption + "(&" + key + ")");
    }
}
