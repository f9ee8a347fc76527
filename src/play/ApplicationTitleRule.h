// The title that heads the notices and the error box: the program gives itself no name, so it
// follows the program file's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the lower case of a UTF-8 text to `into`, as the platform's own text functions give
// it: the rule needs more than ASCII.
using LowerCase = void (*)(std::string_view text, std::string &into);

// Where the title lies in a program's path: `name` is the file's name without its folder ("/"
// or "\") and without everything from its first "." on. Its first `kept` bytes, the first
// character however many bytes it takes, stay as they are; the rest goes to lower case.
struct TitleRule {
    std::string_view name;
    std::size_t kept;
};
TitleRule applicationTitleRule(std::string_view programPath) noexcept;

// The title itself: "C:/Games/PROJ_Potemu.EXE" gives "Proj_potemu". Texts are UTF-8.
std::string applicationTitleFor(std::string_view programPath, LowerCase lowerCase);
