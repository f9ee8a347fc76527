// The steps of loading a picture, with a reader of the test's own: which step may refuse a
// file, what is read at all, and the message that names the file.
#include "Bitmaps.h"
#include "PictureError.h"
#include "PictureLoading.h"
#include "PictureRules.h"

#include <doctest/doctest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Notes each request, then either throws the chosen refusal or returns its bytes, so the same
// class plays a failing file and a readable one.
class Reader : public PictureReader {
public:
    // Three by two, with three different channel values, so that swapped sizes or channels would
    // show in the decoded picture.
    std::vector<std::uint8_t> bytes = bitmaps::solid(3, 2, {1, 2, 3});
    std::optional<std::string> refusal;
    std::vector<std::string> reads;

    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override
    {
        // Noted before the refusal is thrown, so that a read that fails still counts as a read.
        reads.push_back(fileName + " " + std::to_string(maxBytes));
        if (refusal)
            throw PictureError(*refusal);
        return bytes;
    }
    std::string absoluteName(const std::string &fileName) override { return "/here/" + fileName; }
};

// Returns the text of the PictureError that loading ends in, or an empty string if there is none.
// With `showRefusal` set, the callback throws in the window's place, after the picture has been
// decoded.
std::string messageOf(Reader &reader, const std::string &name,
                      const std::optional<std::string> &showRefusal = {})
{
    try {
        loadPicture(reader, name, [&](Picture) {
            if (showRefusal)
                throw PictureError(*showRefusal);
        });
    } catch (const PictureError &error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST_CASE("each step may refuse a picture, and the message names the file and the reason")
{
    struct Row {
        const char *name;
        const char *file;
        std::optional<std::string> readRefusal;
        std::vector<std::uint8_t> bytes;
        std::optional<std::string> showRefusal;
        const char *message;
        bool read;
    };
    // The rows follow the order of the steps: name, read, decode, show. In each, the steps before
    // the refusing one succeed, so the message can only come from that step.
    const Row rows[] = {
        {"a name that is no bitmap's is never read",
         "files/a.png",
         {},
         {},
         {},
         "Cannot show the picture \"/here/files/a.png\": no picture reader for this kind of "
         "file.",
         false},
        {"the reader's reason",
         "files/a.bmp",
         "No such file or directory",
         {},
         {},
         "Cannot show the picture \"/here/files/a.bmp\": No such file or directory.",
         true},
        {"the decoder's reason",
         "files/a.bmp",
         {},
         {'B', 'M', 0, 0},
         {},
         "Cannot show the picture \"/here/files/a.bmp\": file too short.",
         true},
        {"the window's reason",
         "files/A.BMP",
         {},
         bitmaps::solid(1, 1, {0, 0, 0}),
         PictureRules::NoMemory,
         "Cannot show the picture \"/here/files/A.BMP\": not enough memory to show it.",
         true},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        Reader reader;
        reader.refusal = row.readRefusal;
        // No bytes in a row means the reader keeps its default picture, not that the file is
        // empty.
        if (!row.bytes.empty())
            reader.bytes = row.bytes;
        CHECK(messageOf(reader, row.file, row.showRefusal) == row.message);
        // The count tells a name refused before the reader is asked, with 0 reads, from a failure
        // during or after the one read.
        CHECK(reader.reads.size() == (row.read ? 1u : 0u));
    }
}

TEST_CASE("a picture that gets through is read under the cap and handed on decoded")
{
    Reader reader;
    Picture shown;
    loadPicture(reader, "files/potemu01.bmp", [&](Picture picture) { shown = std::move(picture); });
    // One read, under the name as given and not the absolute one, with a cap of 32 * 1024 * 1024 =
    // 33554432 bytes.
    CHECK(reader.reads == std::vector<std::string>{"files/potemu01.bmp 33554432"});
    CHECK(shown.width == 3);
    CHECK(shown.height == 2);
    // Coordinates count from zero, so (2, 1) is the last pixel of the 3 by 2 picture. Its value is
    // 0xff, then red 01, green 02 and blue 03.
    CHECK(shown.pixel(2, 1) == 0xff010203u);

    // An empty file is an empty picture, not a failure.
    reader.bytes.clear();
    // Without this flag the test would pass if the callback, and the check inside it, never ran.
    bool handed = false;
    loadPicture(reader, "files/empty.bmp", [&](Picture picture) {
        handed = true;
        CHECK(picture.isEmpty());
    });
    CHECK(handed);
}

TEST_CASE("the capped read refuses a file announced too large before reading, and one that grows")
{
    struct Row {
        const char *name;
        std::int64_t announced;
        std::vector<std::size_t> chunks; // what each read returns
        bool refused;
        // Includes the final read that returns 0 bytes and so ends the file.
        std::size_t readsMade;
    };
    constexpr std::int64_t Cap = 100;
    // With a cap of 100, 64 + 36 = 100 bytes are accepted, and a third read finds the end. 64 + 37
    // = 101 is refused right after the second read, whatever size was announced.
    const Row rows[] = {
        {"announced over the cap: not a byte is read", 101, {50}, true, 0},
        {"exactly at the cap, in pieces", 100, {64, 36}, false, 3},
        {"announced small, grows past the cap while it is read", 10, {64, 37}, true, 2},
        {"announced small, arrives small", 10, {7, 3}, false, 3},
        {"empty", 0, {}, false, 1},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        std::size_t reads = 0;
        // Both the value of the next byte and the count of bytes handed out. No row supplies more
        // than 101, so it doesn't wrap.
        std::uint8_t next = 0;
        bool refused = false;
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readCapped(row.announced, Cap, [&](std::uint8_t *buffer, std::size_t size) {
                // Once the chunks are used up, each further read returns 0, the end of the file.
                const std::size_t got = reads < row.chunks.size() ? row.chunks[reads] : 0;
                ++reads;
                // Keeps the loop below inside the buffer. It also demands room beyond the
                // announced size: the row that announces 10 bytes delivers 64 at once.
                REQUIRE(got <= size);
                for (std::size_t i = 0; i < got; ++i)
                    buffer[i] = next++;
                return got;
            });
        } catch (const PictureError &error) {
            refused = true;
            CHECK(std::string(error.what()) == PictureRules::FileTooLarge);
        }
        CHECK(refused == row.refused);
        CHECK(reads == row.readsMade);
        if (!refused) {
            // Every byte once, in order.
            REQUIRE(bytes.size() == next);
            for (std::size_t i = 0; i < bytes.size(); ++i)
                CHECK(bytes[i] == static_cast<std::uint8_t>(i));
        }
    }
}

TEST_CASE("a failing read's reason comes out as the reader gave it")
{
    // The announced 5 bytes are under the cap, so the read is made and its own error must come
    // through unchanged. The file's name isn't added at this level.
    CHECK_THROWS_WITH(readCapped(5, 100,
                                 [](std::uint8_t *, std::size_t) -> std::size_t {
                                     throw PictureError("Input/output error");
                                 }),
                      "Input/output error");
}
