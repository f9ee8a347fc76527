// The story against a recording window: each click's exact operations, draws, state and
// counters, and both paths through the story to their ends.
#include "FakeWindow.h"
#include "Play.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using Transcript = std::vector<std::string>;

// One operation a line, so that a failing row's two transcripts read side by side.
template <> struct doctest::StringMaker<Transcript> {
    // doctest picks up this specialisation when a check on two transcripts fails. It has to be
    // declared before the first such check in the file.
    static doctest::String convert(const Transcript &transcript)
    {
        std::string text = "{";
        for (const std::string &line : transcript)
            text += "\n    " + line;
        text += "\n}";
        return text.c_str();
    }
};

namespace {

using Draws = std::deque<int>;
using Pictures = std::set<std::string>;

// The inputs a row can name. run() turns each of them into the matching handler of Play.
enum class Click { Button1, Button2, Button3, N1 };

// State and counters before a click. The rows use the same type for what they expect afterwards,
// and the defaults let a row leave out trailing counters that stay zero.
struct Start {
    PlayStateValue state = psWaiting;
    int talks = 0;
    int touches = 0;
    int stirs = 0;
};

// Everything a click can change, copied out so that it outlives the window and the story of run().
struct Outcome {
    Transcript transcript;
    PlayStateValue state;
    int talks, touches, stirs;
    bool threw;
};

// Joins pieces of an expected transcript in order. The head is taken by value, so shared constants
// such as Shake stay unchanged when a row extends them.
Transcript operator+(Transcript head, const Transcript &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Plays one click on a fresh window and a fresh story. The draws are served from a script and the
// listed pictures fail to load, so the result depends on the arguments alone.
Outcome run(const Start &start, Click click, Draws draws = {}, Pictures missing = {})
{
    FakeWindow window;
    window.draws = std::move(draws);
    window.missingPictures = std::move(missing);
    Play play(window);
    // State and counters are set after construction and before the click, which lets a row start
    // in the middle of the story without playing up to it.
    play.PlayState = start.state;
    play.TalkCount = start.talks;
    play.TouchCount = start.touches;
    play.SimmerCount = start.stirs;

    bool threw = false;
    try {
        switch (click) {
        case Click::Button1:
            play.Button1Click();
            break;
        case Click::Button2:
            play.Button2Click();
            break;
        case Click::Button3:
            play.Button3Click();
            break;
        case Click::N1:
            play.N1Click();
            break;
        }
    } catch (const std::runtime_error &) {
        // A picture that fails to load arrives as a runtime_error and is a result that rows may
        // expect. A logic_error is a different branch of the standard exceptions and fails the row
        // below.
        threw = true;
    } catch (const std::logic_error &error) {
        // A wrong script fails its own row; escaping would stop the rows after it.
        FAIL_CHECK(error.what());
    }
    // Leftover draws mean that the handler drew fewer times than the row says, which the
    // transcript alone might not make obvious.
    if (!window.draws.empty())
        FAIL_CHECK("scripted draws left over");

    return {window.transcript, play.PlayState,   play.TalkCount,
            play.TouchCount,   play.SimmerCount, threw};
}

// The picture goes from 24 to 16, back to 24 and ends at 32. The first three moves are each
// repainted and followed by a pause of 40, 120 in all, while the last has neither.
const Transcript Shake = {"MovePicture 24", "RepaintPicture", "Pause 40",       "MovePicture 16",
                          "RepaintPicture", "Pause 40",       "MovePicture 24", "RepaintPicture",
                          "Pause 40",       "MovePicture 32"};

// What the 30th touch adds after its shake. The notice comes last, once the picture, the line and
// the buttons are already in place.
const Transcript Alarm = {"LoadPicture files/potemu04.bmp",
                          "ShowLine ！",
                          "HideButton Button1",
                          "HideButton Button2",
                          "SetButtonCaption Button3 あっ…",
                          "ShowButton Button3",
                          "ShowNotice たいへん！"};

// Play issues these three calls on each farewell, even for buttons that are hidden or shown
// already, so the rows expect them regardless of the starting state.
const Transcript ToFarewell = {"HideButton Button1", "HideButton Button2", "ShowButton Button3"};

// Expected operations of a talk. The picture number is the first draw plus one, so a draw of 2
// loads potemu03, and the line is chosen after the load.
Transcript talk(int picture, const std::string &line, int lineDraw)
{
    return {"RandomBelow 3", "LoadPicture files/potemu0" + std::to_string(picture) + ".bmp",
            "RandomBelow 10", "ShowLine " + line, "(draw " + std::to_string(lineDraw) + ")"};
}

// talk() keeps the draw for the row's readability; the transcript itself doesn't have it.
Transcript withoutNotes(Transcript transcript)
{
    // A note is recognised by its opening parenthesis. That works because the operations in these
    // transcripts start with their name.
    std::erase_if(transcript, [](const std::string &line) { return line.starts_with('('); });
    return transcript;
}

// The search resumes one position after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int occurrences(std::string_view text, std::string_view part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct CallRow {
    std::string name;
    int greeting;
    int introduction;
    std::string line;
};

std::vector<CallRow> callRows()
{
    const std::vector<std::string> greetings = {"やあ", "こんにちは", "はいは～い♪"};
    const std::vector<std::string> introductions = {"ぽてむぱせみさんだよ", "ぱせみお姉さんだぞ",
                                                    "ぽてむぱせみです"};
    std::vector<CallRow> rows;
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 3; ++i) {
            // The name is made of both draws, so the nine rows get nine different subcase names.
            rows.push_back({std::to_string(g) + "-" + std::to_string(i), g, i,
                            greetings[g] + "\u3000" + introductions[i]});
        }
    }
    return rows;
}

// One click with its script and everything expected of it. `fails` says whether the handler is to
// end by throwing, in which case transcript and end state describe how far it got.
struct HandlerRow {
    std::string name;
    Start start;
    Click click;
    Draws draws;
    Pictures missing;
    Transcript transcript;
    Start end;
    bool fails;
};

std::vector<HandlerRow> handlerRows()
{
    std::vector<HandlerRow> rows;
    const Pictures none;
    const Draws noDraws;
    // Strips the notes in one place, so that rows can use talk() freely. `fails` defaults to false
    // and is given just for the rows with a missing picture.
    auto row = [&](const std::string &name, Start start, Click click, Draws draws, Pictures missing,
                   Transcript transcript, Start end, bool fails = false) {
        rows.push_back({name, start, click, std::move(draws), std::move(missing),
                        withoutNotes(std::move(transcript)), end, fails});
    };
    const Transcript bye = {"ShowLine またね", "SetButtonCaption Button3 またね"};

    // Leaving, in every state.
    row("N1 0", {psWaiting}, Click::N1, noDraws, none, {"CloseWindow"}, {psWaiting});
    // The number in the name is the state's value. From these four states, leaving shows the
    // goodbye as both line and button caption.
    for (PlayStateValue state : {psMeeting, psAlarm, psAftermath, psBoilOffered})
        row("N1 " + std::to_string(state), {state}, Click::N1, noDraws, none, bye + ToFarewell,
            {psFarewell});
    // In silence the line is left alone and the button gets dots in place of the goodbye.
    row("N1 4", {psSilent}, Click::N1, noDraws, none,
        Transcript{"SetButtonCaption Button3 ・・・・・・"} + ToFarewell, {psFarewell});
    for (PlayStateValue state : {psBoiling, psCooked})
        row("N1 " + std::to_string(state), {state}, Click::N1, noDraws, none,
            Transcript{"ShowLine ほ、放置プレイ…", "SetButtonCaption Button3 またね"} + ToFarewell,
            {psFarewell});
    // Leaving after the meal sets another caption and no line, so the blank line of the eating
    // scene stays.
    row("N1 8", {psEaten}, Click::N1, noDraws, none,
        Transcript{"SetButtonCaption Button3 みんなぽてむをたべよう！"} + ToFarewell, {psFarewell});
    // A second farewell changes neither line nor caption and repeats just the button calls.
    row("N1 9", {psFarewell}, Click::N1, noDraws, none, ToFarewell, {psFarewell});

    // The call button after the call.
    row("Button3 2", {psAlarm, 0, 30}, Click::Button3, noDraws, none,
        {"ShowLine ・・・・・・", "LoadPicture files/potemu05.bmp",
         "SetButtonCaption Button3 ぽてむが…"},
        {psAftermath, 0, 30});
    row("Button3 3", {psAftermath, 0, 30}, Click::Button3, noDraws, none,
        {"LoadPicture files/potemu06.bmp", "ShowButton Button1", "ShowButton Button2",
         "HideButton Button3"},
        {psSilent, 0, 30});
    row("Button3 9", {psFarewell}, Click::Button3, noDraws, none, {"CloseWindow"}, {psFarewell});
    // In these states the call button does nothing at all: no operation, no draw and no change of
    // state.
    for (PlayStateValue state : {psMeeting, psSilent, psBoilOffered, psBoiling, psCooked, psEaten})
        row("Button3 " + std::to_string(state), {state}, Click::Button3, noDraws, none, {},
            {state});

    // A failing load ends the call button's branch where it stands.
    row("call, picture 01 missing", {psWaiting}, Click::Button3, {2, 1}, {"files/potemu01.bmp"},
        {"RandomBelow 3", "RandomBelow 3", "ShowLine はいは～い♪　ぱせみお姉さんだぞ",
         "LoadPicture files/potemu01.bmp failed"},
        {psWaiting}, true);
    // The line comes before the load and is therefore shown, while caption and state come after it
    // and stay. The button still belongs to the alarm and can be pressed again.
    row("alarm step, picture 05 missing", {psAlarm, 0, 30}, Click::Button3, noDraws,
        {"files/potemu05.bmp"}, {"ShowLine ・・・・・・", "LoadPicture files/potemu05.bmp failed"},
        {psAlarm, 0, 30}, true);
    // Here the load is the first step, so a failure leaves the window and the state untouched.
    row("aftermath, picture 06 missing", {psAftermath, 0, 30}, Click::Button3, noDraws,
        {"files/potemu06.bmp"}, {"LoadPicture files/potemu06.bmp failed"}, {psAftermath, 0, 30},
        true);

    // Talking, in every state.
    for (PlayStateValue state : {psWaiting, psMeeting, psAlarm})
        row("talk in " + std::to_string(state), {state, 3}, Click::Button1, {2, 7}, none,
            talk(3, "明日は晴れるかしら", 7), {state, 4});
    // Talks go on counting after the offer, but the offer itself isn't repeated.
    row("talk in 5 goes on counting", {psBoilOffered, 20}, Click::Button1, {0, 0}, none,
        talk(1, "ぽてむすき？", 0), {psBoilOffered, 21});
    // The highest line draw, 9, picks the last of the ten lines. One talk short of 20, the caption
    // of Button2 stays as it is.
    row("talk 19", {psMeeting, 18}, Click::Button1, {1, 9}, none,
        talk(2, "今日の晩ごはんなににしようかしら…", 9), {psMeeting, 19});
    // The count goes from 19 to 20. The talk runs in full first, and then Button2 gets its new
    // caption as the state changes.
    row("talk 20 offers boiling", {psMeeting, 19}, Click::Button1, {1, 1}, none,
        talk(2, "困ったことがあったらお姉さんが相談に乗るよ", 1) +
            Transcript{"SetButtonCaption Button2 煮る"},
        {psBoilOffered, 20});
    // A meeting that already stands at 20 talks goes to 21 without an offer, so it is reaching 20
    // exactly that counts, not being at or above it.
    row("talk 21", {psMeeting, 20}, Click::Button1, {0, 4}, none,
        talk(1, "らんぼうしちゃいやよ", 4), {psMeeting, 21});
    // While boiling there are four lines and no new picture, hence a single draw below 4. The talk
    // counter stays at 20.
    for (int draw = 0; draw < 4; ++draw) {
        const std::vector<std::string> lines = {"も、もっと煮てちょうだい…", "熱いわ…もっとよ…",
                                                "フフ…", "ウフフフフフ"};
        row("talk while boiling, draw " + std::to_string(draw), {psBoiling, 20}, Click::Button1,
            {draw}, none, {"RandomBelow 4", "ShowLine " + lines[draw]}, {psBoiling, 20});
    }
    row("talk when cooked", {psCooked, 20}, Click::Button1, noDraws, none,
        {"ShowLine フフ……ウフフフフフ！！"}, {psCooked, 20});
    // Talking is ignored in these states. The counters start at 5 and 30 so that a stray increase
    // or reset would show.
    for (PlayStateValue state : {psAftermath, psSilent, psEaten, psFarewell})
        row("talk in " + std::to_string(state), {state, 5, 30}, Click::Button1, noDraws, none, {},
            {state, 5, 30});
    // The load fails before the line is drawn and before the talk is counted, so one scripted draw
    // is enough. The count stays at 19, and the next talk can still be the 20th.
    row("talk, picture missing", {psMeeting, 19}, Click::Button1, {2}, {"files/potemu03.bmp"},
        {"RandomBelow 3", "LoadPicture files/potemu03.bmp failed"}, {psMeeting, 19}, true);

    // Touching: the reaction draw, the shake and the alarm threshold.
    const std::vector<std::string> reactions = {"やぅ…", "ちょっと…", "もぉっ…", "あっ…"};
    // A draw below 15 decides the reaction. Values 0 to 3 each show a line before the picture, and
    // the other eleven show none.
    for (int draw : {0, 1, 2, 3})
        row("touch, reaction " + std::to_string(draw), {psMeeting, 0, 5}, Click::Button2, {draw},
            none,
            Transcript{"RandomBelow 15", "ShowLine " + reactions[draw],
                       "LoadPicture files/potemu02.bmp"} +
                Shake,
            {psMeeting, 0, 6});
    // The lowest and the highest draw without a reaction. The picture and the shake follow all the
    // same.
    for (int draw : {4, 14})
        row("touch, no reaction " + std::to_string(draw), {psMeeting, 0, 5}, Click::Button2, {draw},
            none, Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake,
            {psMeeting, 0, 6});
    row("touch 29", {psMeeting, 2, 28}, Click::Button2, {9}, none,
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake, {psMeeting, 2, 29});
    // The count goes from 29 to 30 after the shake, so the touch is played in full before the
    // alarm begins.
    row("touch 30 brings the alarm", {psMeeting, 2, 29}, Click::Button2, {9}, none,
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake + Alarm,
        {psAlarm, 2, 30});
    // In silence a touch makes no draw, shows no line and loads no picture. Just the shake is
    // left, and at 31 the alarm doesn't return.
    row("touch 31 in silence", {psSilent, 2, 30}, Click::Button2, noDraws, none, Shake,
        {psSilent, 2, 31});
    // The threshold holds in silence as well. A count that reaches 30 there brings the alarm,
    // although the normal path enters silence with 30 touches behind it.
    row("touch 30 in silence", {psSilent, 2, 29}, Click::Button2, noDraws, none, Shake + Alarm,
        {psAlarm, 2, 30});
    for (PlayStateValue state : {psWaiting, psAlarm, psAftermath})
        row("touch in " + std::to_string(state), {state, 0, 3}, Click::Button2, noDraws, none,
            Shake, {state, 0, 4});
    // The reaction is on show already when the load fails, but the shake and the count come later,
    // so the touches stay at 7.
    row("touch, picture 02 missing", {psMeeting, 0, 7}, Click::Button2, {1}, {"files/potemu02.bmp"},
        {"RandomBelow 15", "ShowLine ちょっと…", "LoadPicture files/potemu02.bmp failed"},
        {psMeeting, 0, 7}, true);
    // The touch has been counted before the alarm picture is loaded. A failure therefore leaves 30
    // touches with the state still the meeting.
    row("alarm, picture 04 missing", {psMeeting, 0, 29}, Click::Button2, {5},
        {"files/potemu04.bmp"},
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake +
            Transcript{"LoadPicture files/potemu04.bmp failed"},
        {psMeeting, 0, 30}, true);

    // Boiling, stirring and eating.
    row("boiling starts", {psBoilOffered, 22, 4}, Click::Button2, noDraws, none,
        {"ShowLine ・・・・・・", "LoadPicture files/potemu07.bmp"}, {psBoiling, 22, 4});
    // The state changes after the load, so boiling is still on offer and the same click can try
    // again.
    row("boiling, picture 07 missing", {psBoilOffered, 22}, Click::Button2, noDraws,
        {"files/potemu07.bmp"}, {"ShowLine ・・・・・・", "LoadPicture files/potemu07.bmp failed"},
        {psBoilOffered, 22}, true);
    row("stir 19", {psBoiling, 20, 0, 18}, Click::Button2, noDraws, none, {"ShowLine ぐつぐつ"},
        {psBoiling, 20, 0, 19});
    // The stir is counted and its line shown before the cooked scene starts. The notice is the
    // last operation.
    row("stir 20 cooks her", {psBoiling, 20, 0, 19}, Click::Button2, noDraws, none,
        {"ShowLine ぐつぐつ", "LoadPicture files/potemu08.bmp", "SetButtonCaption Button2 たべる",
         "ShowNotice たべごろだね"},
        {psCooked, 20, 0, 20});
    // The count has already risen to 20 when the load fails, while the state stays at boiling.
    row("stir 20, picture 08 missing", {psBoiling, 20, 0, 19}, Click::Button2, noDraws,
        {"files/potemu08.bmp"}, {"ShowLine ぐつぐつ", "LoadPicture files/potemu08.bmp failed"},
        {psBoiling, 20, 0, 20}, true);
    // Starting from 20, this stir makes 21 and just shows its line, because the cooked scene
    // belongs to a count of exactly 20.
    row("stir 21 after a failed 20th", {psBoiling, 20, 0, 20}, Click::Button2, noDraws, none,
        {"ShowLine ぐつぐつ"}, {psBoiling, 20, 0, 21});
    // The line is a single full-width space, which blanks the text while still being a line of its
    // own.
    const Transcript eatingStarts = {"ShowLine 　", "LoadPicture files/potemu09.bmp"};
    row("eating", {psCooked, 20, 0, 20}, Click::Button2, noDraws, none,
        eatingStarts + Transcript{"ShowNotice ごちそうさま", "LoadPicture files/potemu10.bmp",
                                  "HideButton Button1", "HideButton Button2"},
        {psEaten, 20, 0, 20});
    row("eating, picture 09 missing", {psCooked, 20, 0, 20}, Click::Button2, noDraws,
        {"files/potemu09.bmp"}, {"ShowLine 　", "LoadPicture files/potemu09.bmp failed"},
        {psCooked, 20, 0, 20}, true);
    // The notice stands between the two pictures, so it has been shown when the second load fails.
    // The buttons stay visible and the state stays cooked.
    row("eating, picture 10 missing", {psCooked, 20, 0, 20}, Click::Button2, noDraws,
        {"files/potemu10.bmp"},
        eatingStarts +
            Transcript{"ShowNotice ごちそうさま", "LoadPicture files/potemu10.bmp failed"},
        {psCooked, 20, 0, 20}, true);
    // Nonzero counters show that Button2 leaves everything alone in these states, instead of
    // counting on as a touch or a stir.
    for (PlayStateValue state : {psEaten, psFarewell})
        row("Button2 in " + std::to_string(state), {state, 20, 3, 20}, Click::Button2, noDraws,
            none, {}, {state, 20, 3, 20});
    return rows;
}

// What each state shows once entered: the buttons with their captions (empty when hidden),
// the line, and the picture.
struct Shows {
    const char *button1;
    const char *button2;
    const char *button3;
    std::string line;
    std::string picture;
};

// Compares what is visible in the window, not how it got there. This complements the transcripts,
// which check the single operations.
void checkShows(const FakeWindow &window, const Shows &shows)
{
    const char *expected[] = {shows.button1, shows.button2, shows.button3};
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        const FakeWindow::ShownButton &button = window.buttons[i];
        // A hidden button counts as an empty caption whatever text it still carries, so
        // expectations needn't know captions that nobody can see.
        CHECK((button.shown ? button.caption : std::string()) == expected[i]);
    }
    CHECK(window.line == shows.line);
    CHECK(window.picture == shows.picture);
}

} // namespace

// A macro, so that a failure names the line of the state it checked.
#define CHECK_SHOWS(window, ...)                                                                   \
    do {                                                                                           \
        INFO("shown at line " << __LINE__);                                                        \
        checkShows(window, __VA_ARGS__);                                                           \
    } while (false)

// The nine joins, each with exactly one full-width space, and the call's order of operations.
TEST_CASE("call")
{
    // The range-based for keeps the returned vector alive for the whole loop, so `row` stays valid
    // inside the subcase.
    for (const CallRow &row : callRows()) {
        // doctest runs the test case again for each subcase and tells those on one line apart by
        // name. Two rows sharing a name would not both run.
        SUBCASE(row.name.c_str())
        {
            const Outcome outcome = run({}, Click::Button3, {row.greeting, row.introduction});
            // The line the story shows, whatever the row expects of it.
            // Not std::ranges: the web build's library has no ranges algorithms yet.
            const auto shown =
                std::find_if(outcome.transcript.begin(), outcome.transcript.end(),
                             [](const auto &step) { return step.starts_with("ShowLine "); });
            // Guards the dereference below in case no line was shown at all.
            REQUIRE(shown != outcome.transcript.end());
            CHECK(occurrences(*shown, "\u3000") == 1);
            // Both draws come first, then the line and the picture. The buttons are given their
            // captions before they are shown, and the call button goes last.
            CHECK(outcome.transcript ==
                  Transcript{"RandomBelow 3", "RandomBelow 3", "ShowLine " + row.line,
                             "LoadPicture files/potemu01.bmp",
                             "SetButtonCaption Button1 おはなしする", "ShowButton Button1",
                             "SetButtonCaption Button2 さわる", "ShowButton Button2",
                             "HideButton Button3"});
            CHECK(outcome.state == psMeeting);
        }
    }
}

// One click from a given state: its exact operations, and the state and counters after it.
TEST_CASE("handlers")
{
    for (const HandlerRow &row : handlerRows()) {
        SUBCASE(row.name.c_str())
        {
            // Each row gets its own window and story, so rows don't depend on their order.
            const Outcome outcome = run(row.start, row.click, row.draws, row.missing);
            CHECK(outcome.transcript == row.transcript);
            CHECK(outcome.threw == row.fails);
            CHECK(outcome.state == row.end.state);
            CHECK(outcome.talks == row.end.talks);
            CHECK(outcome.touches == row.end.touches);
            CHECK(outcome.stirs == row.end.stirs);
        }
    }
}

TEST_CASE("story to the eaten end")
{
    FakeWindow window;
    Play play(window);
    // Checked before any click: the fresh window already has the start line, the call button and
    // no picture.
    CHECK_SHOWS(window, {"", "", "ぽてむぱせみさんを呼ぶ", "「ぽてむぱせみさんと遊ぼう」", ""});

    window.draws = {0, 0};
    play.Button3Click();
    REQUIRE(play.PlayState == psMeeting);
    CHECK_SHOWS(window,
                {"おはなしする", "さわる", "", "やあ　ぽてむぱせみさんだよ", "files/potemu01.bmp"});

    for (int talk = 1; talk <= 20; ++talk) {
        CAPTURE(talk);
        // The remainders keep the draws in range, below 3 and below 10, and vary them. Talk 20
        // draws 2 and 0, which gives potemu03 and the first line checked after the loop.
        window.draws = {talk % 3, talk % 10};
        play.Button1Click();
        REQUIRE(play.PlayState == (talk < 20 ? psMeeting : psBoilOffered));
    }
    CHECK_SHOWS(window, {"おはなしする", "煮る", "", "ぽてむすき？", "files/potemu03.bmp"});

    // This click starts the boiling and isn't a stir itself, so the loop below still needs 20
    // clicks to cook her.
    play.Button2Click();
    REQUIRE(play.PlayState == psBoiling);
    CHECK_SHOWS(window, {"おはなしする", "煮る", "", "・・・・・・", "files/potemu07.bmp"});

    for (int stir = 1; stir <= 20; ++stir) {
        CAPTURE(stir);
        play.Button2Click();
        REQUIRE(play.PlayState == (stir < 20 ? psBoiling : psCooked));
    }
    CHECK_SHOWS(window, {"おはなしする", "たべる", "", "ぐつぐつ", "files/potemu08.bmp"});

    play.Button2Click();
    REQUIRE(play.PlayState == psEaten);
    CHECK_SHOWS(window, {"", "", "", "　", "files/potemu10.bmp"});

    play.N1Click();
    REQUIRE(play.PlayState == psFarewell);
    // The farewell keeps the blank line and the last picture of the meal, and brings back the call
    // button with a new caption.
    CHECK_SHOWS(window, {"", "", "みんなぽてむをたべよう！", "　", "files/potemu10.bmp"});

    play.Button3Click();
    CHECK(window.closed);
    // Button2 started the boiling, stirred and ate on this path, and none of those clicks counts
    // as a touch.
    CHECK(play.TouchCount == 0);
}

TEST_CASE("story to the silent end")
{
    FakeWindow window;
    Play play(window);
    window.draws = {1, 2};
    play.Button3Click();

    for (int touch = 1; touch <= 30; ++touch) {
        CAPTURE(touch);
        // Draw 3 gives a reaction on the first 29 touches, and 14 gives none on the last. One draw
        // per touch is scripted, as a touch in the meeting takes one.
        window.draws = {touch == 30 ? 14 : 3};
        play.Button2Click();
        REQUIRE(play.PlayState == (touch < 30 ? psMeeting : psAlarm));
    }
    CHECK_SHOWS(window, {"", "", "あっ…", "！", "files/potemu04.bmp"});
    // The alarm's notice must be the very last thing the 30th touch does, after the buttons have
    // changed.
    CHECK(window.transcript.back() == "ShowNotice たいへん！");

    play.Button3Click();
    REQUIRE(play.PlayState == psAftermath);
    CHECK_SHOWS(window, {"", "", "ぽてむが…", "・・・・・・", "files/potemu05.bmp"});

    play.Button3Click();
    REQUIRE(play.PlayState == psSilent);
    CHECK_SHOWS(window, {"おはなしする", "さわる", "", "・・・・・・", "files/potemu06.bmp"});

    // No draws are scripted for these two clicks, since in silence neither needs one. The talk
    // does nothing, and the touch just shakes the picture and counts to 31.
    play.Button1Click();
    play.Button2Click();
    CHECK(play.TouchCount == 31);
    REQUIRE(play.PlayState == psSilent);
    CHECK_SHOWS(window, {"おはなしする", "さわる", "", "・・・・・・", "files/potemu06.bmp"});

    play.N1Click();
    CHECK_SHOWS(window, {"", "", "・・・・・・", "・・・・・・", "files/potemu06.bmp"});
    // The one talk on this path fell in the silence, where it isn't counted.
    CHECK(play.TalkCount == 0);
}

// Where a notice falls against the change of state: the alarm's opens in the alarm already,
// the cooked and eaten ones in the state before.
TEST_CASE("each notice opens in the state that the story has reached by then")
{
    struct Row {
        Start start;
        Click click;
        std::string notice;
        PlayStateValue state;
    };
    const Row rows[] = {
        {{psMeeting, 0, 29, 0}, Click::Button2, "たいへん！", psAlarm},
        {{psBoiling, 20, 0, 19}, Click::Button2, "たべごろだね", psBoiling},
        {{psCooked, 20, 0, 20}, Click::Button2, "ごちそうさま", psCooked},
    };
    for (const Row &row : rows) {
        CAPTURE(row.notice);
        FakeWindow window;
        // Of the three rows, just the touch in the meeting takes a draw. Stirring and eating take
        // none, so their script stays empty.
        if (row.start.state == psMeeting)
            window.draws = {14};
        Play play(window);
        // Gives the fake window access to the story, so that it can note the state at the moment a
        // notice opens. After the click it would be too late, as the state has moved on in two of
        // the rows.
        window.play = &play;
        play.PlayState = row.start.state;
        play.TalkCount = row.start.talks;
        play.TouchCount = row.start.touches;
        play.SimmerCount = row.start.stirs;
        play.Button2Click();
        // Exactly one notice per click is expected, and the check also protects the indexing
        // below.
        REQUIRE(window.noticeStates.size() == 1);
        CHECK(window.noticeStates[0].first == row.notice);
        CHECK(window.noticeStates[0].second == row.state);
    }
}
