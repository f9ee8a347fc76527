// Writes small Windows bitmaps in memory for the tests and benchmarks: 24-bit, 16-bit bit
// fields, 8-bit with a colour table, and 8- and 4-bit run-length encoded. Bottom-up rows and
// a 40-byte header, as the game's own pictures have.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bitmaps {

using Bytes = std::vector<std::uint8_t>;
struct Rgb {
    std::uint8_t red, green, blue;
    // As the decoder gives it.
    std::uint32_t argb() const
    {
        return 0xff000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
    }
};
using Index = std::function<std::uint8_t(int x, int y)>;

inline void putLe(Bytes &bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline Bytes header(int width, int height, int bitCount, std::uint32_t compression,
                    const std::vector<Rgb> &palette, std::size_t pixelBytes,
                    std::size_t extraBytes = 0)
{
    const auto pixelsAt = static_cast<std::uint32_t>(14 + 40 + extraBytes + palette.size() * 4);
    Bytes bytes{'B', 'M'};
    putLe(bytes, pixelsAt + static_cast<std::uint32_t>(pixelBytes), 4);
    putLe(bytes, 0, 4);
    putLe(bytes, pixelsAt, 4);
    putLe(bytes, 40, 4);
    putLe(bytes, static_cast<std::uint32_t>(width), 4);
    putLe(bytes, static_cast<std::uint32_t>(height), 4);
    putLe(bytes, 1, 2);
    putLe(bytes, static_cast<std::uint32_t>(bitCount), 2);
    putLe(bytes, compression, 4);
    putLe(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, static_cast<std::uint32_t>(palette.size()), 4);
    putLe(bytes, 0, 4);
    return bytes;
}

inline void append(Bytes &to, const Bytes &bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline void appendPalette(Bytes &bytes, const std::vector<Rgb> &palette)
{
    for (const Rgb &colour : palette)
        bytes.insert(bytes.end(), {colour.blue, colour.green, colour.red, 0});
}

// Rows bottom-up, each padded to four bytes; `pixel` appends one pixel's bytes.
inline Bytes rows(int width, int height, int bitCount,
                  const std::function<void(Bytes &, int x, int y)> &pixel)
{
    const auto rowBytes = static_cast<std::size_t>((width * bitCount + 31) / 32 * 4);
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x)
            pixel(out, x, y);
        out.resize(start + rowBytes, 0);
    }
    return out;
}

inline Bytes rgb24(int width, int height, const std::function<Rgb(int x, int y)> &colour)
{
    const Bytes pixels = rows(width, height, 24, [&](Bytes &out, int x, int y) {
        const Rgb c = colour(x, y);
        out.insert(out.end(), {c.blue, c.green, c.red});
    });
    Bytes bytes = header(width, height, 24, 0, {}, pixels.size());
    append(bytes, pixels);
    return bytes;
}

inline Bytes solid(int width, int height, Rgb colour)
{
    return rgb24(width, height, [colour](int, int) { return colour; });
}

// 5-6-5 bit fields, the masks right after the header.
inline Bytes rgb565(int width, int height, const std::function<Rgb(int x, int y)> &colour)
{
    const Bytes pixels = rows(width, height, 16, [&](Bytes &out, int x, int y) {
        const Rgb c = colour(x, y);
        putLe(out, (c.red >> 3u) << 11u | (c.green >> 2u) << 5u | c.blue >> 3u, 2);
    });
    Bytes bytes = header(width, height, 16, 3, {}, pixels.size(), 12);
    putLe(bytes, 0xf800, 4);
    putLe(bytes, 0x07e0, 4);
    putLe(bytes, 0x001f, 4);
    append(bytes, pixels);
    return bytes;
}

inline Bytes indexed8(int width, int height, const std::vector<Rgb> &palette, const Index &index)
{
    const Bytes pixels =
        rows(width, height, 8, [&](Bytes &out, int x, int y) { out.push_back(index(x, y)); });
    Bytes bytes = header(width, height, 8, 0, palette, pixels.size());
    appendPalette(bytes, palette);
    append(bytes, pixels);
    return bytes;
}

// Runs of two or more become encoded runs; stretches of three or more differing pixels go
// in absolute mode, padded to a 16-bit boundary; one or two stray pixels are runs of one.
// Four bits: a run repeats a pair of pixels, so it covers pixels that alternate too.
inline void encodeRow(Bytes &out, const std::vector<std::uint8_t> &row, bool fourBits)
{
    const std::size_t width = row.size();
    auto runAt = [&](std::size_t at) {
        std::size_t length = 1;
        while (at + length < width && length < 255 &&
               row[at + length] == row[fourBits ? at + length % 2 : at])
            ++length;
        return length;
    };
    auto pack = [&](std::size_t at, std::size_t count) {
        if (!fourBits)
            return row[at];
        const auto second = count > 1 ? row[at + 1] : 0;
        return static_cast<std::uint8_t>(row[at] << 4 | second);
    };
    std::size_t x = 0;
    while (x < width) {
        const std::size_t run = runAt(x);
        if (run >= (fourBits ? 3 : 2)) {
            out.insert(out.end(), {static_cast<std::uint8_t>(run), pack(x, run)});
            x += run;
            continue;
        }
        std::size_t literal = 0;
        while (x + literal < width && literal < 254 && runAt(x + literal) < (fourBits ? 3 : 2))
            ++literal;
        if (literal < 3) {
            if (fourBits) {
                out.insert(out.end(), {static_cast<std::uint8_t>(literal), pack(x, literal)});
            } else {
                for (std::size_t i = 0; i < literal; ++i)
                    out.insert(out.end(), {1, row[x + i]});
            }
            x += literal;
            continue;
        }
        out.insert(out.end(), {0, static_cast<std::uint8_t>(literal)});
        const std::size_t dataStart = out.size();
        for (std::size_t i = 0; i < literal; i += fourBits ? 2 : 1)
            out.push_back(pack(x + i, literal - i));
        if ((out.size() - dataStart) % 2)
            out.push_back(0);
        x += literal;
    }
    out.insert(out.end(), {0, 0}); // end of line
}

inline Bytes runLength(int width, int height, int bitCount, const std::vector<Rgb> &palette,
                       const Index &index)
{
    Bytes encoded;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = index(x, y);
        encodeRow(encoded, row, bitCount == 4);
    }
    encoded.insert(encoded.end(), {0, 1}); // end of bitmap
    Bytes bytes = header(width, height, bitCount, bitCount == 4 ? 2 : 1, palette, encoded.size());
    appendPalette(bytes, palette);
    append(bytes, encoded);
    return bytes;
}

inline Bytes rle8(int width, int height, const std::vector<Rgb> &palette, const Index &index)
{
    return runLength(width, height, 8, palette, index);
}

inline Bytes rle4(int width, int height, const std::vector<Rgb> &palette, const Index &index)
{
    return runLength(width, height, 4, palette, index);
}

// A bitmap whose header says exactly what the caller asks, true or not, followed by `tail`.
// The colour table has the entries the header promises, every byte of them `tableByte`;
// negative sizes are written in two's complement, as the format has them.
inline Bytes raw(std::int64_t width, std::int64_t height, int bitCount, std::uint32_t compression,
                 const Bytes &tail, std::int64_t coloursUsed = 0, std::int64_t headerSize = 40,
                 std::uint8_t tableByte = 0x7f)
{
    const std::int64_t entries =
        coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? std::int64_t{1} << bitCount : 0);
    const std::int64_t pixelsAt = 14 + headerSize + entries * 4;
    auto put = [](Bytes &bytes, std::int64_t value, int width) {
        putLe(bytes, static_cast<std::uint32_t>(value), width);
    };
    Bytes bytes{'B', 'M'};
    put(bytes, pixelsAt + static_cast<std::int64_t>(tail.size()), 4);
    put(bytes, 0, 4);
    put(bytes, pixelsAt, 4);
    put(bytes, headerSize, 4);
    put(bytes, width, 4);
    put(bytes, height, 4);
    put(bytes, 1, 2);
    put(bytes, bitCount, 2);
    put(bytes, compression, 4);
    put(bytes, static_cast<std::int64_t>(tail.size()), 4);
    put(bytes, 2835, 4);
    put(bytes, 2835, 4);
    put(bytes, coloursUsed, 4);
    put(bytes, 0, 4);
    bytes.resize(static_cast<std::size_t>(14 + headerSize), 0);
    bytes.resize(static_cast<std::size_t>(pixelsAt), tableByte);
    append(bytes, tail);
    return bytes;
}

inline void save(const std::string &path, const Bytes &bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace bitmaps
