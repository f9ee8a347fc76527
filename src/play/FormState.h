// What the window shows of the story: the line, the captions, which buttons show and the
// picture's words. The middle end keeps it, so that a front end is told only of changes.
#pragma once

#include "FormTexts.h"

#include <array>
#include <string>

struct FormState {
    std::string line;
    // In Button's order.
    std::array<std::string, 3> captions;
    std::array<bool, 3> shown{};
    std::string description;

    FormState() = default;
    FormState(const FormState &) = default;
    FormState &operator=(const FormState &) = default;
    // Once, not in every destructor that holds one: the web carries every byte.
    ~FormState();
};

// The window as the story begins: the one table of it, which the desktops apply in
// FormCreate and the web's page is written with. No picture, and so no words for one.
struct FormStart {
    const char *line;
    std::array<const char *, 3> captions;
    std::array<bool, 3> shown;
};
constexpr FormStart Start{
    FormTexts::StartLine, {"", "", FormTexts::Button3Caption}, {false, false, true}};
