// The one seam between the story's UTF-8 and the UTF-16 that every W function takes.
#pragma once

#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
