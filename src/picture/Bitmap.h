// Decodes the bytes of a Windows bitmap file, trusting nothing its header says.
#pragma once

#include "Picture.h"
#include "PictureError.h"

#include <cstdint>
#include <span>

// The whole contents of a file. An empty file gives an empty picture. Anything else that is
// not a bitmap this reader can show throws PictureError with the reason alone; the front
// end adds the file's path.
Picture decodeBitmap(std::span<const std::uint8_t> bytes);
