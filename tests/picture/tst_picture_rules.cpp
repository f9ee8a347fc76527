// Each rule the decoder holds a file to and each limit it sets, on both sides, and the rules
// the front ends share around it.
#include "Bitmap.h"
#include "Bitmaps.h"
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

// A bitmap with the 12-byte core header, whose sizes are 16 bits wide, and a colour table of
// three-byte entries, every byte of them 0x7f, where the depth has one.
Bytes core(std::uint16_t width, std::uint16_t height, int bitCount, const Bytes &pixels,
           std::uint16_t planes = 1)
{
    const std::size_t tableSize = bitCount <= 8 ? std::size_t{3} << bitCount : 0;
    const auto pixelsAt = static_cast<std::uint32_t>(14 + 12 + tableSize);
    Bytes bytes{'B', 'M'};
    bitmaps::putLe(bytes, pixelsAt + static_cast<std::uint32_t>(pixels.size()), 4);
    bitmaps::putLe(bytes, 0, 4);
    bitmaps::putLe(bytes, pixelsAt, 4);
    bitmaps::putLe(bytes, 12, 4);
    bitmaps::putLe(bytes, width, 2);
    bitmaps::putLe(bytes, height, 2);
    bitmaps::putLe(bytes, planes, 2);
    bitmaps::putLe(bytes, static_cast<std::uint32_t>(bitCount), 2);
    bytes.resize(pixelsAt, 0x7f);
    bitmaps::append(bytes, pixels);
    return bytes;
}

// `bytes`, then `more`.
Bytes operator+(Bytes bytes, const Bytes &more)
{
    bitmaps::append(bytes, more);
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
        // Only up to eight bits is the colour table used, so only there must it be whole.
        {"4 billion colours", with(raw(1, 1, 24, Rgb, OneRow), 46, {0xff, 0xff, 0xff, 0xff}), ""},
        {"4 billion colours in 8 bits",
         with(raw(1, 1, 8, Rgb, OneRow), 46, {0xff, 0xff, 0xff, 0xff}), "colour table too large"},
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
         withMasks(raw(1, 1, 32, Bitfields, Bytes(12, 0) + pixel), 0x000000ff, 0x0000ff00,
                   0x00ff0000),
         "1x1 ff112233"},
        {"OS/2's 64-byte header", raw(1, 1, 32, Rgb, pixel, 0, 64), "1x1 ff332211"},
        // Past eight bits a colour table is never used: the pixels start where the file header
        // says, even inside it. The table's bytes are all 0x7f, the pixels' all 0x99.
        {"24 bits, pixels inside an unused colour table",
         with(raw(2, 1, 24, Rgb, Bytes(8, 0x99), 2), 10, {54}), "2x1 ff7f7f7f ff7f7f7f"},
        {"32 bits, pixels inside an unused colour table",
         with(raw(2, 1, 32, Rgb, Bytes(8, 0x99), 2), 10, {54}), "2x1 ff7f7f7f ff7f7f7f"},
        // 0x7f7f: red 31, green 27, blue 31 of 31.
        {"16 bits, pixels inside an unused colour table",
         with(raw(2, 1, 16, Rgb, Bytes(4, 0x99), 2), 10, {54}), "2x1 ffffdeff ffffdeff"},
        {"24 bits, pixels after an unused colour table", raw(2, 1, 24, Rgb, Bytes(8, 0x99), 2),
         "2x1 ff999999 ff999999"},
        {"24 bits, an unused colour table that isn't in the file",
         with(raw(1, 1, 24, Rgb, {0x99, 0x99, 0x99, 0}, 0), 46, {0, 1}), "1x1 ff999999"},
        // The core header's sizes are unsigned: 40000 rows are bottom-up, not top-down, and
        // the first of them, which alone holds a colour, is the bottom one.
        {"core header, 40000 rows",
         core(1, 40000, 24, Bytes{0x33, 0x22, 0x11, 0} + Bytes(4 * 39999, 0)),
         "1x40000 ff000000 ff112233"},
        {"core header, 40000 wide",
         core(40000, 1, 24, Bytes(3 * 39999, 0) + Bytes{0x33, 0x22, 0x11}),
         "40000x1 ff000000 ff112233"},
        {"core header, 65535 by 65535", core(65535, 65535, 24, OneRow), "picture too large"},
        {"core header, no size", core(0, 1, 24, OneRow), "the picture has no size"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(outcome(row.bytes) == row.outcome);
    }
}

TEST_CASE("bit-field masks are each one run of bits, and share none")
{
    // A pure green pixel: 0x0000ff00.
    const Bytes green = Bytes(12, 0) + Bytes{0x00, 0xff, 0x00, 0x00};
    const Bytes green16 = Bytes(12, 0) + Bytes{0xe0, 0x07, 0, 0};
    struct Row {
        std::string name;
        Bytes bytes;
        std::string outcome;
    };
    const Row rows[] = {
        // Read across its gap, red would take green's bits: ff7fff00.
        {"a gap in red",
         withMasks(raw(1, 1, 32, Bitfields, green), 0x000100ff, 0x0000ff00, 0x00fe0000),
         "colour masks overlap or have gaps"},
        {"green over blue",
         withMasks(raw(1, 1, 32, Bitfields, green), 0x00ff0000, 0x0000ffff, 0x000000ff),
         "colour masks overlap or have gaps"},
        {"red over green",
         withMasks(raw(1, 1, 32, Bitfields, green), 0x00ffff00, 0x0000ff00, 0x000000ff),
         "colour masks overlap or have gaps"},
        {"16 bits, red over green",
         withMasks(raw(1, 1, 16, Bitfields, green16), 0xfc00, 0x07e0, 0x001f),
         "colour masks overlap or have gaps"},
        {"16 bits, 5-6-5", withMasks(raw(1, 1, 16, Bitfields, green16), 0xf800, 0x07e0, 0x001f),
         "1x1 ff00ff00"},
        // Masks that touch are fine; wider than eight bits, a channel keeps its top eight.
        {"10 bits a channel",
         withMasks(raw(1, 1, 32, Bitfields, Bytes(12, 0) + Bytes{0xff, 0x03, 0xf0, 0x3f}),
                   0x3ff00000, 0x000ffc00, 0x000003ff),
         "1x1 ffff00ff"},
        {"a mask of all 32 bits", withMasks(raw(1, 1, 32, Bitfields, green), 0, 0xffffffff, 0),
         "1x1 ff000000"},
        // A mask of no bits is a channel that is always dark.
        {"no blue", withMasks(raw(1, 1, 32, Bitfields, green), 0x00ff0000, 0x0000ff00, 0),
         "1x1 ff00ff00"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(outcome(row.bytes) == row.outcome);
    }
}

TEST_CASE("files that Windows calls invalid, and variants outside its format, give a reason")
{
    struct Row {
        std::string name;
        Bytes bytes;
        std::string reason;
    };
    const Row rows[] = {
        {"run-length 8, top-down", raw(8, -8, 8, Rle8, EndOfBitmap),
         "a top-down bitmap can't be run-length encoded"},
        {"run-length 4, top-down", raw(8, -8, 4, Rle4, EndOfBitmap),
         "a top-down bitmap can't be run-length encoded"},
        {"no planes", with(raw(1, 1, 24, Rgb, OneRow), 26, {0}),
         "the bitmap's plane count is not 1"},
        {"two planes", with(raw(1, 1, 24, Rgb, OneRow), 26, {2}),
         "the bitmap's plane count is not 1"},
        {"core header, two planes", core(1, 1, 24, OneRow, 2), "the bitmap's plane count is not 1"},
        {"core header, 16 bits", core(1, 1, 16, OneRow), "the bitmap data can't be decoded"},
        {"core header, 32 bits", core(1, 1, 32, OneRow), "the bitmap data can't be decoded"},
        // Under OS/2's header, compression 3 is Huffman coding, and 4 is run-length 24-bit.
        {"OS/2 header, Huffman", raw(8, 1, 1, 3, OneRow, 0, 64),
         "the bitmap data can't be decoded"},
        {"OS/2 header, compression 3 in 32 bits", raw(1, 1, 32, 3, Bytes(12, 0) + OneRow, 0, 64),
         "the bitmap data can't be decoded"},
        {"OS/2 header, run-length 24", raw(1, 1, 24, 4, OneRow, 0, 64),
         "the bitmap data can't be decoded"},
        // Headers only some writers use, masks with alpha, and tables longer than a depth can
        // index: refused, as the format has none of them.
        {"52-byte header",
         withMasks(raw(1, 1, 32, Bitfields, OneRow, 0, 52), 0xff0000, 0xff00, 0xff),
         "not a bitmap: unknown header"},
        {"56-byte header",
         withMasks(raw(1, 1, 32, Bitfields, OneRow, 0, 56), 0xff0000, 0xff00, 0xff),
         "not a bitmap: unknown header"},
        // Four masks, the last for alpha, then the pixel.
        {"alpha bit fields", raw(1, 1, 32, 6, Bytes(16, 0) + OneRow),
         "the bitmap data can't be decoded"},
        {"300 colours in 8 bits, all in the file", raw(1, 1, 8, Rgb, OneRow, 300),
         "colour table too large"},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(decodeReason(row.bytes) == row.reason);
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
    for (const auto &row : rows) {
        const char *name = row.first;
        CAPTURE(name);
        CHECK(PictureRules::isBitmapName(name) == row.second);
    }
}

TEST_CASE("a failure names the absolute path and the reason")
{
    CHECK(PictureRules::failureMessage("/home/a/files/potemu01.bmp", "file too short") ==
          "Cannot show the picture \"/home/a/files/potemu01.bmp\": file too short.");
}
