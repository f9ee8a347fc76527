// The shared bitmap writer in the Qt tests' own types.
#pragma once

#include "Bitmaps.h"

#include <QByteArray>
#include <QColor>

namespace BitmapWriter {

inline QByteArray toByteArray(const bitmaps::Bytes &bytes)
{
    // The length is passed because a bitmap holds zero bytes, which would otherwise end the array
    // early. The constructor copies, so the result doesn't depend on `bytes` afterwards.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

inline QByteArray solid(int width, int height, QColor colour)
{
    // Alpha is dropped; the casts are needed because braces refuse to narrow an int.
    return toByteArray(bitmaps::solid(width, height,
                                      {static_cast<std::uint8_t>(colour.red()),
                                       static_cast<std::uint8_t>(colour.green()),
                                       static_cast<std::uint8_t>(colour.blue())}));
}

} // namespace BitmapWriter
