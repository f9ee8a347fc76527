// Reads a picture file over HTTP, relative to the page, and decodes it.
#pragma once

#include "Picture.h"

#include <string>
#include <string_view>

namespace PictureFile {

// Throws PictureError naming the file's absolute URL and the reason.
Picture read(const std::string &fileName);

// "404 Not Found": the status with a phrase of our own, since HTTP/2 and HTTP/3 send none.
std::string statusReason(int status);

inline constexpr const char *TimedOut = "timed out";

} // namespace PictureFile
