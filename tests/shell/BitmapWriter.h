// Writes small Windows bitmaps in memory, so that a test's picture can be read in the test.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>

namespace BitmapWriter {

inline void putLe(QByteArray &bytes, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A bottom-up bitmap with a 40-byte header. 24 bits: `pixel(x, y)` gives each colour.
// 8 bits: `palette` is the colour table and pixel(x, y).red() the index.
template <typename Pixel>
QByteArray write(int width, int height, int bitCount, const QList<QColor> &palette, Pixel pixel)
{
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    const int tableBytes = static_cast<int>(palette.size()) * 4;
    const int pixelsAt = 14 + 40 + tableBytes;
    QByteArray bytes("BM");
    putLe(bytes, static_cast<quint32>(pixelsAt + rowBytes * height), 4);
    putLe(bytes, 0, 4);
    putLe(bytes, static_cast<quint32>(pixelsAt), 4);
    putLe(bytes, 40, 4);
    putLe(bytes, static_cast<quint32>(width), 4);
    putLe(bytes, static_cast<quint32>(height), 4);
    putLe(bytes, 1, 2);
    putLe(bytes, static_cast<quint32>(bitCount), 2);
    putLe(bytes, 0, 4); // uncompressed
    putLe(bytes, static_cast<quint32>(rowBytes * height), 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, 2835, 4);
    putLe(bytes, static_cast<quint32>(palette.size()), 4);
    putLe(bytes, 0, 4);
    for (const QColor &colour : palette) {
        bytes.append(static_cast<char>(colour.blue()));
        bytes.append(static_cast<char>(colour.green()));
        bytes.append(static_cast<char>(colour.red()));
        bytes.append('\0');
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const QColor colour = pixel(x, y);
            if (bitCount == 8) {
                row.append(static_cast<char>(colour.red()));
            } else {
                row.append(static_cast<char>(colour.blue()));
                row.append(static_cast<char>(colour.green()));
                row.append(static_cast<char>(colour.red()));
            }
        }
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bytes.append(row);
    }
    return bytes;
}

inline QByteArray solid(int width, int height, QColor colour)
{
    return write(width, height, 24, {}, [colour](int, int) { return colour; });
}

} // namespace BitmapWriter
