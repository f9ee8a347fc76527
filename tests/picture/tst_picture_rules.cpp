// Each rule the decoder holds a file to and each limit it sets, on both sides, and the rules
// the front ends share around it.
#include "Bitmap.h"
#include "Bitmaps.h"
#include "PictureDescriptions.h"
#include "PictureRules.h"

#include <doctest/doctest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

using bitmaps::Bytes;
using bitmaps::raw;

constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3;
// Run-length data that ends the picture at once: all of it in colour 0.
const Bytes EndOfBitmap = {0, 1};
const Bytes OneRow(4, 0);

std::string decodeReason(const Bytes &bytes)
{
    try {
        decodeBitmap(bytes);
    } catch (const PictureError &error) {
        return error.what();
    }
    return {};
}

Bytes withHeaderSize(std::uint8_t headerSize)
{
    Bytes bytes = raw(1, 1, 24, Rgb, OneRow);
    bytes[14] = headerSize;
    bytes.resize(14 + headerSize + 4u);
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

Bytes with(Bytes bytes, std::size_t at, std::initializer_list<std::uint8_t> patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// Red, green and blue masks where both the 40-byte header's and the v4 and v5 headers' are.
Bytes withMasks(Bytes bytes, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    std::size_t at = 54;
    for (const std::uint32_t mask : {red, green, blue})
        for (int i = 0; i < 4; ++i)
            bytes[at++] = static_cast<std::uint8_t>(mask >> (8 * i));
    return bytes;
}

// The reason a file is refused, or its size and the colour of its top-left pixel, then of its
// bottom-right one where that is another.
std::string outcome(const Bytes &bytes)
{
    try {
        const Picture picture = decodeBitmap(bytes);
        std::ostringstream out;
        out << picture.width << "x" << picture.height << std::hex;
        if (!picture.isEmpty())
            out << " " << picture.pixel(0, 0);
        if (picture.width * picture.height > 1)
            out << " " << picture.pixel(picture.width - 1, picture.height - 1);
        return out.str();
    } catch (const PictureError &error) {
        return error.what();
    }
}

} // namespace

TEST_CASE("files are refused for what they lack, and taken when nothing is missing")
{
    const Bytes good = bitmaps::solid(4, 4, {255, 0, 0});
    const Bytes eightBit = raw(4, 4, 8, Rgb, Bytes(16, 0), 2);
    const Bytes masked = raw(1, 1, 32, Bitfields, Bytes(12 + 4, 0));
    struct Row {
        std::string name;
        Bytes bytes;
        std::string reason; // empty: decodes
    };
    const Row rows[] = {
        {"1 byte", cut(good, 1), "file too short"},
        {"13 bytes", cut(good, 13), "file too short"},
        {"17 bytes", cut(good, 17), "file too short"},
        {"no BM", with(good, 0, {'X'}), "not a bitmap"},
        {"header cut", cut(good, 30), "bitmap header cut short"},
        {"masks cut", cut(masked, 14 + 40 + 11), "colour masks cut short"},
        {"masks whole", cut(masked, 14 + 40 + 12 + 4), ""},
        {"colour table cut", cut(eightBit, 14 + 40 + 7), "colour table cut short"},
        {"pixel rows cut", cut(good, good.size() - 1), "pixel rows cut short"},
        {"pixel rows whole", good, ""},
        {"no width", raw(0, 1, 24, Rgb, OneRow), "the picture has no size"},
        {"negative width", raw(-1, 1, 24, Rgb, OneRow), "the picture has no size"},
        {"no height", raw(1, 0, 24, Rgb, OneRow), "the picture has no size"},
        {"256 colours", raw(1, 1, 8, Rgb, OneRow, 256), ""},
        {"257 colours", raw(1, 1, 8, Rgb, OneRow, 257), "colour table too large"},
        {"4 billion colours", with(raw(1, 1, 24, Rgb, OneRow), 46, {0xff, 0xff, 0xff, 0xff}),
         "colour table cut short"},
        {"12-byte header",
         cut(with(raw(1, 1, 24, Rgb, OneRow, 0, 12), 18, {1, 0, 1, 0, 1, 0, 24}), 14 + 12 + 4), ""},
        // Pixels promised before the colour table ends are read after it.
        {"pixels inside the table", with(raw(1, 1, 8, Rgb, {0}), 10, {14}), "pixel rows cut short"},
        {"run-length pixels beyond the end", with(raw(8, 8, 8, Rle8, EndOfBitmap), 11, {0x10}),
         "pixel rows cut short"},
        {"run-length data that ends at once", raw(8, 8, 8, Rle8, EndOfBitmap), ""},
        // Well-formed files of a kind no bitmap has.
        {"5 bits a pixel", raw(16, 16, 5, Rgb, Bytes(16 * 12, 0)),
         "the bitmap data can't be decoded"},
        {"run-length 8 in 4 bits", raw(8, 8, 4, Rle8, EndOfBitmap),
         "the bitmap data can't be decoded"},
        {"run-length 4 in 8 bits", raw(8, 8, 8, Rle4, EndOfBitmap),
         "the bitmap data can't be decoded"},
        {"bit fields in 24 bits", raw(1, 1, 24, Bitfields, Bytes(12 + 4, 0)),
         "the bitmap data can't be decoded"},
        {"compression 4", raw(1, 1, 24, 4, OneRow), "the bitmap data can't be decoded"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(decodeReason(row.bytes) == row.reason);
    }
    for (const std::uint8_t size : {13, 15, 16, 39, 52, 56, 125}) {
        CAPTURE(int{size});
        CHECK(decodeReason(withHeaderSize(size)) == "not a bitmap: unknown header");
    }
    for (const std::uint8_t size : {12, 40, 64, 108, 124})
        CHECK(decodeReason(withHeaderSize(size)) != "not a bitmap: unknown header");
}

TEST_CASE("the header's variants decide where the pixels and their masks are read")
{
    // One 32-bit pixel whose bytes differ, so that each mask picks out a byte of its own.
    const Bytes pixel = {0x11, 0x22, 0x33, 0x44};
    struct Row {
        std::string name;
        Bytes bytes;
        std::string outcome;
    };
    const Row rows[] = {
        // The masks of the v4 and v5 headers are inside them, so none follow. In the order
        // blue, green, red they differ from the defaults, which would give ff332211.
        {"v4 bit fields",
         withMasks(raw(1, 1, 32, Bitfields, pixel, 0, 108), 0x000000ff, 0x0000ff00, 0x00ff0000),
         "1x1 ff112233"},
        {"v5 bit fields",
         withMasks(raw(1, 1, 32, Bitfields, pixel, 0, 124), 0x000000ff, 0x0000ff00, 0x00ff0000),
         "1x1 ff112233"},
        {"40-byte header, bit fields after it",
         withMasks(
             raw(1, 1, 32, Bitfields, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44}),
             0x000000ff, 0x0000ff00, 0x00ff0000),
         "1x1 ff112233"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(outcome(row.bytes) == row.outcome);
    }
}

TEST_CASE("a header that promises too many pixels fails before anything is allocated")
{
    const Bytes pixels(16, 0);
    struct Row {
        std::string name;
        Bytes bytes;
    };
    // 100000 x 100000 pixels would be 40 GB as shown, in a file of a few bytes.
    const Row rows[] = {
        {"24 bits", raw(100000, 100000, 24, Rgb, pixels)},
        {"top-down", raw(100000, -100000, 24, Rgb, pixels)},
        {"run-length", raw(100000, 100000, 8, Rle8, EndOfBitmap)},
        {"1 bit", raw(100000, 100000, 1, Rgb, pixels)},
        {"widest", raw(0x7fffffff, 0x7fffffff, 32, Rgb, pixels)},
        {"tallest top-down", raw(1, -0x7fffffff - 1, 32, Rgb, pixels)},
        // One pixel row more than 64 MiB holds at four bytes a pixel.
        {"just over", raw(8192, 2049, 8, Rle8, EndOfBitmap)},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        const auto start = std::chrono::steady_clock::now();
        CHECK(decodeReason(row.bytes) == "picture too large");
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(1));
    }
}

TEST_CASE("the largest picture allowed still decodes, every pixel of it")
{
    const Picture picture = decodeBitmap(raw(8192, 2048, 8, Rle8, EndOfBitmap));
    REQUIRE(static_cast<std::int64_t>(picture.pixels.size()) == PictureRules::MaxPixels);
    CHECK(picture.pixel(0, 0) == 0xff7f7f7fu);
    CHECK(picture.pixel(8191, 2047) == 0xff7f7f7fu);
}

TEST_CASE("the reader is chosen by the extension, in any case")
{
    const std::pair<const char *, bool> rows[] = {
        {"files/potemu01.bmp", true},
        {"P.BMP", true},
        {"a.Bmp", true},
        {"a.b.bmp", true},
        {"picture.png", false},
        {"bmp", false},
        {"a.bmp.txt", false},
        {"a.", false},
        {"a.bm", false},
    };
    for (const auto &[name, bitmap] : rows) {
        CAPTURE(name);
        CHECK(PictureRules::isBitmapName(name) == bitmap);
    }
}

TEST_CASE("a failure names the absolute path and the reason")
{
    CHECK(PictureRules::failureMessage("/home/a/files/potemu01.bmp", "file too short") ==
          "Cannot show the picture \"/home/a/files/potemu01.bmp\": file too short.");
}

TEST_CASE("each picture of the story has its description")
{
    CHECK(pictureDescription("files/potemu01.bmp") == "にっこり手をふる");
    CHECK(pictureDescription("C:\\game\\FILES\\POTEMU10.BMP") == "空のお椀とリボン");
    CHECK(pictureDescription("potemu04.bmp") == "驚いた顔");
    CHECK(pictureDescription("files/potemu11.bmp").empty());
    CHECK(pictureDescription("files/other.bmp").empty());
}
