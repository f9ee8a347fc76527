// What each scene shows, in words, for screen readers: the picture area has no text of its
// own, so its accessible description says which moment of the story is on the screen.
#pragma once

#include <string>
#include <string_view>

// The description (UTF-8) of the picture in `fileName` (any folder; only the file name
// counts), or an empty string for a file the story doesn't know.
std::string pictureDescription(std::string_view fileName);
