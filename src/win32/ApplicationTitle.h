// The title that heads the boxes, taken from the program file's name.
#pragma once

#include <string>
#include <string_view>

// The file name without its folder and without everything from its first "."; every
// character after the first in lower case.
std::wstring applicationTitleFor(std::wstring_view programPath);
std::wstring applicationTitle();
