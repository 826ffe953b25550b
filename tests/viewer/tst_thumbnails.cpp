// Thumbnails decoded at a reduced size and placed on their black canvas.
#include "helpers/EighthDecode.h"
#include "helpers/JpegFixtures.h"
#include "helpers/PictureFixtures.h"
#include "imgx/JpegFileDecoder.h"
#include "viewer/SlideDecoder.h"
#include "viewer/Thumbnails.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerTexts.h"
#include "viewer/frmPicOptions.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A 1280 x 720 picture of fine detail, as a camera saves it.
QByteArray cameraJpeg()
{
    QImage q(1280, 720, QImage::Format_RGB32);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            q.setPixel(x, y, qRgb((x * 7 + y) & 255, (x ^ y) & 255, (x * y) & 255));
    ImgxImage img;
    img.setImage(q);
    QByteArray bytes;
    img.exportJpeg(&bytes);
    return bytes;
}

// A small JPEG whose header declares width x height pixels.
QByteArray bombJpeg(const QByteArray &small, const char *startOfFrame, int width, int height)
{
    QByteArray bytes = small;
    const int sof = int(bytes.indexOf(startOfFrame));
    const char big[4] = {char(height >> 8), char(height & 255), char(width >> 8), char(width & 255)};
    bytes.replace(sof + 5, 4, QByteArray(big, 4));
    return bytes;
}

// A 200 x 150 BMP as Windows writes it: file header, 40-byte info header, palette, pixels.
QByteArray bmpFile(int bitCount, int compression, const QList<QRgb> &palette, const QByteArray &pixels,
                   quint32 pixelOffset = 0)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 offset = pixelOffset ? pixelOffset : quint32(14 + 40 + 4 * palette.size());
    s.writeRawData("BM", 2);
    s << quint32(offset + pixels.size()) << quint32(0) << offset;
    s << quint32(40) << qint32(200) << qint32(150) << quint16(1) << quint16(bitCount)
      << quint32(compression) << quint32(pixels.size()) << qint32(2835) << qint32(2835)
      << quint32(palette.size()) << quint32(0);
    for (QRgb c : palette)
        s << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    s.writeRawData(pixels.constData(), int(pixels.size()));
    return out;
}

using fixtures::peakKiB;
using fixtures::writeFile;

// A progressive 1600 x 1200 picture of fine detail with a restart marker every other MCU.
QByteArray progressiveWithRestarts()
{
    jpegfixtures::Options options;
    options.progressive = true;
    options.restartInterval = 2;
    options.detail = true;
    return jpegfixtures::encode(QSize(1600, 1200), QColor(120, 90, 200), options);
}

// The scans of its brightness's AC coefficients that a decode at 1/8 leaves out: all but the
// first, which comes with the first block of the file that the header is read from.
QList<jpegfixtures::Scan> scansLeftOut(const QByteArray &bytes)
{
    return jpegfixtures::brightnessAcScans(bytes).mid(1);
}

// The picture at 1/8 decoded from memory, every scan read: null when it is unreadable.
QImage wholeEighth(const QByteArray &bytes)
{
    return eighthdecode::fromMemory(bytes).image;
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT
private slots:
    void scaledDecodeNeverFullSize_data();
    void scaledDecodeNeverFullSize();
    void thumbnailKeepsColourAndPlace_data();
    void thumbnailKeepsColourAndPlace();
    void unreadableFile();
    void nearSquareShowsBothBands();
    void hostileFiles_data();
    void hostileFiles();
    void eighthDecodeOfProgressive_data();
    void eighthDecodeOfProgressive();
    void eighthDecodeOfDamagedRestartMarker_data();
    void eighthDecodeOfDamagedRestartMarker();
    void eighthDecodeReadsWhatWholeReads_data();
    void eighthDecodeReadsWhatWholeReads();
    void damagedBitmapsShowNoMemory_data();
    void damagedBitmapsShowNoMemory();
};

void TestThumbnails::scaledDecodeNeverFullSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("1280x720 at 1/8") << QSize(1280, 720) << QSize(160, 90);
    QTest::newRow("640x480 at 1/4") << QSize(640, 480) << QSize(160, 120);
    QTest::newRow("480x640 at 1/4") << QSize(480, 640) << QSize(120, 160);
    QTest::newRow("small stays whole") << QSize(80, 60) << QSize(80, 60);
    QTest::newRow("200x150 at 1/2") << QSize(200, 150) << QSize(100, 75);
}

void TestThumbnails::scaledDecodeNeverFullSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, decoded);
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.jpg";
    QVERIFY(fixtures::writeJpeg(path, picture, Qt::red));
    ImgxImage img;
    QSize full;
    QVERIFY(img.importFileScaled(path, QSize(98, 73), &full).ok());
    QCOMPARE(full, picture);
    QCOMPARE(img.image().size(), decoded);
    QVERIFY(fixtures::closeTo(img.image().pixelColor(img.width() / 2, img.height() / 2), Qt::red));
}

void TestThumbnails::thumbnailKeepsColourAndPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("jpeg 1280x720") << "a.jpg" << QSize(1280, 720);
    QTest::newRow("jpeg 480x640") << "b.jpg" << QSize(480, 640);
    QTest::newRow("jpeg 1280x1024") << "c.jpg" << QSize(1280, 1024);
    QTest::newRow("bmp 640x480") << "d.bmp" << QSize(640, 480);
    QTest::newRow("jpeg 80x60") << "e.jpg" << QSize(80, 60);
    // Palette pictures saved under a JPEG's name.
    QTest::newRow("1-bit palette png 640x480") << "f.mono.jpg" << QSize(640, 480);
    QTest::newRow("1-bit palette png 333x251") << "g.mono.jpg" << QSize(333, 251);
    QTest::newRow("8-bit palette png 640x480") << "h.indexed.jpg" << QSize(640, 480);
}

void TestThumbnails::thumbnailKeepsColourAndPlace()
{
    QFETCH(QString, name);
    QFETCH(QSize, picture);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + name;
    const QColor colour(40, 60, 230);
    if (name.endsWith(".mono.jpg") || name.endsWith(".indexed.jpg")) {
        // Index 0 is the colour, the other entries white.
        QImage q(picture, name.endsWith(".mono.jpg") ? QImage::Format_Mono : QImage::Format_Indexed8);
        q.setColorTable({colour.rgb(), qRgb(255, 255, 255)});
        q.fill(0);
        QVERIFY(q.save(path, "PNG"));
    } else {
        QVERIFY(name.endsWith(".bmp") ? fixtures::writeBmp(path, picture, colour)
                                      : fixtures::writeJpeg(path, picture, colour));
    }
    const ThumbnailResult r = ThumbnailMaker::make(path);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.pictureSize, picture);
    QCOMPARE(r.thumbnail.size(), QSize(100, 75));
    const QRect place = viewergeo::thumbnailPlacement(picture).intersected(QRect(0, 0, 100, 75));
    for (int y = 0; y < 75; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c = r.thumbnail.pixelColor(x, y);
            if (place.adjusted(1, 1, -1, -1).contains(x, y))
                QVERIFY2(fixtures::closeTo(c, colour), qPrintable(QString("%1,%2").arg(x).arg(y)));
            else if (!place.contains(x, y))
                QCOMPARE(c, QColor(Qt::black));
        }
    }
}

void TestThumbnails::unreadableFile()
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/broken.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF this is no picture");
    f.close();
    const ThumbnailResult r = ThumbnailMaker::make(f.fileName());
    QVERIFY(r.thumbnail.isNull());
    QVERIFY(!r.error.isEmpty());
    QVERIFY(ThumbnailMaker::make(dir.path() + "/missing.jpg").thumbnail.isNull());
}

void TestThumbnails::nearSquareShowsBothBands()
{
    // 100-pixel red and blue bands at the top and the bottom of a landscape picture that is
    // almost square: the thumbnail must show both.
    QImage q(1000, 990, QImage::Format_RGB32);
    q.fill(QColor(30, 200, 40));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 1000; ++x) {
            q.setPixel(x, y, qRgb(220, 30, 30));
            q.setPixel(x, 989 - y, qRgb(40, 60, 230));
        }
    ImgxImage img;
    img.setImage(q);
    img.setJpegQuality(95);
    QTemporaryDir dir;
    const QString path = dir.path() + "/bands.jpg";
    QVERIFY(img.exportFile(path, ImgxFileFormat::Jpeg).ok());
    const ThumbnailResult r = ThumbnailMaker::make(path);
    const QRect place = viewergeo::thumbnailPlacement(QSize(1000, 990));
    QVERIFY(fixtures::closeTo(r.thumbnail.pixelColor(place.center().x(), place.top() + 2),
                              QColor(220, 30, 30), 40));
    QVERIFY(fixtures::closeTo(r.thumbnail.pixelColor(place.center().x(), place.bottom() - 2),
                              QColor(40, 60, 230), 40));
}

void TestThumbnails::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readable");
    QTest::newRow("random bytes") << "random" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("plain text") << "text" << false;
    QTest::newRow("JPEG cut after 600 bytes") << "cut600" << false;
    QTest::newRow("JPEG cut in its picture data") << "cutHalf" << true;
    QTest::newRow("60000 x 60000 declared") << "bomb" << false;
    // Beyond the largest phone picture, its coefficients alone would take 576 MB.
    QTest::newRow("progressive 16000 x 12000 declared") << "progressiveBomb" << false;
    QTest::newRow("PNG named .jpg") << "png" << true;
    QTest::newRow("BMP named .jpg") << "bmp" << true;
    QTest::newRow("sparse 3 GB") << "sparse" << false;
    QTest::newRow("link to /dev/zero") << "devzero" << false;
    QTest::newRow("named pipe") << "fifo" << false;
    QTest::newRow("folder named .jpg") << "folder" << false;
    QTest::newRow("link loop") << "loop" << false;
}

void TestThumbnails::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.jpg";
    const QByteArray camera = cameraJpeg();
    if (kind == "random") {
        QByteArray bytes(5000, 0);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 2654435761u) >> 13);
        QVERIFY(writeFile(path, bytes));
    } else if (kind == "empty") {
        QVERIFY(writeFile(path, {}));
    } else if (kind == "text") {
        QVERIFY(writeFile(path, "Dies ist kein Bild.\n"));
    } else if (kind == "cut600") {
        QVERIFY(writeFile(path, camera.left(600)));
    } else if (kind == "cutHalf") {
        QVERIFY(writeFile(path, camera.left(camera.size() / 2)));
    } else if (kind == "bomb") {
        QVERIFY(writeFile(path, bombJpeg(camera, "\xFF\xC0", 60000, 60000)));
    } else if (kind == "progressiveBomb") {
        jpegfixtures::Options progressive;
        progressive.progressive = true;
        const QByteArray small = jpegfixtures::encode(QSize(640, 480), Qt::red, progressive);
        QVERIFY(writeFile(path, bombJpeg(small, "\xFF\xC2", 16000, 12000)));
    } else if (kind == "png" || kind == "bmp") {
        QImage q(64, 48, QImage::Format_RGB32);
        q.fill(Qt::red);
        QVERIFY(q.save(path, kind == "png" ? "PNG" : "BMP"));
    } else if (kind == "sparse") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(camera);
        QVERIFY(f.resize(qint64(3) << 30));
    } else if (kind == "devzero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("x.jpg"));
    } else if (kind == "loop") {
        QVERIFY(QFile::link(dir.path() + "/y.jpg", path));
        QVERIFY(QFile::link(path, dir.path() + "/y.jpg"));
    }
    const long before = peakKiB();
    const ThumbnailResult r = ThumbnailMaker::make(path);
    QCOMPARE(!r.thumbnail.isNull(), readable);
    QCOMPARE(r.error.isEmpty(), readable);
    // None of them may take memory beyond a thumbnail's decode.
    QVERIFY2(peakKiB() - before < 64 * 1024, qPrintable(QString::number(peakKiB() - before)));
}

// A thumbnail of a progressive file is decoded at 1/8 from the file without the scans that
// decode does not use: its pixels are those of the whole file decoded at 1/8, also when the
// file is cut short.
void TestThumbnails::eighthDecodeOfProgressive_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("restartInterval");
    QTest::addColumn<int>("keptPercent");  // of the file, the rest cut off
    // Whether the pixels are exactly the whole decode's: a file cut before any of its AC
    // coefficients came is shown by the whole decode with its blocks smoothed into each other,
    // guessed from their neighbours, and at 1/8 without that guess.
    QTest::addColumn<bool>("exact");
    QTest::newRow("progressive") << true << 0 << 100 << true;
    QTest::newRow("progressive with restart markers") << true << 3 << 100 << true;
    QTest::newRow("progressive cut in its first scan") << true << 0 << 4 << false;
    QTest::newRow("progressive cut in a later scan") << true << 0 << 60 << true;
    QTest::newRow("baseline") << false << 0 << 100 << true;
}

void TestThumbnails::eighthDecodeOfProgressive()
{
    QFETCH(bool, progressive);
    QFETCH(int, restartInterval);
    QFETCH(int, keptPercent);
    QFETCH(bool, exact);
    jpegfixtures::Options options;
    options.progressive = progressive;
    options.restartInterval = restartInterval;
    options.detail = true;
    QByteArray bytes = jpegfixtures::encode(QSize(1283, 963), QColor(120, 90, 200), options);
    bytes.truncate(bytes.size() * keptPercent / 100);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QVERIFY(writeFile(path, bytes));

    JpegFileDecoder whole{QByteArrayView(bytes)};
    QCOMPARE(whole.readHeader(), JpegFileDecoder::Outcome::Ok);
    QImage expected;
    QCOMPARE(whole.decode(QSize(98, 73), qint64(1) << 30, &expected), JpegFileDecoder::Outcome::Ok);
    QCOMPARE(expected.size(), QSize(161, 121));

    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    QVERIFY(file);
    JpegFileDecoder fromFile(file);
    QImage decoded;
    const bool read = fromFile.readHeader() == JpegFileDecoder::Outcome::Ok
        && fromFile.decode(QSize(98, 73), qint64(1) << 30, &decoded) == JpegFileDecoder::Outcome::Ok;
    std::fclose(file);
    QVERIFY2(read, qPrintable(fromFile.lastError()));
    QCOMPARE(decoded.size(), expected.size());
    if (!exact)
        return;
    QVERIFY(decoded == expected);
    QCOMPARE(ThumbnailMaker::make(path).thumbnail, ThumbnailMaker::compose(expected, QSize(1283, 963)));
}

// A restart marker damaged in a scan the 1/8 decode leaves out is, to the whole decode, a
// few bad bytes it steps over to the next restart marker; the decode at 1/8 leaves the scan
// out all the same and gives the same picture, instead of taking the byte after 0xFF for a
// marker of its own.
void TestThumbnails::eighthDecodeOfDamagedRestartMarker_data()
{
    QTest::addColumn<bool>("lastScan");  // or the first of the scans left out
    QTest::addColumn<int>("code");       // the marker's second byte becomes this
    QTest::newRow("0x33") << false << 0x33;
    QTest::newRow("0x33 in the last scan") << true << 0x33;
    QTest::newRow("0xBF") << false << 0xBF;
    QTest::newRow("0x01, a marker without length") << true << 0x01;
    QTest::newRow("a fill byte before data") << false << 0xFF;
    QTest::newRow("a stuffed zero") << true << 0x00;
    QTest::newRow("a restart out of turn") << false << 0xD5;
}

void TestThumbnails::eighthDecodeOfDamagedRestartMarker()
{
    QFETCH(bool, lastScan);
    QFETCH(int, code);
    QByteArray bytes = progressiveWithRestarts();
    const QList<jpegfixtures::Scan> scans = scansLeftOut(bytes);
    QVERIFY(scans.size() >= 2);
    const jpegfixtures::Scan &scan = lastScan ? scans.last() : scans.first();
    QVERIFY(scan.restarts.size() > 10);
    bytes[scan.restarts[scan.restarts.size() / 2]] = char(code);
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    QVERIFY(writeFile(path, bytes));

    const QImage expected = wholeEighth(bytes);
    QCOMPARE(expected.size(), QSize(200, 150));
    // From a file, as the viewer reads it, without the scans that size does not use.
    const eighthdecode::Eighth decoded = eighthdecode::fromFile(bytes);
    QVERIFY2(!decoded.image.isNull(), qPrintable(decoded.error));
    QVERIFY(decoded.image == expected);
    // Read once, the damaged scan left out: the filter stepped over the damage itself, and
    // the picture is not that of a second read with every scan.
    QVERIFY2(decoded.handedOn <= bytes.size() - (scan.end - scan.header),
             qPrintable(QStringLiteral("%1 of %2 bytes handed on").arg(decoded.handedOn).arg(bytes.size())));
    QCOMPARE(ThumbnailMaker::make(path).thumbnail, ThumbnailMaker::compose(expected, QSize(1600, 1200)));
}

// Files damaged at random in the scans the 1/8 decode leaves out, 50 of each kind: every one
// that the whole decode reads is read at 1/8 too, with the same pixels, whatever the damage
// makes of the bytes there.
void TestThumbnails::eighthDecodeReadsWhatWholeReads_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("restart markers' second bytes") << 0;
    QTest::newRow("coded bytes") << 1;
    QTest::newRow("stray markers in the coded bytes") << 2;
    QTest::newRow("scan headers") << 3;
}

void TestThumbnails::eighthDecodeReadsWhatWholeReads()
{
    QFETCH(int, kind);
    const QByteArray intact = progressiveWithRestarts();
    const QList<jpegfixtures::Scan> scans = scansLeftOut(intact);
    QVERIFY(!scans.isEmpty());
    QRandomGenerator random(quint32(4711 + kind));
    constexpr int Files = 50;
    int wholeRead = 0;
    QStringList unread;
    for (int n = 0; n < Files; ++n) {
        QByteArray bytes = intact;
        const jpegfixtures::Scan &scan = scans[random.bounded(int(scans.size()))];
        const auto anyOf = [&random](qsizetype from, qsizetype to) {
            return from + qsizetype(random.bounded(quint32(to - from)));
        };
        const auto anyByte = [&random] { return char(random.bounded(256)); };
        if (kind == 0) {
            bytes[scan.restarts[random.bounded(int(scan.restarts.size()))]] = anyByte();
        } else if (kind == 1) {
            for (int i = 0; i < 3; ++i)
                bytes[anyOf(scan.data, scan.end)] = anyByte();
        } else if (kind == 2) {
            const qsizetype at = anyOf(scan.data, scan.end - 1);
            bytes[at] = char(0xFF);
            bytes[at + 1] = anyByte();
        } else {
            bytes[anyOf(scan.header + 2, scan.data)] = anyByte();
        }
        const QImage whole = wholeEighth(bytes);
        if (whole.isNull())
            continue;
        ++wholeRead;
        const eighthdecode::Eighth part = eighthdecode::fromFile(bytes);
        if (part.image.isNull())
            unread.append(QStringLiteral("file %1 (%2)").arg(n).arg(part.error));
        else if (part.image != whole)
            unread.append(QStringLiteral("file %1 (other pixels)").arg(n));
    }
    QVERIFY(wholeRead > 0);
    const QString failures = QStringLiteral("%1 of %2 files the whole decode reads are not read alike at 1/8: %3")
                                 .arg(unread.size()).arg(wholeRead).arg(unread.join(", "));
    QVERIFY2(unread.isEmpty(), qPrintable(failures));
}

// Two damaged BMPs whose reading leaves pixels unwritten: a file without its pixel data is
// unreadable everywhere, and the other shows the same picture at every load, never the memory
// that other pictures left behind.
void TestThumbnails::damagedBitmapsShowNoMemory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::newRow("pixel data past the end")
        << bmpFile(24, 0, {}, QByteArray(600 * 150, char(0x80)), 0x7FFFFFF0u) << false;
    // Runs longer than a row, from the bottom row up, then the file ends before the picture
    // is filled.
    QByteArray runs;
    for (int i = 0; i < 6; ++i)
        runs += QByteArray("\xFF", 1) + char(1 + i % 3);
    QTest::newRow("RLE runs past the picture")
        << bmpFile(8, 1, {qRgb(0, 0, 0), qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(40, 60, 230)}, runs)
        << true;
}

void TestThumbnails::damagedBitmapsShowNoMemory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.bmp");
    QVERIFY(writeFile(damaged, bytes));
    ThumbnailResult first;
    QImage firstSlide;
    QStringList firstLines;
    for (int round = 0; round < 3; ++round) {
        // Other pictures first, of the damaged one's size, each round of other colours: their
        // freed memory is what a picture that is not filled would show.
        for (int i = 0; i < 3; ++i) {
            const QString other = dir.filePath(QString("other%1.bmp").arg(i));
            QImage noise(200, 150, i == 0 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
            if (i == 0) {
                noise.setColorCount(256);
                for (int c = 0; c < 256; ++c)
                    noise.setColor(c, qRgb(c, 255 - c, (c * 7) & 255));
            }
            noise.fill(uint(round * 97 + i * 31 + 5) * 0x010101u);
            QVERIFY(noise.save(other, "BMP"));
            QVERIFY(!ThumbnailMaker::make(other).thumbnail.isNull());
        }
        const ThumbnailResult thumb = ThumbnailMaker::make(damaged);
        QCOMPARE(!thumb.thumbnail.isNull(), readable);
        QCOMPARE(thumb.error.isEmpty(), readable);
        SlideDecoder slides;
        slides.setScreen(QSize(320, 240));
        const QImage slide = slides.take(damaged);
        QCOMPARE(!slide.isNull(), readable);
        frmPicOptions dialog;
        dialog.Pic_Options(dir.path() + "/", "damaged.bmp");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
        const QStringList lines = dialog.lines();
        QCOMPARE(lines[2] == viewertexts::notAPicture(), !readable);
        if (round == 0) {
            first = thumb;
            firstSlide = slide;
            firstLines = lines;
            continue;
        }
        QVERIFY2(thumb.thumbnail == first.thumbnail, qPrintable(QString("round %1").arg(round)));
        QVERIFY2(slide == firstSlide, qPrintable(QString("round %1").arg(round)));
        QCOMPARE(lines, firstLines);
    }
    if (readable) {
        // The part the file leaves out shows as its first palette colour, black.
        QCOMPARE(first.thumbnail.pixelColor(50, 10), QColor(Qt::black));
    }
}

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
