// The rules that each front end would otherwise write again, and let drift.
#include "MiddleEnd.h"

#include "FormTexts.h"
#include "Scenes.h"

#include <exception>
#include <utility>

namespace {

std::size_t index(Button button) { return static_cast<std::size_t>(button); }

// A press on a button is found among the buttons by its Control's number.
static_assert(static_cast<int>(Control::Button1) == static_cast<int>(Button::Button1));
static_assert(static_cast<int>(Control::Button2) == static_cast<int>(Button::Button2));
static_assert(static_cast<int>(Control::Button3) == static_cast<int>(Button::Button3));
static_assert(static_cast<int>(Control::N1) > static_cast<int>(Button::Button3) &&
              static_cast<int>(Control::N2) > static_cast<int>(Button::Button3));

} // namespace

FormState::~FormState() = default;

void MiddleEnd::FormCreate()
{
    m_random.seed(m_frontEnd.clockValue());
    ShowLine(Start.line);
    for (const Button button : {Button::Button1, Button::Button2, Button::Button3}) {
        SetButtonCaption(button, Start.captions[index(button)]);
        if (Start.shown[index(button)])
            ShowButton(button);
    }
}

void MiddleEnd::FormCreateAtStart()
{
    m_random.seed(m_frontEnd.clockValue());
    m_form.line = Start.line;
    for (std::size_t at = 0; at < Start.captions.size(); ++at)
        m_form.captions[at] = Start.captions[at];
    m_form.shown = Start.shown;
}

void MiddleEnd::press(Control control, bool repeated) noexcept
{
    if (repeated || m_closed)
        return;
    try {
        m_waiting.push_back(control);
    } catch (...) {
        // No memory to hold the press: it is lost, as a full input queue would lose it.
        return;
    }
    // The running handler takes the waiting presses when it ends.
    if (m_running)
        return;
    m_running = true;
    while (!m_waiting.empty() && !m_closed) {
        const Control next = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        if (isShown(next))
            runGuarded(next);
    }
    m_waiting.clear();
    m_running = false;
}

// The buttons come first in Control, in Button's order; menu items are always there.
bool MiddleEnd::isShown(Control control) const
{
    const auto at = static_cast<std::size_t>(control);
    return at >= m_form.shown.size() || m_form.shown[at];
}

void MiddleEnd::run(Control control)
{
    switch (control) {
    case Control::Button1:
        return m_play.Button1Click();
    case Control::Button2:
        return m_play.Button2Click();
    case Control::Button3:
        return m_play.Button3Click();
    case Control::N1:
        return m_play.N1Click();
    case Control::N2:
        // The credits touch no play state.
        return ShowInformation(FormTexts::Credits);
    }
}

// A failure ends the handler at its step, and the default error box tells it; play goes on.
void MiddleEnd::runGuarded(Control control) noexcept
{
    try {
        try {
            run(control);
        } catch (const std::exception &error) {
            m_frontEnd.showBox(BoxKind::Error, m_frontEnd.applicationTitle(), error.what());
        } catch (...) {
            m_frontEnd.showBox(BoxKind::Error, m_frontEnd.applicationTitle(),
                               FormTexts::UnknownError);
        }
    } catch (...) {
        // The error box itself failed, which leaves nothing to tell the player with.
    }
}

// Each change is noted once the front end has made it: a call that failed is made again.
void MiddleEnd::ShowLine(const std::string &text)
{
    if (text == m_form.line)
        return;
    m_frontEnd.ShowLine(text);
    m_form.line = text;
}

void MiddleEnd::SetButtonCaption(Button button, const std::string &text)
{
    if (text == m_form.captions[index(button)])
        return;
    m_frontEnd.SetButtonCaption(button, text);
    m_form.captions[index(button)] = text;
}

void MiddleEnd::ShowButton(Button button)
{
    if (m_form.shown[index(button)])
        return;
    m_frontEnd.ShowButton(button);
    m_form.shown[index(button)] = true;
}

// Marked hidden first: a press waiting for it must not run, even if hiding fails.
void MiddleEnd::HideButton(Button button)
{
    if (!m_form.shown[index(button)])
        return;
    m_form.shown[index(button)] = false;
    m_frontEnd.HideButton(button);
}

void MiddleEnd::LoadPicture(const std::string &fileName)
{
    loadPicture(m_frontEnd, fileName, [&](Picture picture) {
        m_frontEnd.showPicture(std::move(picture));
        describePicture(pictureDescription(fileName));
    });
}

void MiddleEnd::describePicture(std::string description)
{
    if (description == m_form.description)
        return;
    m_frontEnd.describePicture(description);
    m_form.description = std::move(description);
}

void MiddleEnd::MovePicture(int left) { m_frontEnd.MovePicture(left); }

void MiddleEnd::RepaintPicture() { m_frontEnd.RepaintPicture(); }

void MiddleEnd::ShowNotice(const std::string &text)
{
    m_frontEnd.showBox(BoxKind::Notice, m_frontEnd.applicationTitle(), text);
}

void MiddleEnd::ShowInformation(const std::string &text)
{
    m_frontEnd.showBox(BoxKind::Information, FormTexts::InformationTitle, text);
}

// The running handler still finishes; whatever waits is dropped.
void MiddleEnd::CloseWindow()
{
    m_closed = true;
    m_frontEnd.CloseWindow();
}

int MiddleEnd::RandomBelow(int n) { return m_random.below(n); }

void MiddleEnd::Pause(int milliseconds) { m_frontEnd.Pause(milliseconds); }
