// Any bytes at all must give a picture or a PictureError: no crash, hang, leak or stray
// memory access, in our checks or in Qt's decoder behind them.
#include "PictureFile.h"

#include <cstddef>
#include <cstdint>

// Qt warns about many broken files; at thousands of inputs a second that is only noise.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Borrowed rather than copied, so that AddressSanitizer knows where the input ends.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    try {
        // Converted as painting converts it, which reads every pixel through the palette;
        // reading every byte after that makes a short image buffer show.
        const QImage image =
            PictureFile::decodeBitmap(bytes).convertToFormat(QImage::Format_RGB32);
        volatile unsigned sum = 0;
        for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
            sum = sum + image.constBits()[i];
    } catch (const PictureError &) {
    }
    return 0;
}
