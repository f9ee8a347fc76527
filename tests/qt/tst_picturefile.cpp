// Reading picture files on Linux: names that aren't picture files, files that aren't files
// at all, the size cap, the working directory, and the pixels as the window paints them.
#include "BitmapWriter.h"
#include "PictureFile.h"
#include "PictureLoading.h"
#include "PictureRules.h"

#include <QPainter>
#include <QtTest>

#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class PictureFileTest : public QObject {
    Q_OBJECT

private slots:
    void emptyFileIsAnEmptyPicture();
    void pixelsArePaintedAsDecoded();
    void gamePicturesLookAsQtShowsThem_data();
    void gamePicturesLookAsQtShowsThem();
    void namesThatAreNotPictureFiles_data();
    void namesThatAreNotPictureFiles();
    void fileSizeCap_data();
    void fileSizeCap();
    void nameIsResolvedAgainstTheWorkingDirectoryEachTime();

private:
    QTemporaryDir m_dir;
};

namespace {

// The Linux file reader under every step, as the window loads a picture.
class Reader : public PictureReader {
public:
    std::vector<std::uint8_t> readPicture(const std::string &fileName,
                                          std::int64_t maxBytes) override
    {
        return PictureFile::readBytes(QString::fromStdString(fileName), maxBytes);
    }
    std::string absoluteName(const std::string &fileName) override
    {
        return PictureFile::absolutePath(QString::fromStdString(fileName)).toStdString();
    }
};

QImage read(const QString &fileName)
{
    Reader reader;
    QImage image;
    loadPicture(reader, fileName.toStdString(),
                [&](Picture picture) { image = PictureFile::toImage(std::move(picture)); });
    return image;
}

// The bytes that this thread has had from read() so far, whatever it read them from. Another
// thread reads the count, so that its own read isn't counted.
qint64 bytesRead()
{
    const std::string path = "/proc/self/task/" + std::to_string(::gettid()) + "/io";
    return std::async(std::launch::async,
                      [&path] {
                          std::ifstream io(path);
                          std::string key;
                          qint64 value = -1;
                          while (io >> key >> value)
                              if (key == "rchar:")
                                  return value;
                          return qint64{-1};
                      })
        .get();
}

QString errorReading(const QString &name)
{
    try {
        read(name);
    } catch (const PictureError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

void PictureFileTest::emptyFileIsAnEmptyPicture()
{
    const QString path = m_dir.filePath("empty.bmp");
    writeFile(path, {});
    QVERIFY(read(path).isNull());
}

// The image wraps the decoder's buffer: rows and channels must come out where they belong,
// and the buffer must outlive the reader's own copy of the picture.
void PictureFileTest::pixelsArePaintedAsDecoded()
{
    const QString path = m_dir.filePath("scene.bmp");
    writeFile(path, BitmapWriter::toByteArray(bitmaps::rgb24(5, 3, [](int x, int y) {
                  return bitmaps::Rgb{static_cast<std::uint8_t>(40 * x),
                                      static_cast<std::uint8_t>(80 * y), 200};
              })));
    QImage image = read(path);
    image.detach();
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 200));
    QCOMPARE(image.pixel(4, 2), qRgb(160, 160, 200));
    QImage painted(5, 3, QImage::Format_RGB32);
    painted.fill(Qt::white);
    QPainter(&painted).drawImage(0, 0, read(path));
    QCOMPARE(painted, image);
}

void PictureFileTest::gamePicturesLookAsQtShowsThem_data()
{
    QTest::addColumn<QString>("path");
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("potemu%1.bmp").arg(i, 2, 10, QChar('0'));
        QTest::newRow(qPrintable(name)) << QStringLiteral(GAME_PICTURES "/") + name;
    }
}

// The game's own pictures, pixel for pixel as Qt's reader shows them.
void PictureFileTest::gamePicturesLookAsQtShowsThem()
{
    QFETCH(QString, path);
    const QImage ours = read(path);
    const QImage qts = QImage(path, "bmp").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!qts.isNull());
    QCOMPARE(ours, qts);
}

void PictureFileTest::namesThatAreNotPictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QVERIFY(QDir(m_dir.path()).mkdir("folder.bmp"));
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("fifo.bmp")).constData(), 0600) == 0);
    QVERIFY(QFile::link("/dev/zero", m_dir.filePath("zero.bmp")));
    writeFile(m_dir.filePath("picture.png"), BitmapWriter::solid(2, 2, Qt::red));
    writeFile(m_dir.filePath("cut.bmp"), BitmapWriter::solid(2, 2, Qt::red).left(40));

    QTest::newRow("missing") << m_dir.filePath("missing.bmp") << "No such file or directory";
    QTest::newRow("folder") << m_dir.filePath("folder.bmp") << "it is a folder";
    QTest::newRow("fifo") << m_dir.filePath("fifo.bmp") << "it is not a regular file";
    QTest::newRow("device") << m_dir.filePath("zero.bmp") << "it is not a regular file";
    QTest::newRow("other extension") << m_dir.filePath("picture.png") << "no picture reader";
    QTest::newRow("broken bitmap") << m_dir.filePath("cut.bmp") << "bitmap header cut short";
}

// None of them hangs, and each message names the absolute path and says why.
void PictureFileTest::namesThatAreNotPictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString message = errorReading(name);
    QVERIFY2(message.startsWith("Cannot show the picture \"" + name + "\": "), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void PictureFileTest::fileSizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("reason");
    // At the cap the file is read (and isn't a bitmap); one byte more and it isn't.
    QTest::newRow("at the cap") << qint64{PictureRules::MaxFileSize} << "not a bitmap";
    QTest::newRow("one byte over") << qint64{PictureRules::MaxFileSize + 1} << "file too large";
    QTest::newRow("1 GB") << (qint64{1} << 30) << "file too large";
}

void PictureFileTest::fileSizeCap()
{
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath("sparse.bmp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
    file.close();

    // What was read, not how long it took: a file over the cap is refused by its size, before
    // a byte of it is read, so that a huge one can't hold the window up.
    const qint64 before = bytesRead();
    QVERIFY2(before >= 0, "this kernel counts no thread's reads");
    QCOMPARE(errorReading(path),
             QStringLiteral("Cannot show the picture \"%1\": %2.").arg(path, reason));
    const qint64 taken = bytesRead() - before;
    QCOMPARE(taken, size > PictureRules::MaxFileSize ? 0 : size);
}

void PictureFileTest::nameIsResolvedAgainstTheWorkingDirectoryEachTime()
{
    QTemporaryDir first, second;
    writeFile(first.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::red));
    writeFile(second.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::green));
    const QString home = QDir::currentPath();

    QDir::setCurrent(first.path());
    QCOMPARE(read("p.BMP").pixelColor(1, 1), QColor(Qt::red));
    writeFile(first.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::blue));
    QCOMPARE(read("p.BMP").pixelColor(1, 1), QColor(Qt::blue));
    QDir::setCurrent(second.path());
    QCOMPARE(read("p.BMP").pixelColor(1, 1), QColor(Qt::green));
    const QString message = errorReading("missing.bmp");
    QDir::setCurrent(home);
    QVERIFY2(message.contains(second.filePath("missing.bmp")), qPrintable(message));
}

QTEST_GUILESS_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
