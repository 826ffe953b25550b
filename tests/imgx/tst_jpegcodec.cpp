// JPEG through libjpeg-turbo: the frame's rows are encoded in place and decode again to the
// same picture within the codec's loss.

#include "imgx/ImgxImage.h"
#include "imgx/JpegCodec.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Compares the centre of each quadrant, away from the edges that chroma subsampling blurs.
void checkQuadrants(const QImage &decoded, int tolerance)
{
    // The reference pattern is rebuilt at the decoded size, so it always has the same dimensions
    // as the picture under test. The size checks themselves are left to the callers.
    const QImage original = fixtures::quadrants(decoded.width(), decoded.height());
    const int w = decoded.width(), h = decoded.height();
    // These are the quarter points of each axis, each deep inside one quadrant. For 101 x 77 they
    // fall at x 25 or 75 and y 19 or 57.
    for (QPoint p : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                     QPoint(3 * w / 4, 3 * h / 4)}) {
        const QRgb got = decoded.pixel(p);
        const QRgb want = original.pixel(p);
        if (!fixtures::near(got, want, tolerance)) {
            // Both colours are printed as eight hex digits, alpha first, so a failure shows which
            // channel drifted and by how much.
            QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                 .arg(p.x()).arg(p.y()).arg(got, 8, 16).arg(want, 8, 16)));
        }
    }
}

} // namespace

class TestJpegCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsSizeAndColours_data();
    void roundTripKeepsSizeAndColours();
    void qualityChangesTheSize();
    void alphaIsCompositedOntoTheMatte();
    void encoderKeepsItsBuffer();
    void threeByteRowsEncodeAsTheirWideTwin_data();
    void threeByteRowsEncodeAsTheirWideTwin();
    void readsFramesSharedWithOthersInPlace();
    void greyJpegDecodesAsGrey();
    void badDataIsAnError();
    void jpegFileRoundTrip();
    void hugeClaimedSizeIsRefused();
};

void TestJpegCodec::roundTripKeepsSizeAndColours_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("quality");
    // The rows cover a common size, a size that is not a multiple of the JPEG block in either
    // axis, and a low quality whose looser tolerance is picked in the test body.
    QTest::newRow("640x480 q80") << 640 << 480 << 80;
    QTest::newRow("odd size q90") << 101 << 77 << 90;
    QTest::newRow("small q20") << 32 << 16 << 20;
}

void TestJpegCodec::roundTripKeepsSizeAndColours()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, quality);
    ImgxImage image;
    image.setImage(fixtures::quadrants(width, height));
    image.setJpegQuality(quality);
    QByteArray jpeg;
    QVERIFY(image.exportJpeg(&jpeg));
    // A JPEG file starts with the start-of-image marker, followed by the first byte of the next
    // marker.
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
    // Bytes 6 to 9 follow SOI (2 bytes), the APP0 marker (2) and its length field (2). So the
    // check passes only if the JFIF segment comes first.
    QVERIFY(jpeg.mid(6, 4) == "JFIF");
    ImgxImage back;
    QVERIFY(back.importData(jpeg));
    QCOMPARE(back.width(), width);
    QCOMPARE(back.height(), height);
    // The decode gives Rgb24 here, although the source was a QImage frame passed through setImage.
    QCOMPARE(back.imageType(), ImgxImageType::Rgb24);
    // Qualities 80 and 90 allow 6 per channel; quality 20 allows 14.
    checkQuadrants(back.image(), quality >= 80 ? 6 : 14);
}

void TestJpegCodec::qualityChangesTheSize()
{
    ImgxImage image;
    QImage noisy(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 97 + y * 31) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF));
    image.setImage(noisy);
    QByteArray low, high;
    image.setJpegQuality(20);
    QVERIFY(image.exportJpeg(&low));
    image.setJpegQuality(95);
    QVERIFY(image.exportJpeg(&high));
    QVERIFY2(high.size() > low.size(), qPrintable(QStringLiteral("%1 vs %2").arg(high.size()).arg(low.size())));
}

void TestJpegCodec::alphaIsCompositedOntoTheMatte()
{
    // Left half opaque red, right half fully transparent, middle rows half transparent green.
    QImage argb(64, 48, QImage::Format_ARGB32);
    // Over the white matte, the half-transparent green gives about 255 * 127 / 255 = 127 in red
    // and blue and 255 in green. That is the colour checked at (8, 24).
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            argb.setPixel(x, y, y >= 16 && y < 32 ? qRgba(0, 255, 0, 128)
                                : x < 32 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 0));
    ImgxImage image;
    image.setImage(argb);
    image.setMatteColor(qRgb(255, 255, 255));
    image.setJpegQuality(95);
    QByteArray jpeg;
    QVERIFY(image.exportJpeg(&jpeg));
    QVERIFY(image.hasAlpha());  // the object keeps its alpha; only the export is flattened
    ImgxImage back;
    QVERIFY(back.importData(jpeg));
    // Row 4 lies above the green band, so x 8 is opaque red, and x 56 is the transparent half that
    // must show the matte.
    QVERIFY(fixtures::near(back.image().pixel(8, 4), qRgb(255, 0, 0), 12));
    QVERIFY(fixtures::near(back.image().pixel(56, 4), qRgb(255, 255, 255), 12));
    QVERIFY(fixtures::near(back.image().pixel(8, 24), qRgb(127, 255, 127), 12));
    // The same jpeg array and back object are reused, so the export and import must replace their
    // earlier contents and not add to them.
    image.setMatteColor(qRgb(0, 0, 0));
    QVERIFY(image.exportJpeg(&jpeg));
    QVERIFY(back.importData(jpeg));
    QVERIFY(fixtures::near(back.image().pixel(56, 4), qRgb(0, 0, 0), 12));
}

void TestJpegCodec::encoderKeepsItsBuffer()
{
    JpegEncoder encoder;
    const QImage frame = fixtures::quadrants(320, 240);
    QVERIFY(encoder.encode(frame, 80));
    // The output's address and the buffer capacity are kept so the test can show that a second
    // encode of the same frame writes into the same memory.
    const char *first = encoder.lastOutput().data();
    const size_t capacity = encoder.bufferCapacity();
    QVERIFY(encoder.encode(frame, 80));
    QCOMPARE(encoder.lastOutput().data(), first);
    QCOMPARE(encoder.bufferCapacity(), capacity);
    QVERIFY(encoder.encode(fixtures::quadrants(640, 480), 80));  // a bigger frame grows it
    QVERIFY(encoder.bufferCapacity() > capacity);
    // A null frame and an RGB16 frame are both refused. After the refusal, lastOutput is empty
    // instead of still showing the 640 x 480 result.
    QVERIFY(!encoder.encode(QImage(), 80));
    QVERIFY(!encoder.encode(QImage(4, 4, QImage::Format_RGB16), 80));
    QVERIFY(encoder.lastOutput().isEmpty());
}

void TestJpegCodec::threeByteRowsEncodeAsTheirWideTwin_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("BGR888") << int(QImage::Format_BGR888);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
}

void TestJpegCodec::threeByteRowsEncodeAsTheirWideTwin()
{
    QFETCH(int, format);
    // The odd width gives padded three-byte rows: 53 * 3 = 159 bytes, rounded to 160 by QImage's
    // 4-byte line alignment. A byte-identical file needs the encoder to step rows by bytesPerLine
    // and read each format's channel order.
    const QImage wide = fixtures::quadrants(53, 31);
    JpegEncoder encoder;
    QVERIFY(encoder.encode(wide, 75));
    // The output is copied out because the next encode writes into the buffer that lastOutput
    // refers to.
    const QByteArray expected = encoder.lastOutput().toByteArray();
    QVERIFY(encoder.encode(wide.convertToFormat(QImage::Format(format)), 75));
    QCOMPARE(encoder.lastOutput().toByteArray(), expected);
}

void TestJpegCodec::readsFramesSharedWithOthersInPlace()
{
    ImgxImage image;
    image.setImage(fixtures::quadrants(64, 64));
    // consumer is a second handle on the frame's pixels. Equal constBits afterwards show that both
    // still point at one pixel buffer.
    const QImage consumer = image.image();
    QByteArrayView bytes;
    QVERIFY(image.encodeJpeg(&bytes));
    QVERIFY(!bytes.isEmpty());
    // Encoding did not detach the shared pixels.
    QCOMPARE(consumer.constBits(), image.image().constBits());
}

void TestJpegCodec::greyJpegDecodesAsGrey()
{
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(100);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Qt's own JPEG writer makes this file, so import is tested on a grey file that JpegEncoder
    // did not write.
    QVERIFY(grey.save(&buffer, "JPEG", 90));
    ImgxImage image;
    QVERIFY(image.importData(jpeg));
    QCOMPARE(image.imageType(), ImgxImageType::Gray8);
    QCOMPARE(image.colourDepth(), 8);
    // A flat grey field survives JPEG almost exactly, hence a tolerance of only 2.
    QVERIFY(fixtures::near(image.image().pixel(20, 15), qRgb(100, 100, 100), 2));
}

void TestJpegCodec::badDataIsAnError()
{
    ImgxImage image;
    image.setImage(fixtures::solid(3, 3, qRgb(9, 9, 9)));
    // The length is passed explicitly because of the embedded zero byte. Without it, the array
    // would stop after the first 3 bytes instead of holding all 11.
    QVERIFY(!image.importData(QByteArray("\xFF\xD8\xFF\x00garbage", 11)));
    QVERIFY(!image.importData(QByteArray()));
    QVERIFY(!image.importData(QByteArray("not a picture")));
    // Three failed imports in a row leave the 3 x 3 picture in place.
    QCOMPARE(image.width(), 3);  // the previous picture stays
    ImgxImage empty;
    QByteArray out;
    // ImgxStatus tests false on failure and carries the error text.
    const ImgxStatus status = empty.exportJpeg(&out);
    QVERIFY(!status);
    QCOMPARE(status.error(), QStringLiteral("No Image Data"));
}

void TestJpegCodec::jpegFileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frame.jpg"));
    ImgxImage image;
    image.setImage(fixtures::quadrants(120, 90));
    image.setJpegQuality(85);
    QVERIFY(image.exportFile(path, ImgxFileFormat::Jpeg));
    QVERIFY(image.exportFile(path, ImgxFileFormat::Jpeg));  // replaces the file
    ImgxImage back;
    QVERIFY(back.importFile(path));
    QCOMPARE(back.image().size(), QSize(120, 90));
    // Quality 85 falls between the test cases above, so it gets a tolerance of 8.
    checkQuadrants(back.image(), 8);
    // A missing input file and an output path in a folder that does not exist are both errors, not
    // crashes.
    QVERIFY(!back.importFile(dir.filePath(QStringLiteral("missing.jpg"))));
    QVERIFY(!image.exportFile(dir.filePath(QStringLiteral("no/such/folder/x.jpg")), ImgxFileFormat::Jpeg));
}

void TestJpegCodec::hugeClaimedSizeIsRefused()
{
    ImgxImage image;
    image.setImage(fixtures::quadrants(16, 16));
    QByteArray jpeg;
    QVERIFY(image.exportJpeg(&jpeg));
    // The frame header (SOF0) gives height and width after its length and precision.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // SOI occupies offset 0, so a frame header found at 0 or not at all fails here.
    QVERIFY(sof > 0);
    for (int i : {5, 6, 7, 8})
        jpeg[sof + i] = char(0x75);  // 30069 x 30069
    JpegDecoder decoder;
    JpegDecoder::Header header;
    // Parsing the header accepts the claimed size. The refusal comes only when decoding, as the
    // next lines check.
    QVERIFY(decoder.readHeader(jpeg, &header));
    QCOMPARE(header.width, 30069);
    // The decoder returns a null image and names the reason, without allocating 30069 x 30069
    // pixels.
    QVERIFY(decoder.decode(jpeg).isNull());
    QCOMPARE(decoder.lastError(), QStringLiteral("Image too large"));
    // The same file is refused through ImgxImage too, and the 16 x 16 picture stays.
    QVERIFY(!image.importData(jpeg));
    QCOMPARE(image.width(), 16);
}

QTEST_MAIN(TestJpegCodec)
#include "tst_jpegcodec.moc"
