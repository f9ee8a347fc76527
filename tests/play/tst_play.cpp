// The story against a recording window: each click's exact operations, draws, state and
// counters, and both paths through the story to their ends.
#include "FakeWindow.h"
#include "Play.h"

#include <QtTest>

namespace {

using Transcript = QStringList;

enum class Click { Button1, Button2, Button3, N1 };

struct Start {
    PlayStateValue state = psWaiting;
    int talks = 0;
    int touches = 0;
    int stirs = 0;
};

struct Outcome {
    Transcript transcript;
    PlayStateValue state;
    int talks, touches, stirs;
    bool threw;
};

Outcome run(const Start &start, Click click, std::deque<int> draws = {},
            std::set<std::string> missing = {})
{
    FakeWindow window;
    window.draws = std::move(draws);
    window.missingPictures = std::move(missing);
    Play play(window);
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
        threw = true;
    }
    if (!window.draws.empty())
        qFatal("scripted draws left over");

    Transcript transcript;
    for (const std::string &line : window.transcript)
        transcript << QString::fromStdString(line);
    return {transcript, play.PlayState, play.TalkCount, play.TouchCount, play.SimmerCount, threw};
}

const Transcript Shake = {"MovePicture 24", "RepaintPicture", "Pause 40",       "MovePicture 16",
                          "RepaintPicture", "Pause 40",       "MovePicture 24", "RepaintPicture",
                          "Pause 40",       "MovePicture 32"};

const Transcript Alarm = {"LoadPicture files/potemu04.bmp",
                          "ShowLine ！",
                          "HideButton Button1",
                          "HideButton Button2",
                          "SetButtonCaption Button3 あっ…",
                          "ShowButton Button3",
                          "ShowNotice たいへん！"};

const Transcript ToFarewell = {"HideButton Button1", "HideButton Button2", "ShowButton Button3"};

Transcript talk(int picture, const QString &line, int lineDraw)
{
    return {"RandomBelow 3", QStringLiteral("LoadPicture files/potemu0%1.bmp").arg(picture),
            "RandomBelow 10", QStringLiteral("ShowLine ") + line,
            QStringLiteral("(draw %1)").arg(lineDraw)};
}

// talk() keeps the draw for the row's readability; the transcript itself doesn't have it.
Transcript withoutNotes(Transcript transcript)
{
    transcript.removeIf([](const QString &line) { return line.startsWith('('); });
    return transcript;
}

} // namespace

Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Click)

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void call_data();
    void call();
    void handlers_data();
    void handlers();
    void storyToTheEatenEnd();
    void storyToTheSilentEnd();
};

void PlayTest::call_data()
{
    QTest::addColumn<int>("greeting");
    QTest::addColumn<int>("introduction");
    QTest::addColumn<QString>("line");

    const QStringList greetings = {"やあ", "こんにちは", "はいは～い♪"};
    const QStringList introductions = {"ぽてむぱせみさんだよ", "ぱせみお姉さんだぞ",
                                       "ぽてむぱせみです"};
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%d-%d", g, i)
                << g << i << greetings[g] + QStringLiteral("\u3000") + introductions[i];
        }
    }
}

// The nine joins, each with exactly one full-width space, and the call's order of operations.
void PlayTest::call()
{
    QFETCH(int, greeting);
    QFETCH(int, introduction);
    QFETCH(QString, line);

    const Outcome outcome = run({}, Click::Button3, {greeting, introduction});
    QCOMPARE(line.count(QChar(0x3000)), 1);
    QCOMPARE(outcome.transcript,
             (Transcript{"RandomBelow 3", "RandomBelow 3", "ShowLine " + line,
                         "LoadPicture files/potemu01.bmp", "SetButtonCaption Button1 おはなしする",
                         "ShowButton Button1", "SetButtonCaption Button2 さわる",
                         "ShowButton Button2", "HideButton Button3"}));
    QCOMPARE(outcome.state, psMeeting);
}

void PlayTest::handlers_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Click>("click");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<Transcript>("transcript");
    QTest::addColumn<Start>("end");
    QTest::addColumn<bool>("fails");

    const QStringList none;
    const QList<int> noDraws;
    auto row = [&](const char *name, Start start, Click click, QList<int> draws,
                   QStringList missing, Transcript transcript, Start end, bool fails = false) {
        QTest::newRow(name) << start << click << draws << missing << withoutNotes(transcript) << end
                            << fails;
    };
    const Transcript bye = {"ShowLine またね", "SetButtonCaption Button3 またね"};

    // Leaving, in every state.
    row("N1 0", {psWaiting}, Click::N1, noDraws, none, {"CloseWindow"}, {psWaiting});
    for (PlayStateValue state : {psMeeting, psAlarm, psAftermath, psBoilOffered})
        row(qPrintable(QStringLiteral("N1 %1").arg(state)), {state}, Click::N1, noDraws, none,
            bye + ToFarewell, {psFarewell});
    row("N1 4", {psSilent}, Click::N1, noDraws, none,
        Transcript{"SetButtonCaption Button3 ・・・・・・"} + ToFarewell, {psFarewell});
    for (PlayStateValue state : {psBoiling, psCooked})
        row(qPrintable(QStringLiteral("N1 %1").arg(state)), {state}, Click::N1, noDraws, none,
            Transcript{"ShowLine ほ、放置プレイ…", "SetButtonCaption Button3 またね"} + ToFarewell,
            {psFarewell});
    row("N1 8", {psEaten}, Click::N1, noDraws, none,
        Transcript{"SetButtonCaption Button3 みんなぽてむをたべよう！"} + ToFarewell, {psFarewell});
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
    for (PlayStateValue state : {psMeeting, psSilent, psBoilOffered, psBoiling, psCooked, psEaten})
        row(qPrintable(QStringLiteral("Button3 %1").arg(state)), {state}, Click::Button3, noDraws,
            none, {}, {state});

    // A failing load ends the call button's branch where it stands.
    row("call, picture 01 missing", {psWaiting}, Click::Button3, {2, 1}, {"files/potemu01.bmp"},
        {"RandomBelow 3", "RandomBelow 3", "ShowLine はいは～い♪　ぱせみお姉さんだぞ",
         "LoadPicture files/potemu01.bmp failed"},
        {psWaiting}, true);
    row("alarm step, picture 05 missing", {psAlarm, 0, 30}, Click::Button3, noDraws,
        {"files/potemu05.bmp"}, {"ShowLine ・・・・・・", "LoadPicture files/potemu05.bmp failed"},
        {psAlarm, 0, 30}, true);
    row("aftermath, picture 06 missing", {psAftermath, 0, 30}, Click::Button3, noDraws,
        {"files/potemu06.bmp"}, {"LoadPicture files/potemu06.bmp failed"}, {psAftermath, 0, 30},
        true);

    // Talking, in every state.
    for (PlayStateValue state : {psWaiting, psMeeting, psAlarm})
        row(qPrintable(QStringLiteral("talk in %1").arg(state)), {state, 3}, Click::Button1, {2, 7},
            none, talk(3, "明日は晴れるかしら", 7), {state, 4});
    row("talk in 5 goes on counting", {psBoilOffered, 20}, Click::Button1, {0, 0}, none,
        talk(1, "ぽてむすき？", 0), {psBoilOffered, 21});
    row("talk 19", {psMeeting, 18}, Click::Button1, {1, 9}, none,
        talk(2, "今日の晩ごはんなににしようかしら…", 9), {psMeeting, 19});
    row("talk 20 offers boiling", {psMeeting, 19}, Click::Button1, {1, 1}, none,
        talk(2, "困ったことがあったらお姉さんが相談に乗るよ", 1) +
            Transcript{"SetButtonCaption Button2 煮る"},
        {psBoilOffered, 20});
    row("talk 21", {psMeeting, 20}, Click::Button1, {0, 4}, none,
        talk(1, "らんぼうしちゃいやよ", 4), {psMeeting, 21});
    for (int draw = 0; draw < 4; ++draw) {
        const QStringList lines = {"も、もっと煮てちょうだい…", "熱いわ…もっとよ…", "フフ…",
                                   "ウフフフフフ"};
        row(qPrintable(QStringLiteral("talk while boiling, draw %1").arg(draw)), {psBoiling, 20},
            Click::Button1, {draw}, none, {"RandomBelow 4", "ShowLine " + lines[draw]},
            {psBoiling, 20});
    }
    row("talk when cooked", {psCooked, 20}, Click::Button1, noDraws, none,
        {"ShowLine フフ……ウフフフフフ！！"}, {psCooked, 20});
    for (PlayStateValue state : {psAftermath, psSilent, psEaten, psFarewell})
        row(qPrintable(QStringLiteral("talk in %1").arg(state)), {state, 5, 30}, Click::Button1,
            noDraws, none, {}, {state, 5, 30});
    row("talk, picture missing", {psMeeting, 19}, Click::Button1, {2}, {"files/potemu03.bmp"},
        {"RandomBelow 3", "LoadPicture files/potemu03.bmp failed"}, {psMeeting, 19}, true);

    // Touching: the reaction draw, the shake and the alarm threshold.
    const QStringList reactions = {"やぅ…", "ちょっと…", "もぉっ…", "あっ…"};
    for (int draw : {0, 1, 2, 3})
        row(qPrintable(QStringLiteral("touch, reaction %1").arg(draw)), {psMeeting, 0, 5},
            Click::Button2, {draw}, none,
            Transcript{"RandomBelow 15", "ShowLine " + reactions[draw],
                       "LoadPicture files/potemu02.bmp"} +
                Shake,
            {psMeeting, 0, 6});
    for (int draw : {4, 14})
        row(qPrintable(QStringLiteral("touch, no reaction %1").arg(draw)), {psMeeting, 0, 5},
            Click::Button2, {draw}, none,
            Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake,
            {psMeeting, 0, 6});
    row("touch 29", {psMeeting, 2, 28}, Click::Button2, {9}, none,
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake, {psMeeting, 2, 29});
    row("touch 30 brings the alarm", {psMeeting, 2, 29}, Click::Button2, {9}, none,
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake + Alarm,
        {psAlarm, 2, 30});
    row("touch 31 in silence", {psSilent, 2, 30}, Click::Button2, noDraws, none, Shake,
        {psSilent, 2, 31});
    row("touch 30 in silence", {psSilent, 2, 29}, Click::Button2, noDraws, none, Shake + Alarm,
        {psAlarm, 2, 30});
    for (PlayStateValue state : {psWaiting, psAlarm, psAftermath})
        row(qPrintable(QStringLiteral("touch in %1").arg(state)), {state, 0, 3}, Click::Button2,
            noDraws, none, Shake, {state, 0, 4});
    row("touch, picture 02 missing", {psMeeting, 0, 7}, Click::Button2, {1}, {"files/potemu02.bmp"},
        {"RandomBelow 15", "ShowLine ちょっと…", "LoadPicture files/potemu02.bmp failed"},
        {psMeeting, 0, 7}, true);
    row("alarm, picture 04 missing", {psMeeting, 0, 29}, Click::Button2, {5},
        {"files/potemu04.bmp"},
        Transcript{"RandomBelow 15", "LoadPicture files/potemu02.bmp"} + Shake +
            Transcript{"LoadPicture files/potemu04.bmp failed"},
        {psMeeting, 0, 30}, true);

    // Boiling, stirring and eating.
    row("boiling starts", {psBoilOffered, 22, 4}, Click::Button2, noDraws, none,
        {"ShowLine ・・・・・・", "LoadPicture files/potemu07.bmp"}, {psBoiling, 22, 4});
    row("boiling, picture 07 missing", {psBoilOffered, 22}, Click::Button2, noDraws,
        {"files/potemu07.bmp"}, {"ShowLine ・・・・・・", "LoadPicture files/potemu07.bmp failed"},
        {psBoilOffered, 22}, true);
    row("stir 19", {psBoiling, 20, 0, 18}, Click::Button2, noDraws, none, {"ShowLine ぐつぐつ"},
        {psBoiling, 20, 0, 19});
    row("stir 20 cooks her", {psBoiling, 20, 0, 19}, Click::Button2, noDraws, none,
        {"ShowLine ぐつぐつ", "LoadPicture files/potemu08.bmp", "SetButtonCaption Button2 たべる",
         "ShowNotice たべごろだね"},
        {psCooked, 20, 0, 20});
    row("stir 20, picture 08 missing", {psBoiling, 20, 0, 19}, Click::Button2, noDraws,
        {"files/potemu08.bmp"}, {"ShowLine ぐつぐつ", "LoadPicture files/potemu08.bmp failed"},
        {psBoiling, 20, 0, 20}, true);
    row("stir 21 after a failed 20th", {psBoiling, 20, 0, 20}, Click::Button2, noDraws, none,
        {"ShowLine ぐつぐつ"}, {psBoiling, 20, 0, 21});
    const Transcript eatingStarts = {"ShowLine 　", "LoadPicture files/potemu09.bmp"};
    row("eating", {psCooked, 20, 0, 20}, Click::Button2, noDraws, none,
        eatingStarts + Transcript{"ShowNotice ごちそうさま", "LoadPicture files/potemu10.bmp",
                                  "HideButton Button1", "HideButton Button2"},
        {psEaten, 20, 0, 20});
    row("eating, picture 09 missing", {psCooked, 20, 0, 20}, Click::Button2, noDraws,
        {"files/potemu09.bmp"}, {"ShowLine 　", "LoadPicture files/potemu09.bmp failed"},
        {psCooked, 20, 0, 20}, true);
    row("eating, picture 10 missing", {psCooked, 20, 0, 20}, Click::Button2, noDraws,
        {"files/potemu10.bmp"},
        eatingStarts +
            Transcript{"ShowNotice ごちそうさま", "LoadPicture files/potemu10.bmp failed"},
        {psCooked, 20, 0, 20}, true);
    for (PlayStateValue state : {psEaten, psFarewell})
        row(qPrintable(QStringLiteral("Button2 in %1").arg(state)), {state, 20, 3, 20},
            Click::Button2, noDraws, none, {}, {state, 20, 3, 20});
}

// One click from a given state: its exact operations, and the state and counters after it.
void PlayTest::handlers()
{
    QFETCH(Start, start);
    QFETCH(Click, click);
    QFETCH(QList<int>, draws);
    QFETCH(QStringList, missing);
    QFETCH(Transcript, transcript);
    QFETCH(Start, end);
    QFETCH(bool, fails);

    std::set<std::string> missingPictures;
    for (const QString &name : missing)
        missingPictures.insert(name.toStdString());
    const Outcome outcome = run(start, click, {draws.begin(), draws.end()}, missingPictures);

    QCOMPARE(outcome.transcript, transcript);
    QCOMPARE(outcome.threw, fails);
    QCOMPARE(outcome.state, end.state);
    QCOMPARE(outcome.talks, end.talks);
    QCOMPARE(outcome.touches, end.touches);
    QCOMPARE(outcome.stirs, end.stirs);
}

namespace {

// What each state shows once entered: the buttons with their captions (empty when hidden),
// the line, and the picture.
struct Shows {
    const char *button1;
    const char *button2;
    const char *button3;
    std::string line;
    std::string picture;
};

void checkShows(const FakeWindow &window, const Shows &shows)
{
    const char *expected[] = {shows.button1, shows.button2, shows.button3};
    for (int i = 0; i < 3; ++i) {
        const FakeWindow::ShownButton &button = window.buttons[i];
        QCOMPARE(QString::fromStdString(button.shown ? button.caption : std::string()),
                 QString::fromUtf8(expected[i]));
    }
    QCOMPARE(QString::fromStdString(window.line), QString::fromStdString(shows.line));
    QCOMPARE(QString::fromStdString(window.picture), QString::fromStdString(shows.picture));
}

} // namespace

void PlayTest::storyToTheEatenEnd()
{
    FakeWindow window;
    Play play(window);
    checkShows(window, {"", "", "ぽてむぱせみさんを呼ぶ", "「ぽてむぱせみさんと遊ぼう」", ""});

    window.draws = {0, 0};
    play.Button3Click();
    QCOMPARE(play.PlayState, psMeeting);
    checkShows(window,
               {"おはなしする", "さわる", "", "やあ　ぽてむぱせみさんだよ", "files/potemu01.bmp"});

    for (int talk = 1; talk <= 20; ++talk) {
        window.draws = {talk % 3, talk % 10};
        play.Button1Click();
        QCOMPARE(play.PlayState, talk < 20 ? psMeeting : psBoilOffered);
    }
    checkShows(window, {"おはなしする", "煮る", "", "ぽてむすき？", "files/potemu03.bmp"});

    play.Button2Click();
    QCOMPARE(play.PlayState, psBoiling);
    checkShows(window, {"おはなしする", "煮る", "", "・・・・・・", "files/potemu07.bmp"});

    for (int stir = 1; stir <= 20; ++stir) {
        play.Button2Click();
        QCOMPARE(play.PlayState, stir < 20 ? psBoiling : psCooked);
    }
    checkShows(window, {"おはなしする", "たべる", "", "ぐつぐつ", "files/potemu08.bmp"});

    play.Button2Click();
    QCOMPARE(play.PlayState, psEaten);
    checkShows(window, {"", "", "", "　", "files/potemu10.bmp"});

    play.N1Click();
    QCOMPARE(play.PlayState, psFarewell);
    checkShows(window, {"", "", "みんなぽてむをたべよう！", "　", "files/potemu10.bmp"});

    play.Button3Click();
    QVERIFY(window.closed);
    QCOMPARE(play.TouchCount, 0);
}

void PlayTest::storyToTheSilentEnd()
{
    FakeWindow window;
    Play play(window);
    window.draws = {1, 2};
    play.Button3Click();

    for (int touch = 1; touch <= 30; ++touch) {
        window.draws = {touch == 30 ? 14 : 3};
        play.Button2Click();
        QCOMPARE(play.PlayState, touch < 30 ? psMeeting : psAlarm);
    }
    checkShows(window, {"", "", "あっ…", "！", "files/potemu04.bmp"});
    QCOMPARE(window.transcript.back(), std::string("ShowNotice たいへん！"));

    play.Button3Click();
    QCOMPARE(play.PlayState, psAftermath);
    checkShows(window, {"", "", "ぽてむが…", "・・・・・・", "files/potemu05.bmp"});

    play.Button3Click();
    QCOMPARE(play.PlayState, psSilent);
    checkShows(window, {"おはなしする", "さわる", "", "・・・・・・", "files/potemu06.bmp"});

    play.Button1Click();
    play.Button2Click();
    QCOMPARE(play.TouchCount, 31);
    QCOMPARE(play.PlayState, psSilent);
    checkShows(window, {"おはなしする", "さわる", "", "・・・・・・", "files/potemu06.bmp"});

    play.N1Click();
    checkShows(window, {"", "", "・・・・・・", "・・・・・・", "files/potemu06.bmp"});
    QCOMPARE(play.TalkCount, 0);
}

QTEST_APPLESS_MAIN(PlayTest)
#include "tst_play.moc"
