// The steps of showing a picture file, the same on every platform: the name rule, the capped
// read, the decode, and on failure the message that names the file.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What only a platform can do with a picture's file name.
class PictureReader {
public:
    virtual ~PictureReader() = default;

    // Every byte of the file named relative to the working directory (or the page), read
    // anew. More than maxBytes is refused before the read starts and again while it runs.
    // Throws PictureError with the reason alone.
    virtual std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                                  std::int64_t maxBytes) = 0;
    // The full path or URL that a failure names.
    virtual std::string absoluteName(const std::string &fileName) = 0;
};

// Reads and decodes `fileName`, then hands the picture to `show`, which may refuse it with a
// PictureError of its own. Any PictureError on the way, and any failed allocation (as
// PictureRules::NoMemory), comes out as one that names the file's full path or URL and the
// reason.
void loadPicture(PictureReader &reader, const std::string &fileName,
                 const std::function<void(Picture)> &show);

// The whole of a file through `readSome`, which fills up to `size` bytes at `buffer` and
// returns how many, 0 at the end, or throws PictureError. A file announced larger than
// maxBytes is refused before a byte is read; one that grows past it while it is read, then.
std::vector<std::uint8_t>
readCapped(std::int64_t announcedSize, std::int64_t maxBytes,
           const std::function<std::size_t(std::uint8_t *buffer, std::size_t size)> &readSome);
