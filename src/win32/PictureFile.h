// Reads a picture file the Windows way and turns it into something GDI can paint.
#pragma once

#include "Handles.h"

#include <string>

struct LoadedPicture {
    Bitmap bitmap; // null for an empty picture
    int width = 0;
    int height = 0;
};

namespace PictureFile {

// `fileName` is resolved against the current directory now. Throws PictureError with a
// message that names the absolute path and the reason.
LoadedPicture read(const std::wstring &fileName);

// The system's words for an error code, without the trailing line break and full stop.
std::string systemReason(DWORD error);

inline constexpr const char *NoBitmapReason = "not enough memory to show it";
// Why GDI could not make the picture's bitmap, given the error it left.
std::string bitmapFailure(DWORD error);

} // namespace PictureFile
