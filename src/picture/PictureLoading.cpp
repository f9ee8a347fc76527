// A picture is replaced only by one that got through every step, so each step may simply throw.
#include "PictureLoading.h"

#include "Bitmap.h"
#include "PictureRules.h"

#include <new>
#include <utility>

void loadPicture(PictureReader &reader, const std::string &fileName,
                 const std::function<void(Picture)> &show)
{
    try {
        if (!PictureRules::isBitmapName(fileName))
            throw PictureError(PictureRules::NotAPictureReader);
        Picture picture = [&] {
            // The file's bytes go before the picture is shown, so that both aren't held twice.
            const std::vector<std::uint8_t> bytes =
                reader.readPicture(fileName, PictureRules::MaxFileSize);
            return decodeBitmap(bytes);
        }();
        show(std::move(picture));
    } catch (const PictureError &error) {
        throw PictureError(
            PictureRules::failureMessage(reader.absoluteName(fileName), error.what()));
    } catch (const std::bad_alloc &) {
        // The read's and the decoder's buffers are sized by the file: a picture too large
        // for the memory left is the file's fault, told like any other.
        throw PictureError(
            PictureRules::failureMessage(reader.absoluteName(fileName), PictureRules::NoMemory));
    }
}

std::vector<std::uint8_t>
readCapped(std::int64_t announcedSize, std::int64_t maxBytes,
           const std::function<std::size_t(std::uint8_t *buffer, std::size_t size)> &readSome)
{
    if (announcedSize > maxBytes)
        throw PictureError(PictureRules::FileTooLarge);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(announcedSize > 0 ? announcedSize : 0));
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (;;) {
        const std::size_t got = readSome(chunk.data(), chunk.size());
        if (got == 0)
            return bytes;
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(bytes.size() + got) > maxBytes)
            throw PictureError(PictureRules::FileTooLarge);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
}
