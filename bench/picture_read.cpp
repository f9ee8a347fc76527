// PictureFile::read as LoadPicture calls it: open, read the whole file and decode it, for a
// picture of the game's size in each of the two kinds its pictures come in.
#include "Bitmaps.h"
#include "PictureFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

constexpr int Width = 210;
constexpr int Height = 180;

// A cartoon's worth of detail: wide flat areas with outlines, over a strip of texture where
// no two neighbours match, so that the run-length file mixes long runs with absolute
// stretches of odd and even lengths.
std::uint8_t sceneIndex(int x, int y)
{
    const int dx = x - Width / 2, dy = y - Height / 2;
    const int ring = (dx * dx + dy * dy) / 400;
    if (ring % 5 == 0)
        return 1; // outline
    if (y > 150)
        return static_cast<std::uint8_t>(2 + (x * 7 + y) % 13); // texture
    return static_cast<std::uint8_t>(16 + ring % 200);
}

std::vector<bench::bitmaps::Rgb> scenePalette()
{
    std::vector<bench::bitmaps::Rgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 3)});
    return palette;
}

// Writes both files afresh for each run and checks that they read back as written: timing
// a reader that gets the picture wrong would be worth nothing.
class PictureFiles : public benchmark::Fixture {
public:
    void SetUp(benchmark::State &state) override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const auto palette = scenePalette();
        rgb24 = m_dir->filePath(QStringLiteral("rgb24.bmp"));
        rle8 = m_dir->filePath(QStringLiteral("rle8.bmp"));
        bench::bitmaps::save(rgb24.toStdString(),
                             bench::bitmaps::rgb24(Width, Height, [&](int x, int y) {
                                 return palette[sceneIndex(x, y)];
                             }));
        bench::bitmaps::save(rle8.toStdString(),
                             bench::bitmaps::rle8(Width, Height, palette, sceneIndex));
        for (const QString &path : {rgb24, rle8}) {
            if (!readsBack(path, palette))
                state.SkipWithError(("decoded picture differs: " + path.toStdString()).c_str());
        }
    }

    void TearDown(benchmark::State &) override { m_dir.reset(); }

protected:
    QString rgb24, rle8;

private:
    static bool readsBack(const QString &path, const std::vector<bench::bitmaps::Rgb> &palette)
    {
        const QImage image = PictureFile::read(path);
        if (image.size() != QSize(Width, Height))
            return false;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const auto want = palette[sceneIndex(x, y)];
                if (image.pixel(x, y) != qRgb(want.red, want.green, want.blue))
                    return false;
            }
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

BENCHMARK_DEFINE_F(PictureFiles, Read24Bit)(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureFile::read(rgb24));
}

BENCHMARK_DEFINE_F(PictureFiles, ReadRle8)(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureFile::read(rle8));
}

BENCHMARK_REGISTER_F(PictureFiles, Read24Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(PictureFiles, ReadRle8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
