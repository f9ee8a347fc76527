// Our bitmap decoder against Qt's on the same bytes in memory, for each kind of file the
// game could be given, at the game's picture size and at the largest size we allow.
#include "Bitmap.h"
#include "Bitmaps.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <map>
#include <string>

namespace {

enum Kind { Rgb24, Indexed8, Rle8, Rle4, Bitfields16 };
const char *const KindNames[] = {"24-bit", "8-bit", "RLE8", "RLE4", "bitfields16"};

// A cartoon's worth of detail: wide flat areas with outlines, over a strip of texture where
// no two neighbours match, so that the run-length files mix long runs with literal stretches
// of odd and even lengths.
std::uint8_t sceneIndex(int x, int y, int width, int height, int colours)
{
    const int dx = x - width / 2, dy = (y - height / 2) * 210 / 180 * width / 210;
    const int ring = (dx * dx + dy * dy) / (400 * width / 210 + 1);
    if (ring % 5 == 0)
        return 1; // outline
    if (y > height * 5 / 6)
        return static_cast<std::uint8_t>(2 + (x * 7 + y) % (colours / 2 - 2)); // texture
    return static_cast<std::uint8_t>(colours / 2 + ring % (colours / 2));
}

const bitmaps::Bytes &file(Kind kind, int width, int height)
{
    static std::map<std::tuple<Kind, int, int>, bitmaps::Bytes> files;
    auto &bytes = files[{kind, width, height}];
    if (!bytes.empty())
        return bytes;
    const int colours = kind == Rle4 ? 16 : 256;
    std::vector<bitmaps::Rgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 256 / colours),
                           static_cast<std::uint8_t>(255 - i * 256 / colours),
                           static_cast<std::uint8_t>(i * 3)});
    const auto index = [=](int x, int y) { return sceneIndex(x, y, width, height, colours); };
    const auto colour = [&](int x, int y) { return palette[index(x, y)]; };
    switch (kind) {
    case Rgb24:
        bytes = bitmaps::rgb24(width, height, colour);
        break;
    case Indexed8:
        bytes = bitmaps::indexed8(width, height, palette, index);
        break;
    case Rle8:
        bytes = bitmaps::rle8(width, height, palette, index);
        break;
    case Rle4:
        bytes = bitmaps::rle4(width, height, palette, index);
        break;
    case Bitfields16:
        bytes = bitmaps::rgb565(width, height, colour);
        break;
    }
    return bytes;
}

QImage decodeWithQt(const bitmaps::Bytes &bytes)
{
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Both decoders must agree before either is timed: a fast decoder that is wrong is no use.
bool decodersAgree(const bitmaps::Bytes &bytes)
{
    const Picture ours = decodeBitmap(bytes);
    const QImage theirs = decodeWithQt(bytes).convertToFormat(QImage::Format_RGB32);
    if (theirs.width() != ours.width || theirs.height() != ours.height)
        return false;
    for (int y = 0; y < ours.height; ++y) {
        const auto *line = reinterpret_cast<const std::uint32_t *>(theirs.constScanLine(y));
        for (int x = 0; x < ours.width; ++x) {
            // Qt rounds five and six bits to eight its own way.
            const std::uint32_t a = ours.pixel(x, y), b = line[x];
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
                if (d > 8 || d < -8)
                    return false;
            }
        }
    }
    return true;
}

void Ours(benchmark::State &state)
{
    const auto &bytes = file(Kind(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
    if (!decodersAgree(bytes))
        state.SkipWithError("the decoders disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeBitmap(bytes));
    state.SetLabel(KindNames[state.range(0)]);
}

void Qt(benchmark::State &state)
{
    const auto &bytes = file(Kind(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeWithQt(bytes));
    state.SetLabel(KindNames[state.range(0)]);
}

// Qt keeps 1-, 4- and 8-bit pictures indexed and converts them whenever they are painted; ours
// come out as they are painted.
void QtAsPainted(benchmark::State &state)
{
    const auto &bytes = file(Kind(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeWithQt(bytes).convertToFormat(QImage::Format_RGB32));
    state.SetLabel(KindNames[state.range(0)]);
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    for (int kind = Rgb24; kind <= Bitfields16; ++kind) {
        benchmark->Args({kind, 210, 180});
        benchmark->Args({kind, 8192, 2048});
    }
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Ours)->Apply(sizes);
BENCHMARK(Qt)->Apply(sizes);
BENCHMARK(QtAsPainted)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
