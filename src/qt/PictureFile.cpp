// Only the file access is Linux's own; what the bytes may be is decided below both front ends.
#include "PictureFile.h"

#include "Bitmap.h"
#include "PictureRules.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *reason) { throw PictureError(reason); }

// Closes the file whatever the outcome of the read.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

// Opens without blocking so that a FIFO or a device can't hang the window, and insists on a
// regular file before reading a byte.
std::vector<std::uint8_t> readWholeFile(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fail(std::strerror(errno));
    const OpenFile file{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        fail(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        fail(PictureRules::IsAFolder);
    if (!S_ISREG(status.st_mode))
        fail(PictureRules::NotARegularFile);
    if (status.st_size > PictureRules::MaxFileSize)
        fail(PictureRules::FileTooLarge);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(std::strerror(errno));
        if (got == 0)
            return bytes;
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(bytes.size()) + got > PictureRules::MaxFileSize)
            fail(PictureRules::FileTooLarge);
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// The image paints straight from the decoder's buffer, which it then owns.
QImage wrap(Picture picture)
{
    if (picture.isEmpty())
        return {};
    auto *owned = new Picture(std::move(picture));
    return QImage(
        reinterpret_cast<const uchar *>(owned->pixels.data()), owned->width, owned->height,
        static_cast<qsizetype>(owned->width) * 4, QImage::Format_RGB32,
        [](void *buffer) { delete static_cast<Picture *>(buffer); }, owned);
}

} // namespace

QImage PictureFile::read(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    try {
        if (!PictureRules::isBitmapName(fileName.toStdString()))
            fail(PictureRules::NotAPictureReader);
        return wrap(decodeBitmap(readWholeFile(fileName)));
    } catch (const PictureError &error) {
        throw PictureError(PictureRules::failureMessage(path.toStdString(), error.what()));
    }
}
