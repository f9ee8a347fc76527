// Picture files are the program's only outside input. Every promise a header makes is checked
// against the bytes that are really there before a pixel is decoded, and every read inside
// the decoder is bounded by the file's end.
#include "Bitmap.h"

#include "PictureRules.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::int64_t FileHeaderSize = 14;
constexpr std::int64_t CoreHeaderSize = 12, Os2HeaderSize = 64;
constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;
constexpr std::uint32_t OpaqueBlack = 0xff000000;

[[noreturn]] void fail(const char *reason) { throw PictureError(reason); }

std::uint32_t readLe(Bytes bytes, std::int64_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[static_cast<std::size_t>(at + i)];
    return value;
}

bool isKnownHeaderSize(std::int64_t size)
{
    return size == CoreHeaderSize || size == 40 || size == Os2HeaderSize || size == 108 ||
           size == 124;
}

// What the header promises, once it has been checked against the file.
struct Layout {
    std::int64_t width;
    std::int64_t rows;
    bool topDown;
    int bitCount;
    std::uint32_t compression;
    std::int64_t pixelsAt;
    std::array<std::uint32_t, 3> masks; // red, green, blue
    std::array<std::uint32_t, 256> palette;
};

bool isRunLength(std::uint32_t compression)
{
    return compression == BiRle8 || compression == BiRle4;
}

// The depths and compressions Windows documents for each header. Checked before the masks
// and the colour table, so that a file of another kind is told as such, not as cut short.
void checkDecodable(const Layout &layout, std::int64_t headerSize)
{
    const int bits = layout.bitCount;
    const bool core = headerSize == CoreHeaderSize;
    bool decodable = false;
    switch (layout.compression) {
    case BiRgb:
        decodable = bits == 1 || bits == 4 || bits == 8 || bits == 24 ||
                    (!core && (bits == 16 || bits == 32));
        break;
    case BiRle8:
        decodable = bits == 8;
        break;
    case BiRle4:
        decodable = bits == 4;
        break;
    case BiBitfields:
        // Under OS/2's 64-byte header, 3 is its Huffman coding, not bit fields.
        decodable = headerSize != Os2HeaderSize && (bits == 16 || bits == 32);
        break;
    default:
        break;
    }
    if (!decodable)
        fail("the bitmap data can't be decoded");
    // Windows calls these invalid: run-length data is laid out bottom-up, its jumps upwards.
    if (layout.topDown && isRunLength(layout.compression))
        fail("a top-down bitmap can't be run-length encoded");
}

// Each mask one run of bits, and no bit in two of them, as Windows requires. Without that,
// one channel's bits would show in another's.
void checkMasks(const std::array<std::uint32_t, 3> &masks)
{
    for (const std::uint32_t mask : masks) {
        const std::uint32_t run = mask == 0 ? 0 : mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            fail("colour masks overlap or have gaps");
    }
    if ((masks[0] & masks[1]) != 0 || (masks[0] & masks[2]) != 0 || (masks[1] & masks[2]) != 0)
        fail("colour masks overlap or have gaps");
}

Layout checkStructure(Bytes bytes)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < FileHeaderSize)
        fail("file too short");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        fail("not a bitmap");
    if (size < FileHeaderSize + 4)
        fail("file too short");

    const std::int64_t headerSize = readLe(bytes, 14, 4);
    if (!isKnownHeaderSize(headerSize))
        fail("not a bitmap: unknown header");
    if (FileHeaderSize + headerSize > size)
        fail("bitmap header cut short");

    Layout layout{};
    const bool core = headerSize == CoreHeaderSize;
    // The core header's sizes are unsigned 16-bit; the others' are signed, and a negative
    // height means rows top-down.
    std::int64_t width = 0, height = 0;
    if (core) {
        width = readLe(bytes, 18, 2);
        height = readLe(bytes, 20, 2);
    } else {
        width = static_cast<std::int32_t>(readLe(bytes, 18, 4));
        height = static_cast<std::int32_t>(readLe(bytes, 22, 4));
    }
    const std::uint32_t planes = readLe(bytes, core ? 22 : 26, 2);
    layout.bitCount = static_cast<int>(readLe(bytes, core ? 24 : 28, 2));
    layout.compression = core ? BiRgb : readLe(bytes, 30, 4);
    const std::int64_t coloursUsed = core ? 0 : readLe(bytes, 46, 4);

    if (planes != 1)
        fail("the bitmap's plane count is not 1");
    if (width <= 0 || height == 0)
        fail("the picture has no size");
    layout.width = width;
    layout.rows = height < 0 ? -height : height;
    layout.topDown = height < 0;
    // Checked before anything is allocated, with four bytes a pixel, as it is shown.
    if (width > PictureRules::MaxPixels / layout.rows)
        fail("picture too large");
    checkDecodable(layout, headerSize);

    std::int64_t end = FileHeaderSize + headerSize;
    if (layout.compression == BiBitfields) {
        // The masks follow the 40-byte header, and are inside the v4 and v5 ones.
        const std::int64_t masksAt = FileHeaderSize + 40;
        if (headerSize < 108) {
            end += 12;
            if (end > size)
                fail("colour masks cut short");
        }
        for (int i = 0; i < 3; ++i)
            layout.masks[static_cast<std::size_t>(i)] = readLe(bytes, masksAt + 4 * i, 4);
        checkMasks(layout.masks);
    } else if (layout.bitCount == 16) {
        layout.masks = {0x7c00, 0x03e0, 0x001f};
    } else {
        layout.masks = {0xff0000, 0x00ff00, 0x0000ff};
    }

    // Indices past the table's end show black.
    layout.palette.fill(OpaqueBlack);
    // Deeper pictures may carry a table for palette displays, but their pixels don't use it
    // and start where the file header says, even inside it.
    if (layout.bitCount <= 8) {
        const std::int64_t entries = coloursUsed != 0 ? coloursUsed : 1LL << layout.bitCount;
        if (entries > 256)
            fail("colour table too large");
        const int entrySize = core ? 3 : 4;
        const std::int64_t tableAt = end;
        end += entries * entrySize;
        if (end > size)
            fail("colour table cut short");
        for (std::int64_t i = 0; i < entries; ++i) {
            const std::int64_t at = tableAt + i * entrySize;
            layout.palette[static_cast<std::size_t>(i)] =
                OpaqueBlack | std::uint32_t{bytes[static_cast<std::size_t>(at + 2)]} << 16 |
                std::uint32_t{bytes[static_cast<std::size_t>(at + 1)]} << 8 |
                bytes[static_cast<std::size_t>(at)];
        }
    }

    // Pixels said to start inside the headers, the masks or a colour table in use are read
    // after them.
    layout.pixelsAt = std::max<std::int64_t>(readLe(bytes, 10, 4), end);
    if (layout.pixelsAt > size)
        fail("pixel rows cut short");
    // Run-length data may end early by design; rows of pixels may not.
    if (!isRunLength(layout.compression)) {
        const std::int64_t rowBytes = (width * layout.bitCount + 31) / 32 * 4;
        if (layout.pixelsAt + rowBytes * layout.rows > size)
            fail("pixel rows cut short");
    }
    return layout;
}

// One colour channel of a bit-field pixel, scaled to eight bits with rounding. Masks wider
// than eight bits keep their top eight.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
    {
        if (mask == 0)
            return;
        const int low = std::countr_zero(mask);
        const int bits = std::bit_width(mask >> low);
        const int kept = std::min(bits, 8);
        m_shift = low + bits - kept;
        m_mask = (1u << kept) - 1;
        for (std::uint32_t v = 0; v <= m_mask; ++v)
            m_scaled[v] = static_cast<std::uint8_t>((v * 255 + m_mask / 2) / m_mask);
    }

    std::uint32_t operator()(std::uint32_t pixel) const
    {
        return m_scaled[(pixel >> m_shift) & m_mask];
    }

private:
    int m_shift = 0;
    std::uint32_t m_mask = 0;
    std::array<std::uint8_t, 256> m_scaled{};
};

std::uint32_t *rowStart(Picture &picture, const Layout &layout, std::int64_t fileRow)
{
    const std::int64_t y = layout.topDown ? fileRow : layout.rows - 1 - fileRow;
    return picture.pixels.data() + y * layout.width;
}

void decodeRows(Bytes bytes, const Layout &layout, Picture &picture)
{
    const std::int64_t rowBytes = (layout.width * layout.bitCount + 31) / 32 * 4;
    const bool plainRgb32 = layout.bitCount == 32 && layout.masks[0] == 0xff0000 &&
                            layout.masks[1] == 0x00ff00 && layout.masks[2] == 0x0000ff;
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    const auto width = layout.width;

    for (std::int64_t row = 0; row < layout.rows; ++row) {
        const std::uint8_t *in = bytes.data() + layout.pixelsAt + row * rowBytes;
        std::uint32_t *out = rowStart(picture, layout, row);
        switch (layout.bitCount) {
        case 1:
            for (std::int64_t x = 0; x < width; ++x)
                out[x] = layout.palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (std::int64_t x = 0; x < width; ++x)
                out[x] = layout.palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0f];
            break;
        case 8:
            for (std::int64_t x = 0; x < width; ++x)
                out[x] = layout.palette[in[x]];
            break;
        case 24:
            for (std::int64_t x = 0; x < width; ++x, in += 3)
                out[x] =
                    OpaqueBlack | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
            break;
        default: // 16 and 32 bits, through their masks; alpha is never shown
            for (std::int64_t x = 0; x < width; ++x) {
                std::uint32_t value = in[0] | std::uint32_t{in[1]} << 8;
                if (layout.bitCount == 32)
                    value |= std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
                in += layout.bitCount / 8;
                out[x] = plainRgb32
                             ? OpaqueBlack | (value & 0xffffff)
                             : OpaqueBlack | red(value) << 16 | green(value) << 8 | blue(value);
            }
            break;
        }
    }
}

// Run-length data: runs and literal stretches cut off at the row's end, jumps, and an early
// end anywhere. What the data never reaches keeps the first colour of the table.
void decodeRunLength(Bytes bytes, const Layout &layout, Picture &picture)
{
    const bool fourBits = layout.compression == BiRle4;
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::int64_t at = layout.pixelsAt;
    std::int64_t x = 0, row = 0;
    std::uint32_t *out = rowStart(picture, layout, 0);

    auto put = [&](std::uint8_t index) {
        if (x < layout.width)
            out[x++] = layout.palette[index];
    };
    auto nextRow = [&](std::int64_t by) {
        row += by;
        if (row < layout.rows)
            out = rowStart(picture, layout, row);
    };

    while (row < layout.rows && at + 2 <= size) {
        const std::uint8_t count = bytes[static_cast<std::size_t>(at)];
        const std::uint8_t value = bytes[static_cast<std::size_t>(at + 1)];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < layout.width; ++i)
                put(fourBits ? (i & 1 ? value & 0x0f : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            nextRow(1);
            break;
        case 1: // end of bitmap
            return;
        case 2: // jump right and up
            if (at + 2 > size)
                return;
            x = std::min<std::int64_t>(x + bytes[static_cast<std::size_t>(at)], layout.width);
            nextRow(bytes[static_cast<std::size_t>(at + 1)]);
            at += 2;
            break;
        default: { // a literal stretch of `value` pixels, padded to a 16-bit boundary
            const std::int64_t dataBytes = fourBits ? (value + 1) / 2 : value;
            const std::int64_t present = std::min(dataBytes, size - at);
            for (int i = 0; i < value; ++i) {
                const std::int64_t byteAt = fourBits ? i / 2 : i;
                if (byteAt >= present)
                    return;
                const std::uint8_t byte = bytes[static_cast<std::size_t>(at + byteAt)];
                put(fourBits ? (i & 1 ? byte & 0x0f : byte >> 4) : byte);
            }
            at += dataBytes + (dataBytes & 1);
            break;
        }
        }
    }
}

} // namespace

Picture decodeBitmap(Bytes bytes)
{
    if (bytes.empty())
        return {};
    const Layout layout = checkStructure(bytes);

    Picture picture;
    picture.width = static_cast<int>(layout.width);
    picture.height = static_cast<int>(layout.rows);
    const auto count = static_cast<std::size_t>(layout.width * layout.rows);
    if (isRunLength(layout.compression)) {
        // Run-length data may skip any pixel, so every one starts in the first colour.
        picture.pixels.assign(count, layout.palette[0]);
        decodeRunLength(bytes, layout, picture);
    } else {
        // Uncompressed rows set every pixel.
        picture.pixels.resize(count);
        decodeRows(bytes, layout, picture);
    }
    return picture;
}
