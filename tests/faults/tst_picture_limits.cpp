// The reader's two limits, on both sides of each, and headers that lie about what follows.
#include "BitmapWriter.h"
#include "DecodeReason.h"
#include "PictureFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 40-byte-header bitmap whose header says what the caller wants, followed by `tail`.
QByteArray bitmap(qint64 width, qint64 height, int bitCount, int compression,
                  const QByteArray &tail, qint64 coloursUsed = 0, qint64 headerSize = 40)
{
    const qint64 tableEntries =
        coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? 1 << bitCount : 0);
    const qint64 pixelsAt = 14 + headerSize + tableEntries * 4;
    QByteArray bytes("BM");
    // Negative heights are written in two's complement, as the format has them.
    auto put = [&bytes](qint64 value, int width) {
        BitmapWriter::putLe(bytes, static_cast<quint32>(value), width);
    };
    put(pixelsAt + tail.size(), 4);
    put(0, 4);
    put(pixelsAt, 4);
    put(headerSize, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(bitCount, 2);
    put(compression, 4);
    put(tail.size(), 4);
    put(2835, 4);
    put(2835, 4);
    put(coloursUsed, 4);
    put(0, 4);
    bytes.append(QByteArray(headerSize - 40, '\0'));
    bytes.append(QByteArray(tableEntries * 4, '\x7f'));
    return bytes + tail;
}

constexpr int Rgb = 0, Rle8 = 1;
// Run-length data that ends the picture at once: all of it in colour 0.
const QByteArray EndOfBitmap("\0\1", 2);

} // namespace

class PictureLimitsTest : public QObject {
    Q_OBJECT

private slots:
    void hugeHeadersFailFast_data();
    void hugeHeadersFailFast();
    void largestPictureStillDecodes();
    void fileSizeCap_data();
    void fileSizeCap();
    void headersThatLie_data();
    void headersThatLie();
    void skippedPixelsAreTheFirstColour_data();
    void skippedPixelsAreTheFirstColour();
};

void PictureLimitsTest::hugeHeadersFailFast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Claims 100000 x 100000 pixels: 40 GB as shown, in a file of a few bytes.
    QTest::newRow("24-bit") << bitmap(100000, 100000, 24, Rgb, QByteArray(16, '\0'));
    QTest::newRow("top-down") << bitmap(100000, -100000, 24, Rgb, QByteArray(16, '\0'));
    QTest::newRow("run-length") << bitmap(100000, 100000, 8, Rle8, EndOfBitmap);
    QTest::newRow("1-bit") << bitmap(100000, 100000, 1, Rgb, QByteArray(16, '\0'));
    QTest::newRow("widest") << bitmap(0x7fffffff, 0x7fffffff, 32, Rgb, QByteArray(16, '\0'));
    // One pixel more than 64 MB holds at four bytes a pixel.
    QTest::newRow("just over") << bitmap(8193, 2048, 8, Rle8, EndOfBitmap);
}

void PictureLimitsTest::hugeHeadersFailFast()
{
    QFETCH(QByteArray, bytes);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(decodeReason(bytes), QStringLiteral("picture too large"));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + " ms"));
}

// Exactly at the limit: Qt's own allocation limit must let it through too.
void PictureLimitsTest::largestPictureStillDecodes()
{
    const QImage image = PictureFile::decodeBitmap(bitmap(8192, 2048, 8, Rle8, EndOfBitmap));
    QCOMPARE(image.size(), QSize(8192, 2048));
    QCOMPARE(image.pixel(8191, 2047), qRgb(0x7f, 0x7f, 0x7f));
}

void PictureLimitsTest::fileSizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");
    // At the cap the file is read (and isn't a bitmap); one byte more and it isn't.
    QTest::newRow("at the cap") << PictureFile::MaxFileSize << "not a bitmap";
    QTest::newRow("one byte over") << PictureFile::MaxFileSize + 1 << "file too large";
    QTest::newRow("1 GB") << (qint64{1} << 30) << "file too large";
}

void PictureLimitsTest::fileSizeCap()
{
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("sparse.bmp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
    file.close();

    QElapsedTimer clock;
    clock.start();
    try {
        PictureFile::read(path);
        QFAIL("a file of zeros was read as a picture");
    } catch (const PictureError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Cannot show the picture \"%1\": %2.").arg(path, reason));
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
}

void PictureLimitsTest::headersThatLie_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray row(4, '\0');
    for (const int headerSize : {13, 15, 16, 39, 52, 56, 125}) {
        QByteArray bytes = bitmap(1, 1, 24, Rgb, row);
        bytes[14] = static_cast<char>(headerSize);
        QTest::newRow(qPrintable(QStringLiteral("header of %1 bytes").arg(headerSize)))
            << bytes.left(14 + headerSize + 4) << "not a bitmap: unknown header";
    }
    QTest::newRow("no width") << bitmap(0, 1, 24, Rgb, row) << "the picture has no size";
    QTest::newRow("negative width") << bitmap(-1, 1, 24, Rgb, row) << "the picture has no size";
    QTest::newRow("no height") << bitmap(1, 0, 24, Rgb, row) << "the picture has no size";
    QTest::newRow("257 colours") << bitmap(1, 1, 8, Rgb, row, 257) << "colour table too large";
    QByteArray manyColours = bitmap(1, 1, 24, Rgb, row);
    manyColours.replace(46, 4, QByteArray(4, '\xff'));
    QTest::newRow("4 billion colours") << manyColours << "colour table cut short";
    // The masks of the v4 and v5 headers are inside them, so none follow.
    QTest::newRow("v5 bit fields")
        << bitmap(1, 1, 32, 3, row, 0, 124).left(14 + 124 + 4) << QString();
    // Pixels promised before the colour table ends are read after it.
    QByteArray early = bitmap(1, 1, 8, Rgb, QByteArray(1, '\0'));
    early[10] = 14;
    QTest::newRow("pixels inside the table") << early << "pixel rows cut short";
    QByteArray beyond = bitmap(8, 8, 8, Rle8, EndOfBitmap);
    beyond[11] = 0x10;
    QTest::newRow("run-length pixels beyond the end") << beyond << "pixel rows cut short";
}

void PictureLimitsTest::headersThatLie()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QCOMPARE(decodeReason(bytes), reason);
}

void PictureLimitsTest::skippedPixelsAreTheFirstColour_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Two pixels of colour 1, a jump of 5 right and 3 up, one more pixel, then the end.
    QTest::newRow("8 bits") << bitmap(64, 64, 8, Rle8, QByteArray("\2\1\0\2\5\3\1\1\0\1", 10), 2);
    QTest::newRow("4 bits") << bitmap(64, 64, 4, 2, QByteArray("\2\x11\0\2\5\3\1\x11\0\1", 10), 2);
    // Data that stops inside a run, inside literal pixels, or inside a jump: what is missing
    // is skipped.
    QTest::newRow("cut in a run") << bitmap(64, 64, 8, Rle8, QByteArray("\3\1\5", 3), 2);
    QTest::newRow("cut in literal pixels")
        << bitmap(64, 64, 8, Rle8, QByteArray("\0\6\1\1\1", 5), 2);
    QTest::newRow("cut in a jump") << bitmap(64, 64, 8, Rle8, QByteArray("\3\1\0\2\5", 5), 2);
}

// What Qt skips it leaves as the allocation found it; the reader must not show that.
void PictureLimitsTest::skippedPixelsAreTheFirstColour()
{
    QFETCH(QByteArray, bytes);
    for (int round = 0; round < 8; ++round) {
        // Freed blocks of the picture's size, full of another colour's index, for the
        // allocator to hand out again.
        QImage dirty(64, 64, QImage::Format_Indexed8);
        dirty.fill(1);
        dirty = QImage();

        QImage image = PictureFile::decodeBitmap(bytes);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
        int set = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                set += image.pixelIndex(x, y);
        }
        QCOMPARE(set, 3);
    }
}

QTEST_GUILESS_MAIN(PictureLimitsTest)
#include "tst_picture_limits.moc"
