// Writes Windows bitmaps for the benchmarks: 24-bit, 8-bit with a colour table, and 8-bit
// run-length encoded. Bottom-up rows and a 40-byte header, as the game's own pictures have.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench::bitmaps {

using Bytes = std::vector<std::uint8_t>;
// Members are in red, green, blue order, but the file stores blue first, so header and rgb24 swap
// them as they write.
struct Rgb {
    std::uint8_t red, green, blue;
};

// Appends the lowest width bytes of value, lowest first, by shifting, so the result doesn't depend
// on the host's byte order. 2835 is 0x0B13, which at width 4 goes out as 13 0B 00 00.
inline void putLe(Bytes &bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Builds all that comes before the pixels. pixelBytes goes into two size fields, so the caller
// must append exactly that many bytes afterwards.
inline Bytes header(int width, int height, int bitCount, std::uint32_t compression,
                    const std::vector<Rgb> &palette, std::size_t pixelBytes)
{
    // File header, info header, then four bytes for each colour: 54 without a palette, 1078 with
    // 256 colours.
    const auto pixelsAt = static_cast<std::uint32_t>(14 + 40 + palette.size() * 4);
    Bytes bytes{'B', 'M'};
    putLe(bytes, pixelsAt + static_cast<std::uint32_t>(pixelBytes), 4);
    putLe(bytes, 0, 4);
    putLe(bytes, pixelsAt, 4);
    putLe(bytes, 40, 4);
    putLe(bytes, static_cast<std::uint32_t>(width), 4);
    // A positive height means the bottom row is stored first, which is why the writers below count
    // y down.
    putLe(bytes, static_cast<std::uint32_t>(height), 4);
    putLe(bytes, 1, 2);
    putLe(bytes, static_cast<std::uint32_t>(bitCount), 2);
    putLe(bytes, compression, 4);
    putLe(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, static_cast<std::uint32_t>(palette.size()), 4);
    putLe(bytes, 0, 4);
    for (const Rgb &colour : palette)
        bytes.insert(bytes.end(), {colour.blue, colour.green, colour.red, 0});
    return bytes;
}

inline Bytes rgb24(int width, int height, const std::function<Rgb(int x, int y)> &pixel)
{
    // Rows are padded to whole 32-bit words. For width 210 that is (5040 + 31) / 32 = 158 words,
    // or 632 bytes: 630 of colour and 2 of padding.
    const int rowBytes = (width * 24 + 31) / 32 * 4;
    Bytes rows;
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = rows.size();
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            rows.insert(rows.end(), {colour.blue, colour.green, colour.red});
        }
        rows.resize(start + static_cast<std::size_t>(rowBytes), 0);
    }
    // The header needs the size of the pixel data, so it is made after the rows.
    Bytes bytes = header(width, height, 24, 0, {}, rows.size());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

inline Bytes indexed8(int width, int height, const std::vector<Rgb> &palette,
                      const std::function<std::uint8_t(int x, int y)> &index)
{
    // The same rounding with one byte a pixel: width 210 gives 212.
    const int rowBytes = (width + 3) / 4 * 4;
    Bytes rows;
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = rows.size();
        for (int x = 0; x < width; ++x)
            rows.push_back(index(x, y));
        rows.resize(start + static_cast<std::size_t>(rowBytes), 0);
    }
    Bytes bytes = header(width, height, 8, 0, palette, rows.size());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// Runs of two or more become encoded runs; stretches of three or more differing pixels go
// in absolute mode, padded to a 16-bit boundary; one or two stray pixels are runs of one.
inline void encodeRle8Row(Bytes &out, const std::vector<std::uint8_t> &row)
{
    const std::size_t width = row.size();
    auto runAt = [&](std::size_t at) {
        std::size_t length = 1;
        // The count has to fit one byte, so 300 equal pixels come out as a run of 255 and another
        // of 45.
        while (at + length < width && length < 255 && row[at + length] == row[at])
            ++length;
        return length;
    };
    std::size_t x = 0;
    while (x < width) {
        std::size_t run = runAt(x);
        if (run >= 2) {
            out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
            x += run;
            continue;
        }
        std::size_t literal = 0;
        // Stops where a run of two or more starts. The pixel at x is already known not to start
        // one, so literal is at least 1 and the outer loop moves on.
        while (x + literal < width && literal < 255 && runAt(x + literal) < 2)
            ++literal;
        // After a zero byte, the values 0, 1 and 2 are escape codes rather than counts, so
        // absolute mode can't hold fewer than three pixels.
        if (literal < 3) {
            for (std::size_t i = 0; i < literal; ++i)
                out.insert(out.end(), {1, row[x + i]});
        } else {
            out.insert(out.end(), {0, static_cast<std::uint8_t>(literal)});
            out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                       row.begin() + static_cast<std::ptrdiff_t>(x + literal));
            if (literal % 2)
                out.push_back(0);
        }
        x += literal;
    }
    out.insert(out.end(), {0, 0}); // end of line
}

inline Bytes rle8(int width, int height, const std::vector<Rgb> &palette,
                  const std::function<std::uint8_t(int x, int y)> &index)
{
    Bytes encoded;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = index(x, y);
        encodeRle8Row(encoded, row);
    }
    encoded.insert(encoded.end(), {0, 1}); // end of bitmap
    // Compression 1 marks 8-bit run-length data. Its size is known only once every row and the end
    // marker are in.
    Bytes bytes = header(width, height, 8, 1, palette, encoded.size());
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    return bytes;
}

inline void save(const std::string &path, const Bytes &bytes)
{
    // Binary mode keeps bytes that look like newlines as they are. The temporary stream is flushed
    // and closed at the end of this statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace bench::bitmaps
