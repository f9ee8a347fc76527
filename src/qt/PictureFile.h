// Picture files on Linux: their bytes from the disk, and a decoded picture as an image for
// painting.
#pragma once

#include "Picture.h"
#include "PictureError.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace PictureFile {

// The whole file, named relative to the current working directory; a folder, a FIFO or a
// device is refused without blocking, and so is more than maxBytes. Throws PictureError
// with the reason alone.
std::vector<std::uint8_t> readBytes(const QString &fileName, std::int64_t maxBytes);

QString absolutePath(const QString &fileName);

// Paints straight from the picture's pixels, which it takes over. An empty picture is a
// null image.
QImage toImage(Picture picture);

} // namespace PictureFile
