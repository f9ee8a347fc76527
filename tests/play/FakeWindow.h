// A window that only writes down what the story asks of it, with scripted random draws.
#pragma once

#include "Play.h"
#include "WindowOperations.h"

#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Besides the transcript it keeps what a user would see, so that a whole story can be checked
// against what each state shows.
class FakeWindow : public WindowOperations {
public:
    struct ShownButton {
        std::string caption;
        bool shown = false;
    };

    std::vector<std::string> transcript;
    // Used from the front, one for each RandomBelow call, so a test lists them in the order the
    // story draws.
    std::deque<int> draws;
    std::set<std::string> missingPictures;

    // Before any call only the third button is visible; the first two have no caption yet.
    ShownButton buttons[3] = {{}, {}, {"ぽてむぱせみさんを呼ぶ", true}};
    std::string line = "「ぽてむぱせみさんと遊ぼう」";
    std::string picture;
    bool closed = false;
    // The state each notice opens in, where a test has named the story.
    const Play *play = nullptr;
    // Each notice's text with the play state at the moment it was shown, filled only while `play`
    // is set.
    std::vector<std::pair<std::string, PlayStateValue>> noticeStates;

    void ShowLine(const std::string &text) override
    {
        record("ShowLine " + text);
        line = text;
    }
    void SetButtonCaption(Button button, const std::string &text) override
    {
        record("SetButtonCaption " + name(button) + " " + text);
        // The enumerator's value is the index, so the three buttons must have the values 0 to 2.
        buttons[static_cast<int>(button)].caption = text;
    }
    void ShowButton(Button button) override
    {
        record("ShowButton " + name(button));
        buttons[static_cast<int>(button)].shown = true;
    }
    void HideButton(Button button) override
    {
        record("HideButton " + name(button));
        buttons[static_cast<int>(button)].shown = false;
    }
    void LoadPicture(const std::string &fileName) override
    {
        // A missing picture leaves a "failed" line in the transcript and throws before `picture`
        // changes, so the picture shown earlier still counts as the one on view.
        if (missingPictures.count(fileName) != 0) {
            record("LoadPicture " + fileName + " failed");
            throw std::runtime_error("cannot open " + fileName);
        }
        record("LoadPicture " + fileName);
        picture = fileName;
    }
    void MovePicture(int left) override { record("MovePicture " + std::to_string(left)); }
    void RepaintPicture() override { record("RepaintPicture"); }
    void ShowNotice(const std::string &text) override
    {
        record("ShowNotice " + text);
        // The state is copied now, because the story may have moved on by the time the test looks.
        if (play != nullptr)
            noticeStates.emplace_back(text, play->PlayState);
    }
    void ShowInformation(const std::string &text) override { record("ShowInformation " + text); }
    void CloseWindow() override
    {
        record("CloseWindow");
        closed = true;
    }
    int RandomBelow(int n) override
    {
        // A draw the test didn't script stops the story with an error instead of returning a
        // made-up number.
        if (draws.empty())
            throw std::logic_error("unscripted draw of RandomBelow(" + std::to_string(n) + ")");
        const int value = draws.front();
        draws.pop_front();
        // For n = 3 the values 0, 1 and 2 pass. A value outside the range is thrown out before
        // anything is recorded.
        if (value < 0 || value >= n)
            throw std::logic_error("scripted draw out of range");
        // The transcript gets the bound, not the value drawn, which the test chose itself.
        record("RandomBelow " + std::to_string(n));
        return value;
    }
    void Pause(int milliseconds) override { record("Pause " + std::to_string(milliseconds)); }

private:
    void record(std::string line) { transcript.push_back(std::move(line)); }
    static std::string name(Button button)
    {
        switch (button) {
        case Button::Button1:
            return "Button1";
        case Button::Button2:
            return "Button2";
        case Button::Button3:
            // Leaves the switch for the return below it, which gives the function a result on
            // every path.
            break;
        }
        return "Button3";
    }
};
