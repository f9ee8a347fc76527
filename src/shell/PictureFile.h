// Reads a picture file into an image, or says in words a user understands why it can't.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>

class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace PictureFile {

// Far above any real picture; keeps a hostile file from filling memory.
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;
// Qt's own allocation limit for one decoded image, in megabytes.
constexpr int MaxImageMegabytes = 64;

// Decodes the whole contents of a Windows bitmap file. An empty file gives a null image.
// Throws PictureError with the reason only; read() adds the file's path.
QImage decodeBitmap(const QByteArray &bytes);

// Reads fileName afresh, relative to the current working directory, and decodes it with the
// reader its extension selects. Throws PictureError naming the absolute path.
QImage read(const QString &fileName);

} // namespace PictureFile
