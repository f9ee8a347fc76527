// Running out of memory while a picture is read or decoded, with an allocator of the test's
// own that refuses any one block from a size on. Its own executable: the allocator is the
// whole program's.
#include "Bitmaps.h"
#include "PictureError.h"
#include "PictureLoading.h"
#include "PictureRules.h"
#include "TestData.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

std::size_t refusedFrom = std::numeric_limits<std::size_t>::max();

// Refuses every block of at least `bytes` while it lives.
struct LargeBlocksRefused {
    explicit LargeBlocksRefused(std::size_t bytes) { refusedFrom = bytes; }
    ~LargeBlocksRefused() { refusedFrom = std::numeric_limits<std::size_t>::max(); }
};

} // namespace

// Out of line, so that the compiler can't see malloc's blocks reach operator delete.
[[gnu::noinline]] void *operator new(std::size_t size)
{
    if (size >= refusedFrom)
        throw std::bad_alloc();
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void *block) noexcept { std::free(block); }

[[gnu::noinline]] void operator delete(void *block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr std::size_t Refused = 16 * 1024 * 1024;

// Reads through the capped read, as the desktops do, from a file of `announced` bytes.
class Reader : public PictureReader {
public:
    std::int64_t announced = 0;
    std::vector<std::uint8_t> bytes;

    std::vector<std::uint8_t> readPicture(const std::string &, std::int64_t maxBytes) override
    {
        std::size_t at = 0;
        return readCapped(announced, maxBytes, [&](std::uint8_t *buffer, std::size_t size) {
            const std::size_t got = std::min(size, bytes.size() - at);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), got, buffer);
            at += got;
            return got;
        });
    }
    std::string absoluteName(const std::string &fileName) override { return "/here/" + fileName; }
};

std::string messageOf(Reader &reader, const std::string &name)
{
    const LargeBlocksRefused refused(Refused);
    try {
        loadPicture(reader, name, [](Picture) { FAIL("a picture was shown"); });
    } catch (const PictureError &error) {
        return error.what();
    }
    return "no error";
}

std::string expected(const std::string &key)
{
    const auto texts = testdata::texts(TEST_DATA_DIR "/texts.tsv");
    const auto found = texts.find(key);
    REQUIRE(found != texts.end());
    return found->second.front();
}

} // namespace

TEST_CASE("a picture too large for the memory left is refused naming the file, read or decoded")
{
    const std::string noMemory =
        "Cannot show the picture \"/here/files/a.bmp\": " + expected("no_memory_reason") + ".";

    SUBCASE("the read's room for a file just under the cap")
    {
        Reader reader;
        reader.announced = PictureRules::MaxFileSize - 1;
        reader.bytes = bitmaps::solid(2, 2, {1, 2, 3});
        CHECK(messageOf(reader, "files/a.bmp") == noMemory);
    }
    SUBCASE("the decoder's pixels for a small file that declares 4000 by 4000")
    {
        // Run-length data may end at once: the file is small, its picture is not.
        Reader reader;
        reader.bytes = bitmaps::raw(4000, 4000, 8, 1, {0, 1}, 2);
        reader.announced = static_cast<std::int64_t>(reader.bytes.size());
        REQUIRE(reader.bytes.size() < 1024);
        CHECK(messageOf(reader, "files/a.bmp") == noMemory);
    }
    SUBCASE("the same file shows when there is room for it")
    {
        Reader reader;
        reader.bytes = bitmaps::raw(4000, 4000, 8, 1, {0, 1}, 2);
        reader.announced = static_cast<std::int64_t>(reader.bytes.size());
        Picture shown;
        loadPicture(reader, "files/a.bmp", [&](Picture picture) { shown = std::move(picture); });
        CHECK(shown.width == 4000);
        CHECK(shown.height == 4000);
    }
}
