// Only the file access is Linux's own; what the bytes may be is decided below every front end.
#include "PictureFile.h"

#include "PictureLoading.h"
#include "PictureRules.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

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

} // namespace

// Opens without blocking so that a FIFO or a device can't hang the window, and insists on a
// regular file before reading a byte.
std::vector<std::uint8_t> PictureFile::readBytes(const QString &fileName, std::int64_t maxBytes)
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
    return readCapped(status.st_size, maxBytes, [fd](std::uint8_t *buffer, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINTR)
                fail(std::strerror(errno));
        }
    });
}

QString PictureFile::absolutePath(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

QImage PictureFile::toImage(Picture picture)
{
    if (picture.isEmpty())
        return {};
    auto *owned = new Picture(std::move(picture));
    return QImage(
        reinterpret_cast<const uchar *>(owned->pixels.data()), owned->width, owned->height,
        static_cast<qsizetype>(owned->width) * 4, QImage::Format_RGB32,
        [](void *buffer) { delete static_cast<Picture *>(buffer); }, owned);
}
