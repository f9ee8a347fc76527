// The story, step by step. Each handler looks at PlayState to choose its steps (N1Click, and
// Button2Click through touch, look twice) and runs them in a fixed order; a failing
// LoadPicture ends them where they stand.
#include "Play.h"

#include "Scenes.h"

#include <array>
#include <string_view>

namespace {

// One full-width space: it parts the greeting from the introduction, and on its own it empties the
// line.
constexpr std::string_view kBlank = "　";
constexpr std::string_view kDots = "・・・・・・";
constexpr std::string_view kBye = "またね";
constexpr std::string_view kNeglected = "ほ、放置プレイ…";

constexpr std::array<std::string_view, 3> kGreetings = {"やあ", "こんにちは", "はいは～い♪"};
constexpr std::array<std::string_view, 3> kIntroductions = {
    "ぽてむぱせみさんだよ", "ぱせみお姉さんだぞ", "ぽてむぱせみです"};

constexpr std::array<Scene, 3> kTalkScenes = {Scene::Waving, Scene::Blushing, Scene::Winking};
constexpr std::array<std::string_view, 10> kTalkLines = {
    "ぽてむすき？",
    "困ったことがあったらお姉さんが相談に乗るよ",
    "ぽてむは残さず食べてね",
    "ぱせみお姉さんはコシヒカリなのよ",
    "らんぼうしちゃいやよ",
    "最近たのしいことあった？",
    "お姉さん最近彼氏にふられちゃった",
    "明日は晴れるかしら",
    "なにかお話したいことあったらいつでも聞くよ",
    "今日の晩ごはんなににしようかしら…",
};
constexpr std::array<std::string_view, 4> kBoilingLines = {
    "も、もっと煮てちょうだい…", "熱いわ…もっとよ…", "フフ…", "ウフフフフフ"};
constexpr std::string_view kCookedLine = "フフ……ウフフフフフ！！";

// Draws 4 to 14 select no reaction.
constexpr std::array<std::string_view, 4> kReactionLines = {"やぅ…", "ちょっと…", "もぉっ…",
                                                            "あっ…"};

// Left edges in the 96-dpi layout, where Image1 rests at 32: 8 to the left, 16, 8, then home. The
// last entry must stay equal to FormLayout::Image1.left, or the picture ends each touch out of
// place. Three pauses of 40 ms make 120 ms, besides the repaints.
constexpr std::array<int, 4> kShakeLefts = {24, 16, 24, 32};
constexpr int kShakePause = 40;

// The counters are compared with these by ==, after counting, so each event comes once, on exactly
// the 20th talk, 30th touch or 20th stir.
constexpr int kTalksToBoil = 20;
constexpr int kTouchesToAlarm = 30;
constexpr int kStirsToCook = 20;

std::string text(std::string_view view) { return std::string(view); }

// The draw indexes the table unchecked: RandomBelow must return 0 to size - 1, and the table must
// not be empty.
template <typename Table> auto pick(const Table &table, WindowOperations &window)
{
    return table[static_cast<std::size_t>(window.RandomBelow(static_cast<int>(table.size())))];
}

} // namespace

void Play::Button1Click()
{
    // The comparison goes by the order in which the states are declared, so moving one there
    // changes which presses count as talk.
    if (PlayState <= psAlarm || PlayState == psBoilOffered) {
        show(pick(kTalkScenes, m_window));
        m_window.ShowLine(text(pick(kTalkLines, m_window)));
        // Counted only after the picture and the line, so a talk whose picture fails to load
        // doesn't count.
        ++TalkCount;
        if (TalkCount == kTalksToBoil) {
            m_window.SetButtonCaption(Button::Button2, "煮る");
            PlayState = psBoilOffered;
        }
    } else if (PlayState == psBoiling) {
        m_window.ShowLine(text(pick(kBoilingLines, m_window)));
    } else if (PlayState == psCooked) {
        m_window.ShowLine(text(kCookedLine));
    }
}

void Play::Button2Click()
{
    // The later states must be declared after psSilent, or this test would catch them and their
    // branches would never run.
    if (PlayState <= psSilent) {
        touch();
    } else if (PlayState == psBoilOffered) {
        m_window.ShowLine(text(kDots));
        show(Scene::Bathing);
        PlayState = psBoiling;
    } else if (PlayState == psBoiling) {
        m_window.ShowLine("ぐつぐつ");
        ++SimmerCount;
        // The press that started the boiling isn't counted, so it takes 1 + 20 presses from the
        // offer to the cooked scene.
        if (SimmerCount == kStirsToCook) {
            show(Scene::Cooked);
            m_window.SetButtonCaption(Button::Button2, "たべる");
            m_window.ShowNotice("たべごろだね");
            PlayState = psCooked;
        }
    } else if (PlayState == psCooked) {
        m_window.ShowLine(text(kBlank));
        show(Scene::Chopsticks);
        // The box holds the handler until the player closes it, so the chopsticks stay up until
        // then and the empty bowl follows.
        m_window.ShowNotice("ごちそうさま");
        show(Scene::EmptyBowl);
        m_window.HideButton(Button::Button1);
        m_window.HideButton(Button::Button2);
        PlayState = psEaten;
    }
}

// Nothing remembers the scene on show: picking the same one again reads and decodes its file
// again.
void Play::show(Scene scene) { m_window.LoadPicture(sceneFile(scene)); }

// Only psMeeting brings a line or a new picture; in the other states that get here the touch just
// shakes the picture, but it counts all the same.
void Play::touch()
{
    if (PlayState == psMeeting) {
        // A draw of 2 shows "もぉっ…", while 9 leaves the old line standing; the blush comes either
        // way. RepaintPicture leaves the line alone, so new words appear after the shake.
        const int reaction = m_window.RandomBelow(15);
        if (reaction < static_cast<int>(kReactionLines.size()))
            m_window.ShowLine(text(kReactionLines[static_cast<std::size_t>(reaction)]));
        show(Scene::Blushing);
    }

    // The last move back home is painted by the window's ordinary painting.
    for (std::size_t i = 0; i < kShakeLefts.size(); ++i) {
        m_window.MovePicture(kShakeLefts[i]);
        if (i + 1 < kShakeLefts.size()) {
            m_window.RepaintPicture();
            m_window.Pause(kShakePause);
        }
    }

    ++TouchCount;
    if (TouchCount == kTouchesToAlarm) {
        show(Scene::Startled);
        m_window.ShowLine("！");
        // Presses already waiting for these two buttons are dropped too, since MiddleEnd runs only
        // those whose button is still shown.
        m_window.HideButton(Button::Button1);
        m_window.HideButton(Button::Button2);
        m_window.SetButtonCaption(Button::Button3, text(kReactionLines[3]));
        m_window.ShowButton(Button::Button3);
        // Set before the notice: the window is already in the alarm while it is open.
        PlayState = psAlarm;
        m_window.ShowNotice("たいへん！");
    }
}

void Play::Button3Click()
{
    switch (PlayState) {
    case psWaiting: {
        const std::string_view greeting = pick(kGreetings, m_window);
        const std::string_view introduction = pick(kIntroductions, m_window);
        m_window.ShowLine(text(greeting) + text(kBlank) + text(introduction));
        show(Scene::Waving);
        m_window.SetButtonCaption(Button::Button1, "おはなしする");
        m_window.ShowButton(Button::Button1);
        m_window.SetButtonCaption(Button::Button2, "さわる");
        m_window.ShowButton(Button::Button2);
        m_window.HideButton(Button::Button3);
        // Set last: if the picture fails to load, the state is still psWaiting and Button3 still
        // shows, so another press starts the meeting over.
        PlayState = psMeeting;
        break;
    }
    case psAlarm:
        m_window.ShowLine(text(kDots));
        show(Scene::Fainted);
        m_window.SetButtonCaption(Button::Button3, "ぽてむが…");
        PlayState = psAftermath;
        break;
    case psAftermath:
        show(Scene::RibbonLeft);
        // Hiding left the captions alone, so both buttons come back with the words they had before
        // the alarm.
        m_window.ShowButton(Button::Button1);
        m_window.ShowButton(Button::Button2);
        m_window.HideButton(Button::Button3);
        PlayState = psSilent;
        break;
    case psFarewell:
        m_window.CloseWindow();
        break;
    default:
        break;
    }
}

// Before the meeting this closes the window at once. Later it only stages the farewell, and the
// window closes when Button3 is pressed in psFarewell.
void Play::N1Click()
{
    if (PlayState < psMeeting) {
        m_window.CloseWindow();
        return;
    }

    switch (PlayState) {
    case psMeeting:
    case psAlarm:
    case psAftermath:
    case psBoilOffered:
        m_window.ShowLine(text(kBye));
        m_window.SetButtonCaption(Button::Button3, text(kBye));
        break;
    case psSilent:
        m_window.SetButtonCaption(Button::Button3, text(kDots));
        break;
    case psBoiling:
    case psCooked:
        m_window.ShowLine(text(kNeglected));
        m_window.SetButtonCaption(Button::Button3, text(kBye));
        break;
    case psEaten:
        m_window.SetButtonCaption(Button::Button3, "みんなぽてむをたべよう！");
        break;
    // A state not listed keeps its line and caption, but the steps below still run for it.
    default:
        break;
    }
    m_window.HideButton(Button::Button1);
    m_window.HideButton(Button::Button2);
    // Shown only after its caption is set, so the words from its last use never reappear.
    m_window.ShowButton(Button::Button3);
    PlayState = psFarewell;
}
