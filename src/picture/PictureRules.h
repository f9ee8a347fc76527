// What every front end applies around the decoder: which names are bitmaps, how much a file
// may hold, and how a failure is told.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace PictureRules {

// Far above any real picture; keeps a hostile file from filling memory.
constexpr std::int64_t MaxFileSize = 32 * 1024 * 1024;
// One decoded picture at four bytes a pixel fits in 64 MiB.
constexpr std::int64_t MaxPixels = 64 * 1024 * 1024 / 4;

// The reasons for refusing a file before its bytes are decoded.
inline constexpr const char *NotAPictureReader = "no picture reader for this kind of file";
inline constexpr const char *IsAFolder = "it is a folder, not a picture file";
inline constexpr const char *NotARegularFile = "it is not a regular file";
inline constexpr const char *FileTooLarge = "file too large";
// The window could not make room for the picture.
inline constexpr const char *NoMemory = "not enough memory to show it";

// The reader is chosen by the text after the last ".", in any letter case.
bool isBitmapName(std::string_view fileName);

// The error text for a picture that can't be shown, naming its absolute path.
std::string failureMessage(std::string_view absolutePath, std::string_view reason);

} // namespace PictureRules
