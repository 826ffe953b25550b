// The image object as the programs use it: picture files in and out, and its properties.

#include "effects/ImgxFilters.h"
#include "imgx/ImgxImage.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes the picture as PNG in memory, so importData reads it as a file's bytes.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage indexed(const QList<QRgb> &table)
{
    // Each pixel takes palette entry (x + y) modulo the table size, so every entry appears.
    QImage image(10, 6, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint((x + y) % table.size()));
    return image;
}

} // namespace

class TestImgxImage : public QObject {
    Q_OBJECT
private slots:
    // First: no test before it may have woken Qt's thread pool.
    void frameRoadStaysOnThisThread();
    void bmpRoundTripIsExact_data();
    void bmpRoundTripIsExact();
    void bmpOfAPictureWithAlphaUsesTheMatte();
    void fileKinds_data();
    void fileKinds();
    void changingAFilePictureMakesItTrueColour();
    void distinctColours_data();
    void distinctColours();
    void emptyObjectReportsNothing();
    void copiesKeepPictureAndSettings();
    void frame24KeepsItsLayoutAndEncodesAsWidened_data();
    void frame24KeepsItsLayoutAndEncodesAsWidened();
    void textOn24BitRowsMatchesTextOn32BitRows();
};

void TestImgxImage::bmpRoundTripIsExact_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("rows need padding") << 7 << 5;
    QTest::newRow("rows without padding") << 8 << 3;
    QTest::newRow("single pixel") << 1 << 1;
}

void TestImgxImage::bmpRoundTripIsExact()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    // The directory and everything in it are removed when dir goes out of scope.
    const QString path = dir.filePath(QStringLiteral("test2.bmp"));
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 30 % 256, y * 50 % 256, (x * y * 7) % 256));
    ImgxImage image;
    image.setImage(picture);
    QVERIFY(image.exportFile(path, ImgxFileFormat::Bmp));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 7 pixels at 3 bytes are 21 bytes, padded to 24.
    const int stride = (width * 3 + 3) / 4 * 4;
    // The 14-byte file header and the 40-byte info header come before the rows: 54 + 24 * 5 = 174
    // bytes for 7x5.
    QCOMPARE(bytes.size(), 54 + stride * height);
    QVERIFY(bytes.startsWith("BM"));
    // Offset 28 is the info header's bit count, 14 bytes into it.
    QCOMPARE(int(uchar(bytes[28])), 24);  // bits a pixel
    ImgxImage back;
    QVERIFY(back.importFile(path));
    QCOMPARE(back.image().size(), picture.size());
    // Exact, since 24 bits hold each RGB32 pixel without loss.
    QCOMPARE(back.image().convertToFormat(QImage::Format_RGB32), picture);
    QCOMPARE(back.imageType(), ImgxImageType::Rgb24);
}

void TestImgxImage::bmpOfAPictureWithAlphaUsesTheMatte()
{
    QImage argb(2, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(200, 100, 0, 255));
    argb.setPixel(1, 0, qRgba(200, 100, 0, 0));
    ImgxImage image;
    image.setImage(argb);
    image.setMatteColor(qRgb(10, 20, 30));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bmp"));
    QVERIFY(image.exportFile(path, ImgxFileFormat::Bmp));
    const QImage back(path);
    QCOMPARE(back.pixel(0, 0), qRgb(200, 100, 0));
    // BMP keeps no alpha: the transparent pixel is written as the matte colour, the opaque one as
    // its own colour.
    QCOMPARE(back.pixel(1, 0), qRgb(10, 20, 30));
}

void TestImgxImage::fileKinds_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("memory");
    QImage mono(10, 6, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(3, 3, 1);
    QImage grey(10, 6, QImage::Format_Grayscale8);
    grey.fill(77);
    QImage rgba = fixtures::solid(10, 6, qRgba(1, 2, 3, 128), QImage::Format_ARGB32);
    // Rows padded to four bytes, plus the palette where there is one.
    QTest::newRow("1-bit") << mono << 0 << 1 << qint64(4 * 6 + 8);
    // 10 palette indices pad to 12 bytes, six rows give 72, and 256 entries of 4 bytes add 1024;
    // for the 1-bit row above, 10 bits take 2 bytes padded to 4, plus two 4-byte entries.
    QTest::newRow("8-bit palette") << indexed({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)})
                                   << 1 << 8 << qint64(12 * 6 + 1024);
    QTest::newRow("8-bit palette alpha")
        << indexed({qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 0)}) << 2 << 8 << qint64(12 * 6 + 1024);
    QTest::newRow("8-bit grey") << grey << 3 << 8 << qint64(12 * 6 + 1024);
    // 30 bytes a row pad to 32.
    QTest::newRow("24-bit") << fixtures::quadrants(10, 6) << 5 << 24 << qint64(32 * 6);
    // 40 bytes a row need no padding.
    QTest::newRow("32-bit alpha") << rgba << 6 << 32 << qint64(40 * 6);
}

void TestImgxImage::fileKinds()
{
    QFETCH(QImage, picture);
    QFETCH(int, type);
    QFETCH(int, depth);
    QFETCH(qint64, memory);
    ImgxImage image;
    const ImgxStatus status = image.importData(png(picture));
    // The status tests true on success and carries the error text otherwise.
    QVERIFY2(status, qPrintable(status.error()));
    // Type, depth and memory describe the file as read, while for each row here the held picture
    // is RGB32 or ARGB32.
    QCOMPARE(int(image.imageType()), type);
    QCOMPARE(image.colourDepth(), depth);
    QCOMPARE(image.memoryUse(), memory);
    QCOMPARE(image.width(), 10);
    QCOMPARE(image.height(), 6);
    const QImage::Format f = image.image().format();
    QVERIFY(f == QImage::Format_RGB32 || f == QImage::Format_ARGB32);
}

void TestImgxImage::changingAFilePictureMakesItTrueColour()
{
    ImgxImage image;
    QVERIFY(image.importData(png(indexed({qRgb(255, 0, 0), qRgb(0, 0, 255)}))));
    QCOMPARE(image.imageType(), ImgxImageType::Palette8);
    // The copy is taken before the change, to show the change does not reach it.
    const ImgxImage untouched = image;
    QCOMPARE(untouched.imageType(), ImgxImageType::Palette8);
    // Writing through the non-const picture turns the reported type into 24-bit RGB.
    image.image().setPixel(0, 0, qRgb(1, 2, 3));
    QCOMPARE(image.imageType(), ImgxImageType::Rgb24);
    QCOMPARE(untouched.imageType(), ImgxImageType::Palette8);
    QCOMPARE(image.colourDepth(), 24);
}

void TestImgxImage::distinctColours_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("colours");
    QImage ramp(256, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y, qRgb(x, y == 1 ? x : 0, 0));
    QImage alphaOnly(2, 1, QImage::Format_ARGB32);
    alphaOnly.setPixel(0, 0, qRgba(5, 5, 5, 255));
    alphaOnly.setPixel(1, 0, qRgba(5, 5, 5, 10));
    QImage extremes(2, 1, QImage::Format_RGB32);
    extremes.setPixel(0, 0, qRgb(0, 0, 0));
    extremes.setPixel(1, 0, qRgb(255, 255, 255));
    QTest::newRow("one colour") << fixtures::solid(50, 40, qRgb(12, 34, 56)) << 1;
    QTest::newRow("four quadrants") << fixtures::quadrants(64, 48) << 4;
    QTest::newRow("ramp rows, one repeated") << ramp << 512 - 1;
    // Pixels differing only in alpha count as one colour.
    QTest::newRow("alpha is not told apart") << alphaOnly << 1;
    QTest::newRow("black and white") << extremes << 2;
}

void TestImgxImage::distinctColours()
{
    QFETCH(QImage, picture);
    QFETCH(int, colours);
    ImgxImage image;
    image.setImage(picture);
    QCOMPARE(image.colours(), colours);
    QCOMPARE(image.colours(), colours);  // the second count starts from a clean table
}

void TestImgxImage::emptyObjectReportsNothing()
{
    ImgxImage image;
    QCOMPARE(image.width(), 0);
    QCOMPARE(image.height(), 0);
    QCOMPARE(image.colours(), 0);
    QCOMPARE(image.memoryUse(), qint64(0));
    QCOMPARE(image.colourDepth(), 0);
    QCOMPARE(image.imageType(), ImgxImageType::None);
    QTemporaryDir dir;
    // Exporting an empty object fails and creates no file.
    QVERIFY(!image.exportFile(dir.filePath(QStringLiteral("x.bmp")), ImgxFileFormat::Bmp));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.bmp"))));
}

void TestImgxImage::copiesKeepPictureAndSettings()
{
    ImgxImage image;
    image.setImage(fixtures::quadrants(16, 16));
    image.setJpegQuality(33);
    image.setMatteColor(qRgb(1, 2, 3));
    image.textStyle().face = QStringLiteral("Liberation Sans");
    QByteArray jpeg;
    // Encoding before copying shows the copy reproduces the same bytes from the settings it
    // carries.
    QVERIFY(image.exportJpeg(&jpeg));
    ImgxImage copy = image;
    QCOMPARE(copy.jpegQuality(), 33);
    QCOMPARE(copy.matteColor(), qRgb(1, 2, 3));
    QCOMPARE(copy.textStyle().face, QStringLiteral("Liberation Sans"));
    QByteArray again;
    QVERIFY(copy.exportJpeg(&again));
    // The same picture at quality 33 gives a byte-identical JPEG.
    QCOMPARE(again, jpeg);
    // The moved-to object keeps the picture.
    ImgxImage moved = std::move(copy);
    QCOMPARE(moved.width(), 16);
}

namespace {

// A bottom-up 24-bit bitmap of the picture, rows padded to four bytes, as a camera hands it over.
std::vector<uint8_t> dib24(const QImage &picture, BitmapInfoHeader *header)
{
    const int w = picture.width();
    const int h = picture.height();
    // 3 bytes a pixel rounded up to four: 37 pixels give 111, padded to 112.
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(size_t(stride) * h, 0xEE);  // padding bytes that must not show
    for (int y = 0; y < h; ++y) {
        // Bottom-up: picture row 0 is the last row in the buffer.
        uint8_t *row = bits.data() + size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            // Blue, green, red order within each pixel.
            row[3 * x] = uint8_t(qBlue(c));
            row[3 * x + 1] = uint8_t(qGreen(c));
            row[3 * x + 2] = uint8_t(qRed(c));
        }
    }
    *header = BitmapInfoHeader{w, h, 24, 0, uint32_t(bits.size())};
    return bits;
}

} // namespace

void TestImgxImage::frame24KeepsItsLayoutAndEncodesAsWidened_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("rows need padding") << 37 << 21;
    // 64 pixels make 192 bytes, already a multiple of four.
    QTest::newRow("rows without padding") << 64 << 48;
}

void TestImgxImage::frame24KeepsItsLayoutAndEncodesAsWidened()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QImage picture = fixtures::quadrants(width, height);
    BitmapInfoHeader header;
    const std::vector<uint8_t> bits = dib24(picture, &header);

    ImgxImage frame;
    QVERIFY(frame.importDib(bits.data(), bits.size(), header));
    // Through a const reference image() shows the rows as held, without widening them.
    const ImgxImage &held = frame;
    QCOMPARE(held.image().format(), QImage::Format_BGR888);  // no widening on import
    QCOMPARE(frame.imageType(), ImgxImageType::Rgb24);
    QByteArray fromRows;
    QVERIFY(frame.exportJpeg(&fromRows));
    QCOMPARE(held.image().format(), QImage::Format_BGR888);  // nor for the encode

    ImgxImage widened;
    widened.setImage(picture);
    QByteArray fromWide;
    QVERIFY(widened.exportJpeg(&fromWide));
    // The JPEG from the 3-byte rows matches byte for byte the one from the same picture in 32-bit
    // form.
    QCOMPARE(fromRows, fromWide);

    // Whoever asks for the writable rows gets the 32-bit layout with the same pixels.
    QCOMPARE(frame.image().format(), QImage::Format_RGB32);
    // The widening keeps every pixel.
    QCOMPARE(frame.image(), picture);
}

void TestImgxImage::textOn24BitRowsMatchesTextOn32BitRows()
{
    const QImage picture = fixtures::quadrants(120, 40);
    BitmapInfoHeader header;
    const std::vector<uint8_t> bits = dib24(picture, &header);
    ImgxImage frame;
    QVERIFY(frame.importDib(bits.data(), bits.size(), header));
    ImgxImage wide;
    wide.setImage(picture);
    for (ImgxImage *image : {&frame, &wide}) {
        image->textStyle().heightPx = 14;
        image->textStyle().foreColor = qRgb(250, 250, 0) & 0xFFFFFFu;
        image->textStyle().backColor = qRgb(0, 0, 90) & 0xFFFFFFu;
        image->textStyle().antialias = 1;
        // Partial opacity blends the text into the picture on both row layouts.
        QVERIFY(image->drawText(3, 2, QStringLiteral("12.05.2024 08:07"), 200));
        QVERIFY(image->drawText(40, 20, QStringLiteral("J9"), 255));
    }
    const ImgxImage &held = frame;
    // Drawing text on the held 3-byte rows left them 3-byte.
    QCOMPARE(held.image().format(), QImage::Format_BGR888);
    // Converted only for the comparison; the held rows are not touched.
    const QImage a = held.image().convertToFormat(QImage::Format_RGB32);
    const QImage &b = wide.image();
    QVERIFY(fixtures::inkBox(b, picture.pixel(0, 0)).isValid());
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    // The two layouts may round blends apart, but by no more than 1 per channel.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
}

int threadsOfThisProcess()
{
    // On Linux each thread of the process has a directory under /proc/self/task, so the entries
    // count its threads.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void TestImgxImage::frameRoadStaysOnThisThread()
{
    // Qt's own conversion hands a picture this large to its thread pool, whose threads then
    // wake for every frame. A 24-bit frame is widened for the brightness effect, gets its
    // text and its JPEG, and the next frame is written into the widened rows: all of it here.
    const QImage first = fixtures::quadrants(640, 480);
    // Mirrored both ways, so the second import must overwrite the first frame's pixels to compare
    // equal.
    const QImage second = first.mirrored(true, true);
    BitmapInfoHeader header;
    const std::vector<uint8_t> firstBits = dib24(first, &header);
    // Same size as the first, so the header written here matches the first call's.
    const std::vector<uint8_t> secondBits = dib24(second, &header);
    const int threadsBefore = threadsOfThisProcess();

    ImgxImage frame;
    QVERIFY(frame.importDib(firstBits.data(), firstBits.size(), header));
    QCOMPARE(frame.image(), first);
    QVERIFY(ImgxFilters(frame).AutoBrightness().ok());
    QVERIFY(frame.drawText(10, 10, QStringLiteral("14.12.2026 21:45:00"), 255));
    QByteArray jpeg;
    QVERIFY(frame.exportJpeg(&jpeg));
    QVERIFY(frame.importDib(secondBits.data(), secondBits.size(), header));
    const ImgxImage &held = frame;
    // The second 24-bit frame went into the widened 32-bit rows rather than back to 3-byte rows.
    QCOMPARE(held.image().format(), QImage::Format_RGB32);
    QCOMPARE(held.image(), second);
    // No thread was started between the first import and here.
    QCOMPARE(threadsOfThisProcess(), threadsBefore);
}

QTEST_MAIN(TestImgxImage)
#include "tst_imgximage.moc"
