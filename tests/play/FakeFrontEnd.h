// A front end that only writes down what the middle end asks of it. Input can be made to
// arrive at a chosen moment of a handler, as a nested event loop would deliver it.
#pragma once

#include "Bitmaps.h"
#include "FrontEnd.h"
#include "PictureError.h"

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class FakeFrontEnd : public FrontEnd {
public:
    std::vector<std::string> transcript;
    std::uint32_t clock = 1;
    std::set<std::string> missingPictures;
    // Names whose read throws something that is no std::exception.
    std::set<std::string> strangePictures;
    bool errorBoxFails = false;

    // `then` runs once, the first time the transcript gets a line that starts with `at`,
    // right after that line: "Pause", "RepaintPicture", "Box Notice", "CloseWindow"...
    std::string at;
    std::function<void()> then;

    void ShowLine(const std::string &text) override { record("ShowLine " + text); }
    void SetButtonCaption(Button button, const std::string &text) override
    {
        record("SetButtonCaption " + name(button) + " " + text);
    }
    void ShowButton(Button button) override { record("ShowButton " + name(button)); }
    void HideButton(Button button) override { record("HideButton " + name(button)); }
    void MovePicture(int left) override { record("MovePicture " + std::to_string(left)); }
    void RepaintPicture() override { record("RepaintPicture"); }
    void CloseWindow() override { record("CloseWindow"); }
    void Pause(int milliseconds) override { record("Pause " + std::to_string(milliseconds)); }

    void showPicture(Picture picture) override
    {
        record("ShowPicture " + std::to_string(picture.width) + "x" +
               std::to_string(picture.height));
    }
    void describePicture(const std::string &description) override
    {
        record("DescribePicture " + description);
    }
    void showBox(BoxKind kind, const std::string &title, const std::string &text) override
    {
        const char *kinds[] = {"Notice", "Information", "Error"};
        record(std::string("Box ") + kinds[static_cast<int>(kind)] + " " + title + ": " + text);
        if (kind == BoxKind::Error && errorBoxFails)
            throw std::runtime_error("no box");
    }
    std::string applicationTitle() override { return "Proj_potemu"; }
    std::uint32_t clockValue() override { return clock; }

    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override
    {
        record("Read " + fileName + " " + std::to_string(maxBytes));
        if (missingPictures.count(fileName) != 0)
            throw PictureError("No such file or directory");
        if (strangePictures.count(fileName) != 0)
            throw 42;
        return bitmaps::solid(2, 1, {10, 20, 30});
    }
    std::string absoluteName(const std::string &fileName) override { return "/game/" + fileName; }

private:
    void record(std::string line)
    {
        const bool now = then && line.rfind(at, 0) == 0;
        transcript.push_back(std::move(line));
        if (now)
            std::exchange(then, nullptr)();
    }
    static std::string name(Button button)
    {
        const char *names[] = {"Button1", "Button2", "Button3"};
        return names[static_cast<int>(button)];
    }
};
