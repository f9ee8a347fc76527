// Decodes every file it is given, or every file in the folders it is given, so that a
// fuzzer's corpus can go through the uninstrumented reader under valgrind. Stops taking
// new files once --seconds have passed, so that a large corpus still ends in time.
#include "PictureFile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    // Qt warns about many broken files; only valgrind's reports matter here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qint64 budgetMs = -1;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            budgetMs = std::atoll(argv[++i]) * 1000;
            continue;
        }
        const QString path = QFile::decodeName(argv[i]);
        QDirIterator entries(path, QDir::Files, QDirIterator::Subdirectories);
        if (!entries.hasNext())
            files << path;
        while (entries.hasNext())
            files << entries.next();
    }
    files.sort();

    QElapsedTimer clock;
    clock.start();
    int decoded = 0, refused = 0;
    long long oddBytes = 0;
    for (const QString &name : files) {
        if (budgetMs >= 0 && clock.elapsed() > budgetMs)
            break;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(name));
            return 2;
        }
        try {
            const QImage image =
                PictureFile::decodeBitmap(file.readAll()).convertToFormat(QImage::Format_RGB32);
            // A branch on every pixel: memcheck reports uninitialised pixels only when a
            // decision depends on them.
            for (qsizetype i = 0; i < image.sizeInBytes(); ++i) {
                if (image.constBits()[i] & 1)
                    ++oddBytes;
            }
            ++decoded;
        } catch (const PictureError &) {
            ++refused;
        }
    }
    std::printf("%d of %lld files: %d decoded, %d refused; %lld odd bytes\n", decoded + refused,
                static_cast<long long>(files.size()), decoded, refused, oddBytes);
    return decoded + refused == 0 ? 1 : 0;
}
