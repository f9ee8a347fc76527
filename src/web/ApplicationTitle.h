// The program sets no title of its own, so it follows the program file's name.
#pragma once

#include <string>
#include <string_view>

// applicationTitleFor of ApplicationTitleRule.h, lower-cased by the browser.
std::string applicationTitleFor(std::string_view programPath);

// "Proj_potemu" for proj_potemu.js.
std::string applicationTitle();
