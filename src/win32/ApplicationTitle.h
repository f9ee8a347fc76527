// The title that heads the boxes, taken from the program file's name.
#pragma once

#include <string>
#include <string_view>

// applicationTitleFor of ApplicationTitleRule.h, lower-cased by the system.
std::wstring applicationTitleFor(std::wstring_view programPath);
std::wstring applicationTitle();
