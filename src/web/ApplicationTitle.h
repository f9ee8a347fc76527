// The program sets no title of its own, so it follows the program file's name.
#pragma once

#include <string>

// "proj_potemu" for proj_potemu.js: the file's name without its extension, in lower case
// but for its first letter.
std::string applicationTitle();
