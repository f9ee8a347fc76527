// The program sets no title of its own, so it follows the program file's name.
#pragma once

#include <string>

// "proj_potemu" for proj_potemu.js, by the desktop front ends' rule.
std::string applicationTitle();
