// Reads a picture file for the Qt window: the file from disk, its bytes through the shared
// decoder, its pixels wrapped for painting.
#pragma once

#include "PictureError.h"

#include <QImage>
#include <QString>

namespace PictureFile {

// Reads fileName afresh, relative to the current working directory, and decodes it with the
// reader its extension selects. An empty file gives a null image. Throws PictureError naming
// the absolute path.
QImage read(const QString &fileName);

} // namespace PictureFile
