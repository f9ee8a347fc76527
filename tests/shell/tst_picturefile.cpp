// The picture reader against the public BMP suite, hand-made broken files, and files that
// aren't files at all.
#include "BitmapWriter.h"
#include "DecodeReason.h"
#include "PictureFile.h"

#include <QtTest>

#include <sys/stat.h>

// Checks the picture reader at two depths: raw bytes given to PictureFile::decodeBitmap, and names
// on disk given to PictureFile::read. Qt Test runs each slot ending in _data before its namesake,
// which then runs once per row and fetches its columns by name, so column names and types must
// agree in both. Rows come from the BMP suite directory, or from small bitmaps built in memory and
// then cut or patched.
class PictureFileTest : public QObject {
    Q_OBJECT

private slots:
    void goodSuiteMatchesReferences_data();
    void goodSuiteMatchesReferences();
    void badSuiteNeverCrashes_data();
    void badSuiteNeverCrashes();
    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();
    void emptyFileIsAnEmptyPicture();
    void eightBitPictureDecodes();
    void namesThatAreNotPictureFiles_data();
    void namesThatAreNotPictureFiles();
    void nameIsResolvedAgainstTheWorkingDirectoryEachTime();

private:
    // Shared by the slots, so each must use file names of its own; the folder and its contents go
    // when the test object is destroyed.
    QTemporaryDir m_dir;
};

namespace {

const QString Suite = QStringLiteral(BMPSUITE_DIR);

// Gives an empty string when the read succeeds, so a caller looking for a path or reason in it
// fails then too.
QString errorReading(const QString &name)
{
    try {
        PictureFile::read(name);
    } catch (const PictureError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Opening for writing truncates, so a second call with the same path replaces the file. The QFile
// closes on return, which puts the bytes on disk before a reader opens them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

void PictureFileTest::goodSuiteMatchesReferences_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");

    QFile expected(Suite + "/expected.tsv");
    if (!expected.open(QIODevice::ReadOnly))
        QSKIP("the BMP suite is not beside this checkout");
    while (!expected.atEnd()) {
        const QStringList fields = QString::fromUtf8(expected.readLine()).trimmed().split('\t');
        // Trimming takes off the line ending and a trailing tab too, so a file without a reference
        // needs "-" in its second field or its line is dropped.
        if (fields.size() == 2)
            QTest::newRow(qPrintable(fields[0])) << fields[0] << fields[1];
    }
}

void PictureFileTest::goodSuiteMatchesReferences()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);

    QFile bitmap(Suite + '/' + file);
    QVERIFY(bitmap.open(QIODevice::ReadOnly));
    const QImage decoded = PictureFile::decodeBitmap(bitmap.readAll());
    QVERIFY(!decoded.isNull());
    // Without a reference, decoding to a non-null image is all that is asked.
    if (reference == "-")
        return;

    const QImage wanted(Suite + '/' + reference);
    QVERIFY(!wanted.isNull());
    QCOMPARE(decoded.size(), wanted.size());
    // 16-bit files: exact 5-to-8-bit scaling may differ from a reader's rounding.
    constexpr int Tolerance = 8;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QColor got = decoded.pixelColor(x, y);
            const QColor want = wanted.pixelColor(x, y);
            // Each channel is judged alone, and alpha not at all. A five-bit 31 scales exactly to
            // 255 but shifts to 248: a gap of 7, which passes, as 8 would; 9 fails.
            if (qAbs(got.red() - want.red()) > Tolerance ||
                qAbs(got.green() - want.green()) > Tolerance ||
                qAbs(got.blue() - want.blue()) > Tolerance)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, want %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got.name(), want.name())));
        }
    }
}

void PictureFileTest::badSuiteNeverCrashes_data()
{
    QTest::addColumn<QString>("file");
    // A missing folder also lists as empty, so both cases skip.
    const QStringList names = QDir(Suite + "/b").entryList({"*.bmp"}, QDir::Files);
    if (names.isEmpty())
        QSKIP("the BMP suite is not beside this checkout");
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << Suite + "/b/" + name;
}

// A bad file either gives a picture or an error with a reason; nothing else.
void PictureFileTest::badSuiteNeverCrashes()
{
    QFETCH(QString, file);
    try {
        const QImage image = PictureFile::read(file);
        QVERIFY(image.isNull() || image.width() > 0);
    } catch (const PictureError &error) {
        // The path shows that read adds it: decodeBitmap's own reasons are bare, as
        // brokenFilesAreRefused compares them whole.
        QVERIFY(QString::fromUtf8(error.what()).contains(QFileInfo(file).absoluteFilePath()));
    }
}

void PictureFileTest::brokenFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray good = BitmapWriter::solid(4, 4, Qt::red);
    const QByteArray eightBit = BitmapWriter::write(4, 4, 8, {Qt::red, Qt::blue},
                                                    [](int x, int) { return QColor(x % 2, 0, 0); });
    QByteArray bitfields = good;
    // Byte 30 is the low byte of the compression field, and 3 means bit fields. The 58 bytes kept
    // below hold one four-byte mask of the three.
    bitfields[30] = 3; // masks promised, but the file ends at the header
    bitfields.truncate(14 + 40 + 4);

    QTest::newRow("1 byte") << good.left(1) << "file too short";
    QTest::newRow("13 bytes") << good.left(13) << "file too short";
    QTest::newRow("no BM") << QByteArray("XM").append(good.mid(2)) << "not a bitmap";
    QTest::newRow("header cut") << good.left(30) << "bitmap header cut short";
    QTest::newRow("masks cut") << bitfields << "colour masks cut short";
    // The table has two four-byte entries; five bytes leave the second one cut.
    QTest::newRow("colour table cut") << eightBit.left(14 + 40 + 5) << "colour table cut short";
    QTest::newRow("pixel rows cut") << good.left(good.size() - 1) << "pixel rows cut short";
    // The 24-bit rows take 48 * 16 = 768 bytes, while five-bit rows need only 12 * 16 = 192, so
    // the pixel data isn't short. Byte 28 is the low byte of the bit count.
    QByteArray fiveBits = BitmapWriter::solid(16, 16, Qt::red);
    fiveBits[28] = 5; // a well-formed file of a depth no bitmap has
    QTest::newRow("undecodable") << fiveBits << "the bitmap data can't be decoded";
}

void PictureFileTest::brokenFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Bytes that are accepted give an empty reason, which matches no row.
    QCOMPARE(decodeReason(bytes), reason);
}

void PictureFileTest::emptyFileIsAnEmptyPicture()
{
    const QString path = m_dir.filePath("empty.bmp");
    writeFile(path, {});
    QVERIFY(PictureFile::read(path).isNull());
}

void PictureFileTest::eightBitPictureDecodes()
{
    // Five one-byte pixels are padded to a row of eight. Even columns take index 0, red, and odd
    // ones index 1, blue.
    const QImage image = PictureFile::decodeBitmap(BitmapWriter::write(
        5, 3, 8, {Qt::red, Qt::blue}, [](int x, int) { return QColor(x % 2, 0, 0); }));
    QCOMPARE(image.size(), QSize(5, 3));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(image.pixelColor(1, 2), QColor(Qt::blue));
}

void PictureFileTest::namesThatAreNotPictureFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QVERIFY(QDir(m_dir.path()).mkdir("folder.bmp"));
    // Opening a fifo to read normally blocks until a writer comes, and none does here, so the
    // reader has to find out the file's kind first.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath("fifo.bmp")).constData(), 0600) == 0);
    // The bytes are a good bitmap, so only the name can be the cause of the refusal.
    writeFile(m_dir.filePath("picture.png"), BitmapWriter::solid(2, 2, Qt::red));

    QTest::newRow("missing") << m_dir.filePath("missing.bmp") << "No such file or directory";
    QTest::newRow("folder") << m_dir.filePath("folder.bmp") << "it is a folder";
    QTest::newRow("fifo") << m_dir.filePath("fifo.bmp") << "it is not a regular file";
    QTest::newRow("other extension") << m_dir.filePath("picture.png") << "no picture reader";
}

// None of them hangs, and each message names the absolute path and says why.
void PictureFileTest::namesThatAreNotPictureFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString message = errorReading(name);
    QVERIFY2(message.contains('"' + name + '"'), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void PictureFileTest::nameIsResolvedAgainstTheWorkingDirectoryEachTime()
{
    QTemporaryDir first, second;
    writeFile(first.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::red));
    writeFile(second.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::green));
    const QString home = QDir::currentPath();

    QDir::setCurrent(first.path());
    QCOMPARE(PictureFile::read("p.BMP").pixelColor(1, 1), QColor(Qt::red));
    // Same name and folder, new contents: a picture remembered by its path would still be red.
    writeFile(first.filePath("p.BMP"), BitmapWriter::solid(3, 3, Qt::blue));
    QCOMPARE(PictureFile::read("p.BMP").pixelColor(1, 1), QColor(Qt::blue));
    QDir::setCurrent(second.path());
    QCOMPARE(PictureFile::read("p.BMP").pixelColor(1, 1), QColor(Qt::green));
    const QString message = errorReading("missing.bmp");
    // The message is made while the second folder is current, but checked after going back,
    // because a failing QVERIFY2 returns at once.
    QDir::setCurrent(home);
    QVERIFY2(message.contains(second.filePath("missing.bmp")), qPrintable(message));
}

// QImage needs no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
