// The frame conversion: the decisions and size checks, every conversion path on small frames
// made here, the exact integer colours against the formulas, and the fast loops against a
// plain transcription of the conversion's walk.

#include "capture/ConvertFrame.h"
#include "platform/capture/CaptureTypes.h"
#include "platform/capture/YuvTables.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace j9conv;
using Bytes = std::vector<uint8_t>;

namespace {

// Rounds with std::nearbyint, which under the default rounding mode sends halves to the even
// neighbour, then clamps to 0..255; for example, -3.2 becomes -3 and then 0, and 300.6 becomes 301
// and then 255.
int nearestClamped(double v) { return std::clamp(int(std::nearbyint(v)), 0, 255); }

// The conversion's formulas, with the chroma coefficients on their standard bytes.
QRgb formulaColor(int y, int u, int v)
{
    // Each channel is the luma plus the scaled distances of U and V from 128, so grey chroma (128,
    // 128) gives r = g = b = y exactly. For example, y 100, u 50, v 200 gives b = 100 - 135.13,
    // clamped to 0; g = 100 - 50.26 + 26.34, rounded to 76; r = 100 + 98.69, rounded to 199.
    const int b = nearestClamped(y + 1.732446 * (u - 128));
    const int g = nearestClamped(y - 0.698001 * (v - 128) - 0.337633 * (u - 128));
    const int r = nearestClamped(y + 1.370705 * (v - 128));
    return qRgb(r, g, b);
}

QRgb grey(int y) { return qRgb(y, y, y); }

// Fills the ConvertInput fields in order: data pointer, byte count, width, height, compression,
// YUY2 statement and UYVY statement. Only the frame's pointer is kept, so the vector must outlive
// the returned input.
ConvertInput input(const Bytes &frame, int w, int h, uint32_t compression = 0, bool yuy2 = false, bool uyvy = false)
{
    return {frame.data(), uint32_t(frame.size()), w, h, compression, yuy2, uyvy};
}

// Folds the two failure points, a rejected plan and a failed run, into one empty result, so
// callers compare success and pixels only. runConversion fills the image passed by reference.
std::optional<QImage> convert(const ConvertInput &in)
{
    const ConvertPlan plan = planConversion(in);
    QImage image;
    if (!plan.ok || !runConversion(plan, in, image))
        return std::nullopt;
    return image;
}

// A plain transcription of the walk: a frame copy with its trailing zero, an output array of
// the stated length, bounds errors as failures, and the bottom-up 24-bit result read back
// as a picture.
std::optional<QImage> referenceConvert(const Bytes &frame, int w, int h, bool packed, bool uyvy, bool vFirst)
{
    const int64_t n = int64_t(frame.size());
    // The extra zero makes a read exactly one byte past the frame legal and yield 0. The YUY2 test
    // relies on this for the held luma after the bottom row.
    Bytes copy = frame;
    copy.push_back(0);
    // Each pixel appends three bytes, and the walk fails once it would exceed this length. For
    // example, packed n = 16 gives 24 + 1 = 25, and planar n = 24 gives 49, the same numbers the
    // header test expects as sizeImage.
    const int64_t outLen = (packed ? int64_t(std::nearbyint(1.5 * double(n))) : 2 * n) + 1;
    Bytes out;
    // These values carry over from pixel to pixel and from row to row. Because they start at zero,
    // the very first pixel of a packed frame is formulaColor(0, 0, 0).
    int y = 0, u = 0, v = 0, held = 0;
    // Any index from 0 to n is readable, index n being the appended zero. Anything beyond is a
    // bounds failure that ends the walk with no image.
    const auto at = [&](int64_t i) -> std::optional<int> {
        if (i < 0 || i >= int64_t(copy.size()))
            return std::nullopt;
        return copy[size_t(i)];
    };
    // The luma plane is nearest(n / 1.5) bytes and each chroma plane is half the rest. For
    // example, n = 24 gives ysize 16 and csize 4. crow is nearest(w / 2), so w = 5 gives 2.5,
    // which rounds to even as 2.
    const int64_t ysize = int64_t(std::nearbyint(double(n) / 1.5));
    const int64_t csize = int64_t(std::nearbyint(double(n - ysize) / 2.0));
    const int64_t crow = int64_t(std::nearbyint(w / 2.0));
    // Rows are walked from the last to the first, so the output buffer holds the picture
    // bottom-up.
    for (int i = h - 1; i >= 0; --i) {
        for (int x = 0; x < w; ++x) {
            if (packed) {
                // For an odd x, p lands on the second half of the pair. In YUY2 (Y0 U Y1 V) the
                // four bytes read are Y1, V, the next pair's Y0 (held for the next even pixel) and
                // the next pair's U. In UYVY (U Y0 V Y1) they are V, Y1, the next pair's U and its
                // Y0.
                const int64_t p = 2 * (int64_t(i) * w + x);
                if (x % 2 == 1) {
                    const auto b0 = at(p), b1 = at(p + 1), b2 = at(p + 2);
                    if (!b0 || !b1 || !b2)
                        return std::nullopt;
                    // The fourth byte is only taken inside the frame, never from the appended
                    // zero; otherwise the previous U (YUY2) or held luma (UYVY) stays. The third
                    // byte may still be that zero.
                    const std::optional<int> b3 = p + 3 < n ? at(p + 3) : std::nullopt;
                    if (uyvy) { v = *b0; y = *b1; u = *b2; if (b3) held = *b3; }
                    else { y = *b0; v = *b1; held = *b2; if (b3) u = *b3; }
                } else {
                    // Even pixels show the luma held by the previous odd pixel, even across a row
                    // boundary.
                    y = held;
                }
            } else {
                const int64_t o = int64_t(i) * w + x;
                const auto yy = at(o);
                if (!yy)
                    return std::nullopt;
                y = *yy;
                // Chroma is reread only when the frame-wide luma index is a multiple of four; all
                // other pixels keep the last U and V. With w = 8 that is x = 0 and x = 4 in each
                // row, giving chroma index (i / 2) * 4 + 0 or + 2. Integer division makes rows 0
                // and 1 share one chroma row.
                if (o % 4 == 0) {
                    const int64_t r = int64_t(std::nearbyint(double((i / 2) * crow) + x / 2.0));
                    // The plane directly after the luma is U for I420; vFirst swaps the roles for
                    // YV12.
                    const auto first = at(ysize + r), second = at(ysize + csize + r);
                    if (!first || !second)
                        return std::nullopt;
                    u = vFirst ? *second : *first;
                    v = vFirst ? *first : *second;
                }
            }
            const QRgb c = formulaColor(y, u, v);
            if (int64_t(out.size()) + 3 > outLen)
                return std::nullopt;
            out.insert(out.end(), {uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c))});
        }
    }
    // Output row 0 is the picture's bottom row, and each pixel is stored as blue, green, red.
    QImage image(w, h, QImage::Format_RGB32);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = out.data() + (size_t(h - 1 - row) * size_t(w) + size_t(x)) * 3;
            image.setPixel(x, row, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

// A seeded generator makes each data row produce the same frame on every run.
Bytes randomBytes(size_t n, quint32 seed)
{
    QRandomGenerator rng(seed);
    Bytes b(n);
    for (auto &x : b)
        x = uint8_t(rng.bounded(256));
    return b;
}

} // namespace

class TestConvertFrame : public QObject {
    Q_OBJECT
private slots:
    void integerTablesMatchTheFormulas();
    void fixedPointOffsetsMatchTheTable();
    void standardColours_data();
    void standardColours();
    void yuy2CarriesLumaAndTrailingByte();
    void yuy2ChromaComesFromTwoPairs();
    void uyvyOrder();
    void planarReadsChromaEveryFourthPixel();
    void planarYv12TakesTheVPlaneFirst();
    void decisions_data();
    void decisions();
    void headerForTheImport_data();
    void headerForTheImport();
    void fastLoopsMatchTheWalk_data();
    void fastLoopsMatchTheWalk();
    void reusesAMatchingImage();
};

// Compares the table path with the formulas for all 256³ inputs. Only the low 24 bits are
// compared, so alpha plays no part.
void TestConvertFrame::integerTablesMatchTheFormulas()
{
    const auto &t = j9cap::yuv::tables();
    int mismatches = 0;
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            // The chroma lookup is done once per (u, v) pair and reused for all 256 luma values.
            const auto c = j9cap::yuv::chroma(t, u, v);
            for (int y = 0; y < 256; ++y)
                if ((j9cap::yuv::rgb32(t, y, c) & 0xFFFFFF) != (formulaColor(y, u, v) & 0xFFFFFF))
                    ++mismatches;
        }
    QCOMPARE(mismatches, 0);
}

void TestConvertFrame::fixedPointOffsetsMatchTheTable()
{
    // The vector loops compute the offsets instead of reading the pair table; any pair whose
    // rounding came out one off would shift that colour.
    const auto &t = j9cap::yuv::tables();
    int mismatches = 0;
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            const uint32_t packed = j9cap::yuv::packedOffsets(t, u, v);
            // The packed word holds three 10-bit fields, each stored with kPackedBias added: blue
            // in bits 0 to 9, green in 10 to 19, red in 20 to 29. The field lambda removes the
            // bias again.
            const auto field = [packed](int shift) { return int((packed >> shift) & 0x3FF) - j9cap::yuv::kPackedBias; };
            const j9cap::yuv::Offsets fixed = j9cap::yuv::fixedOffsets(u, v);
            if (fixed.blue != field(0) || fixed.green != field(10) || fixed.red != field(20))
                ++mismatches;
        }
    QCOMPARE(mismatches, 0);
}

void TestConvertFrame::standardColours_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<int>("tolerance");
    // Primaries turned into YUV by the inverse formulas; red came out orange (255, 63, 17)
    // while the blue coefficient sat on the red byte. Grey must stay exact.
    const auto yuvOf = [](QRgb c) {
        uint8_t y, u, v;
        // rgbToYuv returns its three results through the pointers.
        j9cap::yuv::rgbToYuv(qRed(c), qGreen(c), qBlue(c), &y, &u, &v);
        return std::array<int, 3>{y, u, v};
    };
    for (const auto &[name, colour] : {std::pair{"red", qRgb(255, 0, 0)}, std::pair{"green", qRgb(0, 255, 0)},
                                       std::pair{"blue", qRgb(0, 0, 255)}, std::pair{"yellow", qRgb(255, 255, 0)}}) {
        const auto yuv = yuvOf(colour);
        // The primaries allow 8 per channel, since they pass through a round trip to YUV and back;
        // the grey rows allow 0.
        QTest::newRow(name) << yuv[0] << yuv[1] << yuv[2] << colour << 8;
    }
    QTest::newRow("grey 0") << 0 << 128 << 128 << grey(0) << 0;
    QTest::newRow("grey 77") << 77 << 128 << 128 << grey(77) << 0;
    QTest::newRow("grey 255") << 255 << 128 << 128 << grey(255) << 0;
}

void TestConvertFrame::standardColours()
{
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QRgb, expected);
    QFETCH(int, tolerance);
    const auto &t = j9cap::yuv::tables();
    const QRgb got = j9cap::yuv::rgb32(t, y, j9cap::yuv::chroma(t, u, v));
    // The largest of the three channel differences is judged against the tolerance.
    const int worst = std::max({std::abs(qRed(got) - qRed(expected)), std::abs(qGreen(got) - qGreen(expected)),
                                std::abs(qBlue(got) - qBlue(expected))});
    if (worst > tolerance)
        QFAIL(qPrintable(QStringLiteral("got %1, want %2").arg(QColor(got).name(), QColor(expected).name())));
}

void TestConvertFrame::yuy2CarriesLumaAndTrailingByte()
{
    // Two rows of two pairs, grey chroma; rows are converted from the bottom up.
    const Bytes frame = {10, 128, 11, 128, 12, 128, 13, 128,
                         20, 128, 21, 128, 22, 128, 23, 128};
    // The YUY2 statement is set and compression is 0.
    const auto image = convert(input(frame, 4, 2, 0, true));
    QVERIFY(image);
    // The very first pixel starts from Y = U = V = 0.
    QCOMPARE(image->pixel(0, 1), formulaColor(0, 0, 0));
    // The bottom row (row 1) is converted first. For pixel 1, p = 10, so Y = 21, V = 128, the held
    // luma is 22 and U = 128.
    QCOMPARE(image->pixel(1, 1), grey(21));
    QCOMPARE(image->pixel(2, 1), grey(22));
    QCOMPARE(image->pixel(3, 1), grey(23));
    // The held luma after the bottom row is the zero byte after the frame.
    QCOMPARE(image->pixel(0, 0), grey(0));
    // For top-row pixel 1, p = 2 gives Y = 11 and holds 12. Its last odd pixel reads U from byte
    // 9, which belongs to the bottom row.
    QCOMPARE(image->pixel(1, 0), grey(11));
    QCOMPARE(image->pixel(2, 0), grey(12));
    QCOMPARE(image->pixel(3, 0), grey(13));
}

void TestConvertFrame::yuy2ChromaComesFromTwoPairs()
{
    // One row: pair 0 is (Y 100, U 128, Y 100, V 200), pair 1 is (Y 100, U 50, Y 100, V 128).
    const Bytes frame = {100, 128, 100, 200, 100, 50, 100, 128};
    const auto image = convert(input(frame, 4, 1, 0, true));
    QVERIFY(image);
    // Zero chroma is not grey: g becomes 89.34 + 43.22, rounded to 133, so this pixel is qRgb(0,
    // 133, 0).
    QCOMPARE(image->pixel(0, 0), formulaColor(0, 0, 0));
    // Odd pixel 1: V of pair 0 and U of pair 1; pixel 2 keeps them with the held luma.
    QCOMPARE(image->pixel(1, 0), formulaColor(100, 50, 200));
    QCOMPARE(image->pixel(2, 0), formulaColor(100, 50, 200));
    // The last odd pixel: byte v + 3 lies beyond the frame, so U stays 50.
    QCOMPARE(image->pixel(3, 0), formulaColor(100, 50, 128));
}

void TestConvertFrame::uyvyOrder()
{
    // UYVY pairs (U, Y, V, Y); two rows so that the UYVY checks pass.
    const Bytes frame = {60, 10, 200, 11, 70, 12, 210, 13,
                         80, 20, 220, 21, 90, 22, 230, 23};
    // Only the UYVY statement is set.
    const auto image = convert(input(frame, 4, 2, 0, false, true));
    QVERIFY(image);
    QCOMPARE(image->pixel(0, 1), formulaColor(0, 0, 0));
    // Pixel 1 of the bottom row: V 220 of its pair, U 90 of the next; the held luma is 22.
    QCOMPARE(image->pixel(1, 1), formulaColor(21, 90, 220));
    QCOMPARE(image->pixel(2, 1), formulaColor(22, 90, 220));
    // Last odd pixel: U is the zero byte after the frame, the held luma is kept (22).
    QCOMPARE(image->pixel(3, 1), formulaColor(23, 0, 230));
    // The first pixel of the top row inherits everything from the bottom row's last odd pixel.
    QCOMPARE(image->pixel(0, 0), formulaColor(22, 0, 230));
    // Pixel 1 of the top row: V 200 of pair 0, U 70 of pair 1, held luma 12.
    QCOMPARE(image->pixel(1, 0), formulaColor(11, 70, 200));
    QCOMPARE(image->pixel(2, 0), formulaColor(12, 70, 200));
    // Its last pair reaches into the bottom row's bytes: U 80, held luma 20.
    QCOMPARE(image->pixel(3, 0), formulaColor(13, 80, 210));
}

void TestConvertFrame::planarReadsChromaEveryFourthPixel()
{
    // 8 x 2 I420: luma, then U (4 samples), then V (4 samples): 24 bytes, 12 bits a pixel.
    Bytes frame(16);
    for (int i = 0; i < 16; ++i)
        frame[size_t(i)] = uint8_t(100 + i);
    frame.insert(frame.end(), {60, 70, 80, 90, 200, 210, 220, 230});
    // With compression 0, 24 bytes over 16 pixels is 12 bits a pixel, which selects the planar
    // path alone.
    const ConvertPlan plan = planConversion(input(frame, 8, 2));
    QVERIFY(plan.ok);
    QCOMPARE(plan.pathsRun, unsigned(PathPlanar));
    const auto image = convert(input(frame, 8, 2));
    QVERIFY(image);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 8; ++x) {
            const int y = 100 + row * 8 + x;
            // Pixels 0..3 use chroma sample 0, pixels 4..7 sample 2; samples 1 and 3 go unused.
            const QRgb want = x < 4 ? formulaColor(y, 60, 200) : formulaColor(y, 80, 220);
            QCOMPARE(image->pixel(x, row), want);
        }
}

void TestConvertFrame::planarYv12TakesTheVPlaneFirst()
{
    Bytes frame(16, 120);
    // Bytes 16 to 19 form the first chroma plane, which YV12 takes as V, and bytes 20 to 23 form
    // U.
    frame.insert(frame.end(), {200, 0, 220, 0, 60, 0, 80, 0});  // V plane first, then U
    const auto image = convert(input(frame, 8, 2, j9cap::kFourccYv12));
    QVERIFY(image);
    QCOMPARE(image->pixel(0, 0), formulaColor(120, 60, 200));
    // Pixel (5, 1) keeps the chroma read at luma index 12 (x = 4), which is chroma index 2: V 220
    // and U 80.
    QCOMPARE(image->pixel(5, 1), formulaColor(120, 80, 220));
}

void TestConvertFrame::decisions_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("n");
    QTest::addColumn<uint>("compression");
    QTest::addColumn<bool>("yuy2");
    QTest::addColumn<bool>("uyvy");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("paths");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("import");
    // Accepted converted rows expect an output depth of 24. Rows kept as they are report the
    // frame's own bits per pixel; for example, 16 bytes over 8 pixels is 16.
    const int conv = int(ImportKind::Converted), raw = int(ImportKind::Frame), none = int(ImportKind::Nothing);
    QTest::newRow("24-bit RGB as it is") << 4 << 2 << 24 << 0u << false << false << true << 0u << 24 << raw;
    QTest::newRow("YUY2 by the device's format") << 4 << 2 << 16 << j9cap::kFourccYuy2 << false << false << true << uint(PathYuy2) << 24 << conv;
    QTest::newRow("UYVY by the device's format") << 4 << 2 << 16 << j9cap::kFourccUyvy << false << false << true << uint(PathUyvy) << 24 << conv;
    QTest::newRow("UYVY statement over a YUY2 label") << 4 << 2 << 16 << j9cap::kFourccYuy2 << false << true << true << uint(PathUyvy) << 24 << conv;
    QTest::newRow("YUY2 statement over a UYVY label") << 4 << 2 << 16 << j9cap::kFourccUyvy << true << false << true << uint(PathYuy2) << 24 << conv;
    QTest::newRow("YUY2 label on a 24-bit frame") << 4 << 2 << 24 << j9cap::kFourccYuy2 << false << false << true << 0u << 24 << raw;
    QTest::newRow("16-bit RGB without a statement") << 4 << 2 << 16 << 0u << false << false << true << 0u << 16 << raw;
    QTest::newRow("compression 1 forces YUY2") << 4 << 2 << 16 << 1u << false << false << true << uint(PathYuy2) << 24 << conv;
    QTest::newRow("YUY2 statement") << 4 << 2 << 16 << 0u << true << false << true << uint(PathYuy2) << 24 << conv;
    QTest::newRow("both statements, YUY2 wins") << 4 << 2 << 16 << 0u << true << true << true << uint(PathUyvy | PathYuy2) << 24 << conv;
    QTest::newRow("UYVY on a 24-bit frame") << 4 << 2 << 24 << 0u << false << true << true << 0u << 24 << raw;
    QTest::newRow("YUY2 on a 24-bit frame") << 4 << 2 << 24 << 0u << true << false << true << 0u << 24 << raw;
    QTest::newRow("UYVY, height 1") << 4 << 1 << 8 << 0u << false << true << false << 0u << 0 << none;
    QTest::newRow("UYVY, width 1") << 1 << 4 << 8 << 0u << false << true << false << 0u << 0 << none;
    QTest::newRow("UYVY, empty frame") << 4 << 2 << 0 << 0u << false << true << false << 0u << 0 << none;
    QTest::newRow("height 0") << 4 << 0 << 16 << 0u << false << false << false << 0u << 0 << none;
    // A zero width passes the plan with depth 0 and nothing to import, while a zero height is
    // rejected.
    QTest::newRow("width 0") << 0 << 4 << 16 << 0u << false << false << true << 0u << 0 << none;
    // 70000 × 70000 is 4.9 × 10⁹, beyond 32 bits.
    QTest::newRow("width times height overflows") << 70000 << 70000 << 16 << 0u << false << false << false << 0u << 0 << none;
    // 30000 × 30000 × 3 is 2.7 × 10⁹, beyond the signed 32-bit maximum, though w × h alone fits.
    QTest::newRow("w h 3 overflows for YUY2") << 30000 << 30000 << 16 << 0u << true << false << false << 0u << 0 << none;
    QTest::newRow("12-bit is planar") << 8 << 2 << 24 << 0u << false << false << true << uint(PathPlanar) << 24 << conv;
    // 32 bytes is more than the 24 an 8 × 2 IYUV frame needs, and it is still accepted. The 20
    // bytes in the next row are refused.
    QTest::newRow("IYUV forces planar") << 8 << 2 << 32 << j9cap::kFourccIyuv << false << false << true << uint(PathPlanar) << 24 << conv;
    QTest::newRow("IYUV too short") << 8 << 2 << 20 << j9cap::kFourccIyuv << false << false << false << 0u << 0 << none;
    // The plan records both path bits when a YUY2 statement meets an IYUV label.
    QTest::newRow("YUY2 then IYUV") << 4 << 2 << 16 << j9cap::kFourccIyuv << true << false << true << uint(PathYuy2 | PathPlanar) << 24 << conv;
    QTest::newRow("8-bit is not imported") << 4 << 2 << 8 << 0u << false << false << true << 0u << 8 << none;
}

void TestConvertFrame::decisions()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, n);
    QFETCH(uint, compression);
    QFETCH(bool, yuy2);
    QFETCH(bool, uyvy);
    // Only the frame's size matters to the plan, so its content is a constant.
    const Bytes frame(size_t(n), 128);
    const ConvertPlan plan = planConversion(input(frame, w, h, compression, yuy2, uyvy));
    // The later columns are only checked when the plan is accepted.
    QTEST(plan.ok, "ok");
    if (!plan.ok)
        return;
    QTEST(plan.pathsRun, "paths");
    QTEST(plan.depth, "depth");
    QTEST(int(plan.import), "import");
}

void TestConvertFrame::headerForTheImport_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("yuy2");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<uint>("sizeImage");
    // The packed row gives nearest(1.5 × 16) + 1 = 25, and the planar row gives 2 × 24 + 1 = 49.
    // The frame kept as it is keeps 32 bytes over 8 pixels, so 32 bits and sizeImage n.
    // Compression is always 0 in the header.
    QTest::newRow("packed: nearest(1.5 n) + 1") << 4 << 16 << true << 24 << 25u;
    QTest::newRow("planar: 2 n + 1") << 8 << 24 << false << 24 << 49u;
    QTest::newRow("as it is: n") << 4 << 32 << false << 32 << 32u;
}

void TestConvertFrame::headerForTheImport()
{
    QFETCH(int, w);
    QFETCH(int, n);
    QFETCH(bool, yuy2);
    const Bytes frame(size_t(n), 0);
    const ConvertPlan plan = planConversion(input(frame, w, 2, 0, yuy2));
    QVERIFY(plan.ok);
    QCOMPARE(plan.header.width, w);
    QCOMPARE(plan.header.height, 2);
    QCOMPARE(plan.header.compression, 0u);
    QTEST(int(plan.header.bitCount), "bitCount");
    QTEST(plan.header.sizeImage, "sizeImage");
}

void TestConvertFrame::fastLoopsMatchTheWalk_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("extra");
    // The sizes mix odd and even widths and heights, small frames and long rows.
    const QList<QSize> sizes = {{2, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 2}, {3, 5}, {8, 6}, {16, 9}, {18, 4}, {38, 3}, {60, 3}, {64, 5}, {72, 4}, {642, 3}, {1284, 2}};
    for (const QString mode : {"yuy2", "uyvy", "i420", "yv12"})
        for (const QSize &s : sizes)
            for (int extra : {0, 1, 3}) {
                // Packed frames are exactly two bytes a pixel; YV12 is planar only at 12 bits.
                if (extra != 0 && mode != u"i420")
                    continue;
                QTest::addRow("%s %dx%d +%d", qPrintable(mode), s.width(), s.height(), extra)
                    << s.width() << s.height() << mode << extra;
            }
}

void TestConvertFrame::fastLoopsMatchTheWalk()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, mode);
    QFETCH(int, extra);
    const bool packed = mode == u"yuy2" || mode == u"uyvy";
    const bool uyvy = mode == u"uyvy";
    // Packed frames are 2 × w × h bytes; planar frames are ceil(1.5 × w × h) plus the extra bytes.
    // For example, 5 × 3 gives 22.5, rounded up to 23.
    const size_t n = packed ? size_t(2 * w * h) : size_t(std::ceil(1.5 * w * h)) + size_t(extra);
    // The seed depends on the size, the extra count and the length of the mode's name.
    const Bytes frame = randomBytes(n, quint32(w * 131 + h * 17 + extra + mode.size()));
    // YV12 is labelled by its compression code, I420 by IYUV, and packed frames by statement with
    // compression 0.
    const uint32_t compression = mode == u"yv12" ? j9cap::kFourccYv12 : packed ? 0 : j9cap::kFourccIyuv;
    const ConvertInput in = input(frame, w, h, compression, packed && !uyvy, uyvy);
    // A YV12 frame that the plan accepts without choosing the planar path is skipped, since the
    // reference would treat it as planar.
    if (mode == u"yv12" && planConversion(in).ok && !(planConversion(in).pathsRun & PathPlanar))
        QSKIP("not 12 bits a pixel");
    const auto fast = convert(in);
    const auto reference = referenceConvert(frame, w, h, packed, uyvy, mode == u"yv12");
    // Both sides must also agree on failing.
    QCOMPARE(bool(fast), bool(reference));
    if (!fast)
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (fast->pixel(x, y) != reference->pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 != %4").arg(x).arg(y)
                                     .arg(fast->pixel(x, y), 8, 16).arg(reference->pixel(x, y), 8, 16)));
}

void TestConvertFrame::reusesAMatchingImage()
{
    // The frame is 16 × 4 pixels at two bytes each, with grey bytes.
    const Bytes frame(16 * 4 * 2, 128);
    QImage image(16, 4, QImage::Format_RGB32);
    const uchar *before = image.constBits();
    const ConvertInput in = input(frame, 16, 4, 0, true);
    QVERIFY(runConversion(planConversion(in), in, image));
    // An image already of the output's size and format keeps its pixel buffer.
    QCOMPARE(image.constBits(), before);
    QImage other(8, 8, QImage::Format_ARGB32);
    // An image of another size and format is replaced by a 16 × 4 RGB32 one.
    QVERIFY(runConversion(planConversion(in), in, other));
    QCOMPARE(other.size(), QSize(16, 4));
    QCOMPARE(other.format(), QImage::Format_RGB32);
}

QTEST_GUILESS_MAIN(TestConvertFrame)
#include "tst_convertframe.moc"
