// The title that heads the notices and the error box: the program gives itself no name, so it
// follows the program file's.
#pragma once

#include <string>
#include <string_view>

// Appends the lower case of a UTF-8 text to `into`, as the platform's own text functions give
// it: the rule needs more than ASCII.
using LowerCase = void (*)(std::string_view text, std::string &into);

// The file's name without its folder ("/" or "\") and without everything from its first "."
// on, with every character after the first in lower case: "C:/Games/PROJ_Potemu.EXE" gives
// "Proj_potemu". Texts are UTF-8.
std::string applicationTitleFor(std::string_view programPath, LowerCase lowerCase);
