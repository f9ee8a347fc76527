// Picture files are the program's only outside input, so every structural promise a bitmap
// header makes is checked against the bytes that are really there before Qt decodes it.
#include "PictureFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 FileHeaderSize = 14;

quint32 readLe(const QByteArray &bytes, qint64 at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[static_cast<qsizetype>(at + i)]);
    return value;
}

[[noreturn]] void fail(const char *reason) { throw PictureError(reason); }

bool isKnownHeaderSize(qint64 size)
{
    // Qt reads any other size as the 12-byte one, which would misread the rest.
    return size == 12 || size == 40 || size == 64 || size == 108 || size == 124;
}

struct Layout {
    qint64 width;
    qint64 rows;
    bool runLength;
};

Layout checkStructure(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    if (size < FileHeaderSize)
        fail("file too short");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        fail("not a bitmap");
    if (size < FileHeaderSize + 4)
        fail("file too short");

    const qint64 headerSize = readLe(bytes, 14, 4);
    if (!isKnownHeaderSize(headerSize))
        fail("not a bitmap: unknown header");
    if (FileHeaderSize + headerSize > size)
        fail("bitmap header cut short");

    const bool core = headerSize == 12;
    const qint64 width = core ? static_cast<qint16>(readLe(bytes, 18, 2))
                              : static_cast<qint32>(readLe(bytes, 18, 4));
    const qint64 height = core ? static_cast<qint16>(readLe(bytes, 20, 2))
                               : static_cast<qint32>(readLe(bytes, 22, 4));
    const quint32 bitCount = readLe(bytes, core ? 24 : 28, 2);
    const quint32 compression = core ? 0 : readLe(bytes, 30, 4);
    const qint64 coloursUsed = core ? 0 : readLe(bytes, 46, 4);

    if (width <= 0 || height == 0)
        fail("the picture has no size");
    // Checked before Qt allocates anything, and with four bytes a pixel, as it is shown.
    const qint64 rows = height < 0 ? -height : height;
    constexpr qint64 MaxPixels = qint64{PictureFile::MaxImageMegabytes} * 1024 * 1024 / 4;
    if (width > MaxPixels / rows)
        fail("picture too large");

    constexpr quint32 biRgb = 0, biRle8 = 1, biRle4 = 2, biBitfields = 3;
    qint64 end = FileHeaderSize + headerSize;
    // Only the longer headers carry the masks inside them.
    if (headerSize < 108 && compression == biBitfields) {
        end += 12;
        if (end > size)
            fail("colour masks cut short");
    }

    const qint64 entries = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? 1LL << bitCount : 0);
    if (bitCount <= 8 && entries > 256)
        fail("colour table too large");
    end += entries * (core ? 3 : 4);
    if (end > size)
        fail("colour table cut short");

    // Qt reads the pixels from the end of the colour table when they are said to lie
    // beyond the end of the file.
    const qint64 pixelsAt = std::max<qint64>(readLe(bytes, 10, 4), end);
    if (pixelsAt > size)
        fail("pixel rows cut short");
    // Run-length data may end early by design.
    if ((compression == biRgb || compression == biBitfields) && bitCount > 0 && bitCount <= 32) {
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        if (pixelsAt + rowBytes * rows > size)
            fail("pixel rows cut short");
    }
    return {width, rows, compression == biRle8 || compression == biRle4};
}

// Closes the file whatever the outcome of the read.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

// Opens without blocking so that a FIFO or a device can't hang the window, and insists on a
// regular file before reading a byte.
QByteArray readWholeFile(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw PictureError(std::strerror(errno));
    const OpenFile file{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw PictureError(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        fail("it is a folder, not a picture file");
    if (!S_ISREG(status.st_mode))
        fail("it is not a regular file");
    if (status.st_size > PictureFile::MaxFileSize)
        fail("file too large");

    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw PictureError(std::strerror(errno));
        if (got == 0)
            return bytes;
        // The file may grow while it is read.
        if (bytes.size() + got > PictureFile::MaxFileSize)
            fail("file too large");
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
}

} // namespace

QImage PictureFile::decodeBitmap(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const Layout layout = checkStructure(bytes);

    // Qt's run-length decoder doesn't check every read it makes, and at the end of the data
    // takes uninitialised bytes for pixels. Zeros after the data give it the first colour
    // instead, far more than one run can take, and the end-of-picture mark after them stops
    // it on either byte of a pair: 0 1 ends the picture, 1 0 is one more pixel of colour 0.
    QByteArray data = bytes;
    if (layout.runLength)
        data.append(QByteArray(512, '\0')).append("\0\1\0", 3);

    QImageReader::setAllocationLimit(MaxImageMegabytes);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Otherwise Qt offers the bytes to every image plugin in turn.
    reader.setAutoDetectImageFormat(false);
    // Run-length data may skip pixels or end early, and Qt leaves those pixels as the
    // allocation found them; it decodes into an image of the right size and format as it
    // is, so a cleared one shows skipped pixels in the first colour instead.
    QImage image;
    if (layout.runLength) {
        image = QImage(static_cast<int>(layout.width), static_cast<int>(layout.rows),
                       QImage::Format_Indexed8);
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull())
        fail("the bitmap data can't be decoded");

    // The picture area shows no transparency; unpremultiplied first, so that the colours of
    // fully transparent pixels survive.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
    return image;
}

QImage PictureFile::read(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    try {
        if (QFileInfo(fileName).suffix().toLower() != QLatin1String("bmp"))
            fail("no picture reader for this kind of file");
        return decodeBitmap(readWholeFile(fileName));
    } catch (const PictureError &error) {
        throw PictureError(QStringLiteral("Cannot show the picture \"%1\": %2.")
                               .arg(path, error.what())
                               .toStdString());
    }
}
