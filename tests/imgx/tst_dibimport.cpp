// Import of the packed bitmaps that the frame conversion and the drivers hand over.

#include "imgx/ImgxImage.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QtTest>
#include <vector>

namespace {

QRgb patternColour(int x, int y)
{
    // Each channel mixes x and y with different factors and is masked to 0..255, so neighbouring
    // pixels differ and a swapped row, column or channel order shows as a mismatch.
    return qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * 13 + y * 3 + 7) & 0xFF);
}

// Widens a 5-bit value to 8 bits by repeating its top bits in the low ones: 31 gives 248|7 = 255,
// 16 gives 128|4 = 132, 0 stays 0.
int expand5(int v) { return (v << 3) | (v >> 2); }

QRgb as555(QRgb c)
{
    // The colour a 16-bit pixel can carry: each channel cut to 5 bits and widened back, which is
    // what the 16-bit rows are expected to import as.
    return qRgb(expand5(qRed(c) >> 3), expand5(qGreen(c) >> 3), expand5(qBlue(c) >> 3));
}

// Rows as a driver lays them out; padding and the unused fourth byte hold rubbish that the
// import must ignore.
std::vector<uint8_t> makeDib(int width, int rows, int bitCount, bool bottomUp)
{
    // Bits per row rounded up to a multiple of 32, in bytes: 5 pixels at 24 bits are 120 bits,
    // (120 + 31) / 32 = 4 words, 16 bytes, one more than the 15 the pixels use.
    const size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
    // 0xEE fills every byte first, so padding left unwritten holds a value the import must not
    // show.
    std::vector<uint8_t> bits(stride * rows, 0xEE);
    for (int y = 0; y < rows; ++y) {
        // Bottom-up rows are stored last row first: picture row 0 lands at the end of the buffer.
        uint8_t *row = bits.data() + stride * size_t(bottomUp ? rows - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = patternColour(x, y);
            if (bitCount == 16) {
                // Five bits per channel with red highest and the top bit unused, stored low byte
                // first.
                const int p = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
                row[2 * x] = uint8_t(p & 0xFF);
                row[2 * x + 1] = uint8_t(p >> 8);
            } else {
                const int n = bitCount / 8;
                // Blue, green, red order in memory.
                row[n * x] = uint8_t(qBlue(c));
                row[n * x + 1] = uint8_t(qGreen(c));
                row[n * x + 2] = uint8_t(qRed(c));
                // A zero here would read as full transparency if taken as alpha, while the
                // expected colours are opaque.
                if (n == 4)
                    row[n * x + 3] = 0x00;
            }
        }
    }
    return bits;
}

BitmapInfoHeader header(int width, int height, int bitCount)
{
    // Only size and depth are set; the other fields keep the values BitmapInfoHeader starts with.
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = uint16_t(bitCount);
    return h;
}

} // namespace

class TestDibImport : public QObject {
    Q_OBJECT
private slots:
    void importsEveryLayout_data();
    void importsEveryLayout();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void refusesTooFewBytes();
    void reusesTheFrameBuffer();
    void doesNotWriteIntoASharedPicture();
};

void TestDibImport::importsEveryLayout_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");  // negative: top-down
    QTest::newRow("24-bit bottom-up, padded rows") << 24 << 5 << 3;
    QTest::newRow("24-bit top-down") << 24 << 7 << -4;
    QTest::newRow("24-bit no padding") << 24 << 4 << 2;
    QTest::newRow("24-bit one pixel") << 24 << 1 << 1;
    QTest::newRow("32-bit bottom-up") << 32 << 3 << 5;
    QTest::newRow("32-bit top-down") << 32 << 6 << -2;
    QTest::newRow("16-bit bottom-up, padded rows") << 16 << 3 << 4;
    QTest::newRow("16-bit top-down") << 16 << 4 << -3;
}

void TestDibImport::importsEveryLayout()
{
    QFETCH(int, bitCount);
    QFETCH(int, width);
    QFETCH(int, height);
    // A negative height marks top-down rows, and its absolute value is the row count.
    const int rows = std::abs(height);
    const auto bits = makeDib(width, rows, bitCount, height > 0);
    ImgxImage image;
    QVERIFY(image.importDib(bits.data(), bits.size(), header(width, height, bitCount)));
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), rows);
    // Through a non-const object the picture comes back as writable 32-bit rows whatever the
    // source depth, and all three depths report the same image type.
    QCOMPARE(image.image().format(), QImage::Format_RGB32);
    QCOMPARE(image.imageType(), ImgxImageType::Rgb24);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb expected = bitCount == 16 ? as555(patternColour(x, y)) : patternColour(x, y);
            // One QFAIL naming the first wrong pixel instead of a comparison per pixel.
            if (image.image().pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestDibImport::refusesWhatItCannotRead_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<uint>("compression");
    QTest::newRow("8-bit palette") << 4 << 4 << 8 << 0u;
    QTest::newRow("compressed (a FOURCC)") << 4 << 4 << 16 << 0x32595559u;
    QTest::newRow("zero width") << 0 << 4 << 24 << 0u;
    QTest::newRow("negative width") << -4 << 4 << 24 << 0u;
    QTest::newRow("zero height") << 4 << 0 << 24 << 0u;
    QTest::newRow("width beyond the limit") << 40000 << 2 << 24 << 0u;
    // INT32_MIN has no positive counterpart in int, so its absolute value cannot serve as a row
    // count.
    QTest::newRow("most negative height") << 4 << int(INT32_MIN) << 24 << 0u;
}

void TestDibImport::refusesWhatItCannotRead()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitCount);
    QFETCH(uint, compression);
    BitmapInfoHeader h = header(width, height, bitCount);
    h.compression = compression;
    // The two-argument importDib takes no byte count; 4096 bytes are more than any 4x4 row here
    // needs, so those refusals come from the header.
    const std::vector<uint8_t> bits(4096, 0);
    ImgxImage image;
    // A 2x2 picture is set first so the test can tell that a refused import leaves it in place.
    image.setImage(fixtures::solid(2, 2, qRgb(1, 2, 3)));
    QVERIFY(!image.importDib(bits.data(), h));
    QCOMPARE(image.width(), 2);  // the previous picture stays
    // A null pointer is refused even with a header that would be accepted.
    QVERIFY(!image.importDib(nullptr, header(2, 2, 24)));
}

void TestDibImport::refusesTooFewBytes()
{
    const auto bits = makeDib(5, 3, 24, true);  // 16 bytes a row, 48 in all
    ImgxImage image;
    // One byte short of the 48 the header needs is refused, and the object stays empty.
    QVERIFY(!image.importDib(bits.data(), bits.size() - 1, header(5, 3, 24)));
    QVERIFY(image.isNull());
    QCOMPARE(ImgxImage::dibImageBytes(header(5, 3, 24)), size_t(48));
    // Top-down 16-bit, 3 pixels: 48 bits round up to 64, 8 bytes a row, two rows 16 bytes.
    QCOMPARE(ImgxImage::dibImageBytes(header(3, -2, 16)), size_t(16));
    // The exact byte count is accepted.
    QVERIFY(image.importDib(bits.data(), bits.size(), header(5, 3, 24)));
}

void TestDibImport::reusesTheFrameBuffer()
{
    const auto first = makeDib(8, 6, 24, true);
    ImgxImage image;
    QVERIFY(image.importDib(first.data(), header(8, 6, 24)));
    // The rows as held (3-byte, as the encoder reads them); asking for the writable 32-bit rows
    // would widen them into a new buffer.
    const ImgxImage &held = image;
    // The const reference reads the held rows without asking for the writable, widened ones.
    const uchar *buffer = held.image().constBits();
    std::vector<uint8_t> second(first.size(), 0);
    QVERIFY(image.importDib(second.data(), header(8, 6, 24)));
    // Same size and depth, so the second frame is written into the buffer of the first.
    QCOMPARE(held.image().constBits(), buffer);
    // The pattern gives (3,3) a colour, so black there shows the new bytes were copied and not
    // only the buffer kept.
    QCOMPARE(held.image().pixel(3, 3), qRgb(0, 0, 0));
}

void TestDibImport::doesNotWriteIntoASharedPicture()
{
    const auto first = makeDib(4, 4, 32, true);
    ImgxImage image;
    QVERIFY(image.importDib(first.data(), header(4, 4, 32)));
    // QImage copies share their pixels until one of them is written.
    const QImage kept = image.image();  // a consumer still holds the previous frame
    std::vector<uint8_t> black(first.size(), 0);
    QVERIFY(image.importDib(black.data(), header(4, 4, 32)));
    // The kept frame still shows the pattern, so the import detached instead of writing into
    // pixels another holder sees.
    QCOMPARE(kept.pixel(1, 1), patternColour(1, 1));
    QCOMPARE(image.image().pixel(1, 1), qRgb(0, 0, 0));
}

QTEST_GUILESS_MAIN(TestDibImport)
#include "tst_dibimport.moc"
