// Picture files the Windows way: their bytes from the disk, and a decoded picture as
// something GDI can paint.
#pragma once

#include "Handles.h"
#include "Picture.h"

#include <cstdint>
#include <string>
#include <vector>

struct LoadedPicture {
    GdiBitmap bitmap; // null for an empty picture
    int width = 0;
    int height = 0;
};

namespace PictureFile {

// Every byte of `fileName`, resolved against the current directory now. A folder, a pipe or
// a device is refused before a byte is read, and so is more than maxBytes. Throws
// PictureError with the reason alone.
std::vector<std::uint8_t> readBytes(const std::wstring &fileName, std::int64_t maxBytes);

// The full path that a failure names; the name as given when the system can't make one.
std::wstring absolutePath(const std::wstring &fileName);

// A DIB section with the picture's pixels. Throws PictureError with the reason alone.
LoadedPicture toBitmap(const Picture &picture);

// Why GDI could not make the picture's bitmap, given the error it left.
std::string bitmapFailure(DWORD error);

} // namespace PictureFile
