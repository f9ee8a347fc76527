// The decoder against the public BMP suite and against small files written here, one for
// each way run-length data moves through a picture.
#include "Bitmap.h"
#include "Bitmaps.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using bitmaps::Bytes;

const fs::path Suite = BMPSUITE_DIR;
const fs::path References = REFERENCE_DIR;

// Exactly as long as the file, so that a sanitizer sees any read past its end.
Bytes readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    REQUIRE_MESSAGE(in, "can't open ", path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A binary PPM, as ImageMagick writes the reference pictures for these tests.
Picture readPpm(const fs::path &path)
{
    const Bytes bytes = readFile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    REQUIRE((magic == "P6" && maximum == 255));
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const auto r = static_cast<std::uint32_t>(in.get());
        const auto g = static_cast<std::uint32_t>(in.get());
        const auto b = static_cast<std::uint32_t>(in.get());
        picture.pixels.push_back(0xff000000u | r << 16 | g << 8 | b);
    }
    REQUIRE(in);
    return picture;
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift <= 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                       static_cast<int>((b >> shift) & 0xff)));
    return most;
}

std::string hex(std::uint32_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

const std::vector<bitmaps::Rgb> TwoColours = {{0x10, 0x20, 0x30}, {0xf0, 0xe0, 0xd0}};

// A bitmap with TwoColours as its colour table and `data` as its pixels.
Bytes twoColourBitmap(int width, int height, int bitCount, std::uint32_t compression,
                      const Bytes &data)
{
    Bytes bytes = bitmaps::raw(width, height, bitCount, compression, data, 2);
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const bitmaps::Rgb colour = TwoColours[entry];
        bytes[54 + 4 * entry] = colour.blue;
        bytes[55 + 4 * entry] = colour.green;
        bytes[56 + 4 * entry] = colour.red;
    }
    return bytes;
}

// Colour 1 at the points given, counted from the top-left, and colour 0 everywhere else.
void requireColourOneAt(const Picture &picture, std::vector<std::pair<int, int>> points)
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool one =
                std::find(points.begin(), points.end(), std::pair{x, y}) != points.end();
            CAPTURE(x);
            CAPTURE(y);
            REQUIRE(picture.pixel(x, y) == TwoColours[one ? 1 : 0].argb());
        }
    }
}

} // namespace

TEST_CASE("every good file of the suite decodes as its reference shows it")
{
    std::ifstream expected(Suite / "expected.tsv");
    REQUIRE_MESSAGE(expected, "can't open ", (Suite / "expected.tsv").string());
    std::string file, reference;
    int read = 0, compared = 0;
    while (expected >> file >> reference) {
        CAPTURE(file);
        const Picture decoded = decodeBitmap(readFile(Suite / file));
        ++read;
        REQUIRE(!decoded.isEmpty());
        if (reference == "-")
            continue;
        ++compared;
        const Picture wanted =
            readPpm(References / fs::path(reference).filename().replace_extension(".ppm"));
        REQUIRE(decoded.width == wanted.width);
        REQUIRE(decoded.height == wanted.height);
        // Five or six bits scaled exactly to eight may round either way, by one step; a reader
        // that only shifts them is up to seven steps too dark. Everything else is exact.
        const int tolerance = file.find("rgb16") != std::string::npos ? 1 : 0;
        for (std::size_t i = 0; i < wanted.pixels.size(); ++i) {
            if (channelDistance(decoded.pixels[i], wanted.pixels[i]) > tolerance)
                FAIL("pixel ", i % static_cast<std::size_t>(wanted.width), ",",
                     i / static_cast<std::size_t>(wanted.width), " is ", hex(decoded.pixels[i]),
                     ", want ", hex(wanted.pixels[i]));
        }
    }
    REQUIRE(read > 0);
    MESSAGE(read, " good files of the BMP suite read, ", compared, " against their reference");
}

TEST_CASE("every bad file of the suite gives a reason or a whole opaque picture")
{
    REQUIRE_MESSAGE(fs::is_directory(Suite / "b"), "no folder ", (Suite / "b").string());
    int read = 0, refused = 0;
    for (const auto &entry : fs::directory_iterator(Suite / "b")) {
        CAPTURE(entry.path().filename().string());
        const Bytes bytes = readFile(entry.path());
        ++read;
        try {
            const Picture picture = decodeBitmap(bytes);
            REQUIRE(picture.pixels.size() ==
                    static_cast<std::size_t>(picture.width) * picture.height);
            for (const std::uint32_t pixel : picture.pixels)
                REQUIRE((pixel >> 24) == 0xffu);
        } catch (const PictureError &error) {
            REQUIRE(std::string(error.what()) != "");
            ++refused;
        }
    }
    REQUIRE(read > 0);
    MESSAGE(read, " bad files of the BMP suite read, ", refused, " refused");
}

TEST_CASE("an empty file is an empty picture") { CHECK(decodeBitmap({}).isEmpty()); }

TEST_CASE("what the encoders write decodes back to the same picture")
{
    const auto index = [](int x, int y) { return static_cast<std::uint8_t>((x / 3 + y) % 7); };
    std::vector<bitmaps::Rgb> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i), 0});
    const auto colour = [&](int x, int y) { return palette[index(x, y)]; };

    // Odd and even widths: literal stretches and row padding of every length.
    for (const int width : {1, 2, 3, 5, 8, 13}) {
        CAPTURE(width);
        const std::pair<const char *, Bytes> files[] = {
            {"24 bits", bitmaps::rgb24(width, 4, colour)},
            {"8 bits", bitmaps::indexed8(width, 4, palette, index)},
            {"RLE8", bitmaps::rle8(width, 4, palette, index)},
            {"RLE4", bitmaps::rle4(width, 4, palette, index)},
        };
        // Not a structured binding: clang 14, which the web build uses, can't capture one.
        for (const auto &file : files) {
            const char *kind = file.first;
            CAPTURE(kind);
            const Picture picture = decodeBitmap(file.second);
            REQUIRE(picture.width == width);
            REQUIRE(picture.height == 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < width; ++x)
                    REQUIRE(picture.pixel(x, y) == colour(x, y).argb());
        }
    }
}

TEST_CASE("top-down rows are read from the top")
{
    // Two rows of one pixel: first colour 1, then colour 0.
    const Bytes rows = {1, 0, 0, 0, 0, 0, 0, 0};
    requireColourOneAt(decodeBitmap(twoColourBitmap(1, -2, 8, 0, rows)), {{0, 0}});
    requireColourOneAt(decodeBitmap(twoColourBitmap(1, 2, 8, 0, rows)), {{0, 1}});
}

TEST_CASE("alpha is never shown")
{
    // Two 32-bit pixels, one fully transparent: its colour shows, opaque.
    const Bytes rows = {0x30, 0x20, 0x10, 0x00, 0xd0, 0xe0, 0xf0, 0x80};
    const Picture picture = decodeBitmap(bitmaps::raw(2, 1, 32, 0, rows));
    CHECK(picture.pixel(0, 0) == 0xff102030u);
    CHECK(picture.pixel(1, 0) == 0xfff0e0d0u);
}

TEST_CASE("run-length data moves through the picture as it says")
{
    struct Row {
        const char *name;
        int bitCount;
        Bytes data;
        std::vector<std::pair<int, int>> colourOne; // from the top-left of a 6 x 4 picture
    };
    const Row rows[] = {
        // Rows are written bottom-up, so the first row of data is the picture's last.
        {"a run", 8, {3, 1, 0, 1}, {{0, 3}, {1, 3}, {2, 3}}},
        {"a run past the row's end is cut there",
         8,
         {9, 1, 0, 1},
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"end of line", 8, {1, 1, 0, 0, 2, 1, 0, 1}, {{0, 3}, {0, 2}, {1, 2}}},
        {"a jump right and up", 8, {1, 1, 0, 2, 3, 2, 1, 1, 0, 1}, {{0, 3}, {4, 1}}},
        {"a jump out of the picture ends it", 8, {0, 2, 0, 9, 1, 1}, {}},
        {"a jump past the row's end stops at it", 8, {0, 2, 200, 0, 1, 1, 0, 0, 1, 1}, {{0, 2}}},
        {"an odd literal stretch is padded",
         8,
         {0, 3, 1, 0, 1, 0, 1, 1, 0, 1},
         {{0, 3}, {2, 3}, {3, 3}}},
        {"an even literal stretch isn't",
         8,
         {0, 4, 0, 1, 1, 0, 1, 1, 0, 1},
         {{1, 3}, {2, 3}, {4, 3}}},
        {"a literal stretch past the row's end is cut there",
         8,
         {0, 8, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1},
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {0, 2}}},
        {"end of bitmap stops everything", 8, {0, 1, 3, 1}, {}},
        {"four bits: a run repeats its pair", 4, {5, 0x10, 0, 1}, {{0, 3}, {2, 3}, {4, 3}}},
        {"four bits: an odd literal stretch",
         4,
         {0, 3, 0x01, 0x10, 2, 0x11, 0, 1},
         {{1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {"four bits: a jump", 4, {0, 2, 5, 3, 1, 0x10, 0, 1}, {{5, 0}}},
        // What is missing is skipped: data that stops inside a pair, a literal stretch or
        // a jump, or with no end at all.
        {"cut inside a pair", 8, {2, 1, 5}, {{0, 3}, {1, 3}}},
        {"cut inside a literal stretch", 8, {0, 6, 1, 1, 1}, {{0, 3}, {1, 3}, {2, 3}}},
        {"cut inside a jump", 8, {2, 1, 0, 2, 5}, {{0, 3}, {1, 3}}},
        {"no end of bitmap", 8, {2, 1}, {{0, 3}, {1, 3}}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        requireColourOneAt(
            decodeBitmap(twoColourBitmap(6, 4, row.bitCount, row.bitCount == 4 ? 2 : 1, row.data)),
            row.colourOne);
    }
}

TEST_CASE("indices past the colour table show black")
{
    const Picture picture = decodeBitmap(bitmaps::raw(2, 1, 8, 0, {1, 5, 0, 0}, 2));
    CHECK(picture.pixel(0, 0) == 0xff7f7f7fu);
    CHECK(picture.pixel(1, 0) == 0xff000000u);
}
