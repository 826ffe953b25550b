// The worked examples and edge cases of the filters: mosaic's accumulator, the drop shadow's
// geometry and alpha, the kernel weights, the undo texts and the colour filters' special cases.

#include "effects/GaussianWeights.h"
#include "effects/ImgxEffects.h"
#include "effects/ImgxFilters.h"
#include "helpers/ReferenceFilters.h"
#include "helpers/TestImages.h"

#include <QTest>

namespace {

// A Format_RGB32 picture filled with one colour.
QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

ImgxImage frameOf(const QImage &img)
{
    ImgxImage frame;
    frame.setImage(img);
    return frame;
}

int alphaAt(const ImgxImage &img, int x, int y) { return qAlpha(img.image().pixel(x, y)); }

} // namespace

class TestEffectExamples : public QObject {
    Q_OBJECT
private slots:
    // Rows averaging 10.5 and 11.5: the accumulator is 10 (half to even), then 22, value 11.
    void mosaicAccumulatorRounding()
    {
        QImage img = filled(2, 2, 0);
        img.setPixel(0, 0, qRgb(10, 0, 0));
        img.setPixel(1, 0, qRgb(11, 0, 0));
        img.setPixel(0, 1, qRgb(11, 0, 0));
        img.setPixel(1, 1, qRgb(12, 0, 0));
        ImgxImage frame = frameOf(img);
        // Mask 1 averages only red. The 2x2 block covers the whole picture, so every pixel must
        // take the block's value.
        QVERIFY(ImgxFilters(frame).Mosaic(2, 2, 1).ok());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                QCOMPARE(qRed(frame.image().pixel(x, y)), 11);
    }

    // Rows averaging 2.5, 0.5, 2.5, 0.5: 2, 2, 4, 4 and the value 1, where the plain mean of
    // the block (1.5) would give 2.
    void mosaicRoundsAfterEveryRow()
    {
        QImage img = filled(2, 4, 0);
        const int rows[4][2] = {{2, 3}, {0, 1}, {2, 3}, {0, 1}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x)
                img.setPixel(x, y, qRgb(0, rows[y][x], 0));
        ImgxImage frame = frameOf(img);
        // One 2x4 block covers the whole picture, and mask 2 averages only green, so (1,3) shares
        // the block value with every other pixel.
        QVERIFY(ImgxFilters(frame).Mosaic(2, 4, 2).ok());
        QCOMPARE(qGreen(frame.image().pixel(1, 3)), 1);
    }

    void mosaicSizes_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QSize>("result");
        // 320 and 240 both divide by 8, so nothing is cropped. With 7, the remainders of 5 and 2
        // are dropped from the right and bottom.
        QTest::newRow("8 keeps 320x240") << 8 << QSize(320, 240);
        QTest::newRow("7 crops to 315x238") << 7 << QSize(315, 238);
    }
    void mosaicSizes()
    {
        QFETCH(int, block);
        QFETCH(QSize, result);
        ImgxImage frame = frameOf(testimg::make(QSize(320, 240), testimg::Content::Smooth, 3));
        ImgxFilters f(frame);
        // No channel mask is passed here; the checks cover only the size and the undo text.
        QVERIFY(f.Mosaic(block, block).ok());
        QCOMPARE(frame.image().size(), result);
        QCOMPARE(f.lastUndoText(), QStringLiteral("Mosaic %1 x %1").arg(block));
    }

    void mosaicChannels()
    {
        const QImage src = testimg::make(QSize(9, 6), testimg::Content::Noise, 8, true);
        ImgxImage none = frameOf(src);
        // Mask 0 averages nothing, so only the crop to 8x4 and the loss of alpha remain. The low
        // 24 bits hold the colours and must match the source.
        QVERIFY(ImgxFilters(none).Mosaic(4, 4, 0).ok());
        QCOMPARE(none.image().format(), QImage::Format_RGB32);  // alpha dropped, colours kept
        QCOMPARE(none.image().size(), QSize(8, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(none.image().pixel(x, y) & 0xFFFFFFu, src.pixel(x, y) & 0xFFFFFFu);
        ImgxImage red = frameOf(src);
        // With mask 1, green keeps its source values, while red is shared across the first 4x4
        // block, which holds both (1,1) and (3,3).
        QVERIFY(ImgxFilters(red).Mosaic(4, 4, 1).ok());
        QCOMPARE(qGreen(red.image().pixel(1, 1)), qGreen(src.pixel(1, 1)));
        QCOMPARE(qRed(red.image().pixel(1, 1)), qRed(red.image().pixel(3, 3)));
    }

    // The server's shadow: offsets 10, black, opacity 63, blur level 1 (sigma 0.52, margin 3).
    void dropShadowGeometryAndAlpha()
    {
        const QImage src = testimg::make(QSize(320, 240), testimg::Content::Smooth, 4);
        ImgxImage frame = frameOf(src);
        frame.setMatteColor(qRgb(255, 255, 255));
        QVERIFY(ImgxEffects(frame).DropShadow(10, 10, 0, 63, 1).ok());
        const QImage &out = frame.image();
        // The size is 320 + 10 + 3 by 240 + 10 + 3: the offset plus a margin of 3 after the
        // shadow.
        QCOMPARE(out.size(), QSize(333, 253));
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        // The matte colour becomes the shadow colour, replacing the white set above.
        QCOMPARE(frame.matteColor(), qRgb(0, 0, 0));
        // The source is opaque, so picture pixels come out equal to it, alpha included.
        QCOMPARE(out.pixel(0, 0), src.pixel(0, 0));
        QCOMPARE(out.pixel(319, 239), src.pixel(319, 239));
        // The shadow covers x 10..329 and y 10..249 at alpha 63. With weights {12450, 1959, 8} out
        // of 16384, a pixel one past its edge gets about 63 × 1959 / 16384 ≈ 7.5 and shows 8. Its
        // last column gets about 63 × 14409 / 16384 ≈ 55.4 and shows 55, and the outer corner,
        // near 0.9, shows 1.
        const struct { int x, y, alpha; } expected[] = {
            {100, 100, 255}, {319, 239, 255},            // the picture
            {325, 100, 63}, {100, 245, 63},              // the shadow alone
            {329, 100, 55}, {330, 100, 8}, {331, 100, 0}, {332, 100, 0},  // its blurred edge
            {100, 250, 8}, {100, 251, 0}, {330, 250, 1},
            {320, 7, 0}, {320, 8, 0}, {320, 9, 8}, {325, 0, 0},  // strip above the shadow
            {8, 245, 0}, {9, 245, 8}, {10, 245, 55}, {0, 252, 0}, {332, 0, 0}};
        for (const auto &e : expected)
            QVERIFY2(alphaAt(frame, e.x, e.y) == e.alpha,
                     qPrintable(QStringLiteral("(%1,%2): %3").arg(e.x).arg(e.y).arg(alphaAt(frame, e.x, e.y))));
        // Fully transparent pixels still hold the shadow colour, black here.
        QCOMPARE(out.pixel(332, 0) & 0xFFFFFFu, 0u);  // transparent parts hold the shadow colour
    }

    void dropShadowPlaces_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("blurLevel");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QPoint>("picture");
        // The offset applies to both axes of a 40x30 picture. A negative offset moves the picture
        // by margin + |offset|: -10 with margin 3 gives 13, and -4 with margin 5 gives 9.
        QTest::newRow("-10 margin 3") << -10 << 1 << QSize(53, 43) << QPoint(13, 13);
        QTest::newRow("blur 0, no margin") << 10 << 0 << QSize(50, 40) << QPoint(0, 0);
        // Blur levels up to 10 add a margin of 3, up to 100 a margin of 5, and above that 7, so
        // the widths are 40 + 4 + 3, + 5 or + 7.
        QTest::newRow("blur 10") << 4 << 10 << QSize(47, 37) << QPoint(0, 0);
        QTest::newRow("blur 11") << 4 << 11 << QSize(49, 39) << QPoint(0, 0);
        QTest::newRow("blur 100") << -4 << 100 << QSize(49, 39) << QPoint(9, 9);
        QTest::newRow("blur 101") << 4 << 101 << QSize(51, 41) << QPoint(0, 0);
        QTest::newRow("blur 255") << 4 << 255 << QSize(51, 41) << QPoint(0, 0);
    }
    void dropShadowPlaces()
    {
        QFETCH(int, offset);
        QFETCH(int, blurLevel);
        QFETCH(QSize, canvas);
        QFETCH(QPoint, picture);
        const QImage src = testimg::make(QSize(40, 30), testimg::Content::Noise, 6);
        ImgxImage frame = frameOf(src);
        // 0x00FF00 puts 255 in the middle byte, which is green in either byte order, so the matte
        // colour must read qRgb(0, 255, 0).
        QVERIFY(ImgxEffects(frame).DropShadow(offset, offset, 0x00FF00, 127, blurLevel).ok());
        QCOMPARE(frame.image().size(), canvas);
        // The noise picture is opaque, so its first pixel must appear unchanged at its new place.
        QCOMPARE(frame.image().pixel(picture.x(), picture.y()), src.pixel(0, 0));
        QCOMPARE(frame.matteColor(), qRgb(0, 255, 0));
    }

    void dropShadowWithoutBlurIsSharp()
    {
        // A 10x10 opaque picture with offset 5 and no blur: the shadow covers 5..14 of a 15x15
        // canvas with hard edges.
        ImgxImage frame = frameOf(filled(10, 10, qRgb(1, 2, 3)));
        QVERIFY(ImgxEffects(frame).DropShadow(5, 5, 0, 127, 0).ok());
        // (12,12) lies only under the shadow and (14,14) is its last pixel, both at the full 127;
        // (12,4) is one row above the shadow.
        QCOMPARE(alphaAt(frame, 12, 12), 127);
        QCOMPARE(alphaAt(frame, 14, 14), 127);
        QCOMPARE(alphaAt(frame, 12, 4), 0);
    }

    void dropShadowOfOpaquePartsOnly()
    {
        QImage src(20, 20, QImage::Format_ARGB32);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                src.setPixel(x, y, qRgba(50, 60, 70, x < 10 ? 0 : 255));
        ImgxImage frame = frameOf(src);
        QVERIFY(ImgxEffects(frame).DropShadow(5, 5, 0, 255, 0).ok());
        // (7,22) is the shadow of source column 2, which is transparent, and (17,22) is that of
        // column 12, which is opaque. (3,3) lies on the transparent half before the shadow starts
        // at 5.
        QCOMPARE(alphaAt(frame, 7, 22), 0);     // under the transparent half
        QCOMPARE(alphaAt(frame, 17, 22), 255);  // under the opaque half
        QCOMPARE(alphaAt(frame, 3, 3), 0);      // the transparent half stays transparent
    }

    void dropShadowZeroOffsetsChangeNothing()
    {
        const QImage src = testimg::make(QSize(5, 4), testimg::Content::Noise, 2);
        ImgxImage frame = frameOf(src);
        ImgxEffects e(frame);
        // With both offsets 0, nothing is committed whatever the blur level, and the picture stays
        // the same byte for byte.
        QVERIFY(e.DropShadow(0, 0, 0, 10, 999).ok());
        QCOMPARE(e.commitCount(), 0);
        QVERIFY(testimg::firstDifference(frame.image(), src).isEmpty());
    }

    void matrixWeights_data()
    {
        QTest::addColumn<bool>("soften");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("c");
        // Blur gives a = 0.3 - 1.3 × percent / 100, b = 0.25 - a / 8 and c = -a / 8, so Blur 23
        // leaves a close to 0. Soften uses a = 0.5 - percent / 100 instead.
        QTest::newRow("Blur 50") << false << 50 << -0.35 << 0.29375 << 0.04375;
        QTest::newRow("Blur 23") << false << 23 << 0.001 << 0.249875 << -0.000125;
        QTest::newRow("Blur 1") << false << 1 << 0.287 << 0.214125 << -0.035875;
        QTest::newRow("Soften 50") << true << 50 << 0.0 << 0.25 << 0.0;
    }
    void matrixWeights()
    {
        QFETCH(bool, soften);
        QFETCH(int, percent);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, c);
        const KernelArray m = soften ? ImgxFilters::softenMatrix(percent) : ImgxFilters::blurMatrix(percent);
        QCOMPARE(m.values.size(), size_t(9));
        // values[4] is the centre, [0] a corner and [1] an edge. The last check requires the nine
        // weights to sum to 1.
        QVERIFY(qAbs(m.values[4] - a) < 1e-12);
        QVERIFY(qAbs(m.values[0] - b) < 1e-12);
        QVERIFY(qAbs(m.values[1] - c) < 1e-12);
        QVERIFY(qAbs(4 * m.values[0] + 4 * m.values[1] + m.values[4] - 1.0) < 1e-12);
    }

    void gaussianWeightsOfTheServerShadow()
    {
        // Sigma 0.52 has radius 2, and 12450 + 2 × (1959 + 8) = 16384. Sigma 0 yields no weights
        // at all from this function.
        QCOMPARE(gaussianWeights(0.52), (std::vector<uint16_t>{12450, 1959, 8}));
        QCOMPARE(gaussianWeights(0.0), std::vector<uint16_t>());
        // For each sigma, the centre counted once plus each side weight counted twice must make
        // exactly 16384.
        for (double sigma : {0.3, 1.5, 4.5, 60.0}) {
            const auto w = gaussianWeights(sigma);
            int sum = w[0];
            for (size_t j = 1; j < w.size(); ++j)
                sum += 2 * w[j];
            QCOMPARE(sum, 16384);
        }
    }

    void intensifyAndEdges()
    {
        QImage img = filled(3, 3, qRgb(100, 200, 0));
        ImgxImage intensified = frameOf(img);
        // Intensify 100 scales each channel by 1.5: 100 becomes 150, 200 becomes 300 and clamps to
        // 255, and 0 stays 0.
        QVERIFY(ImgxFilters(intensified).Intensify(100).ok());
        QCOMPARE(intensified.image().pixel(1, 1), qRgb(150, 255, 0));
        img.setPixel(1, 1, qRgb(110, 200, 0));
        ImgxImage edges = frameOf(img);
        QVERIFY(ImgxFilters(edges).EdgeDetection(50).ok());  // k = 3: 110 - 3 * (-80)
        QCOMPARE(qRed(edges.image().pixel(1, 1)), 255);
        QCOMPARE(qRed(edges.image().pixel(0, 0)), 70);       // 100 - 3 * 10
    }

    void undoTexts_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("text");
        QTest::newRow("Contrast 20") << 0 << "Contrast: 20";
        QTest::newRow("Contrast 20 -5") << 1 << "Contrast: 20  Brightness: -5";
        QTest::newRow("Blur Gaussian") << 2 << "Blur 50% (Gaussian)";
        QTest::newRow("Blur matrix") << 3 << "Blur 7%";
        // Sharpen's level is capped at 100, and the text shows the capped value.
        QTest::newRow("Sharpen 250") << 4 << "Sharpen 100%";
        // The text lists the bytes of 0x123456 low byte first: 0x56, 0x34 and 0x12 as 86, 52 and
        // 18.
        QTest::newRow("Negative") << 5 << "Negative (86,52,18)";
        QTest::newRow("Edge") << 6 << "Edge Detection 50%";
        // Intensify's text carries no number, while Despeckle takes its whole text from its
        // argument.
        QTest::newRow("Intensify") << 7 << "Intensity";
        QTest::newRow("Vibration") << 8 << "Vibration 0%";
        QTest::newRow("Soften") << 9 << "Soften 30%";
        QTest::newRow("own text") << 10 << "mine";
    }
    void undoTexts()
    {
        QFETCH(int, member);
        QFETCH(QString, text);
        ImgxImage frame = frameOf(testimg::make(QSize(6, 5), testimg::Content::Noise, 9));
        ImgxFilters f(frame);
        // Only the member named by the row is called. The other entries are default KitError
        // values and are never checked.
        const KitError results[] = {
            member == 0 ? f.Contrast(20, 0) : KitError(), member == 1 ? f.Contrast(20, -5) : KitError(),
            member == 2 ? f.Blur(50, true) : KitError(), member == 3 ? f.Blur(7, false) : KitError(),
            member == 4 ? f.Sharpen(250) : KitError(), member == 5 ? f.Negative(0x123456) : KitError(),
            member == 6 ? f.EdgeDetection(50) : KitError(), member == 7 ? f.Intensify(3) : KitError(),
            member == 8 ? f.Vibration(0) : KitError(), member == 9 ? f.Soften(30) : KitError(),
            member == 10 ? f.Despeckle(QStringLiteral("mine")) : KitError()};
        QVERIFY(results[member].ok());
        // Each member must commit exactly once and leave its own undo text.
        QCOMPARE(f.commitCount(), 1);
        QCOMPARE(f.lastUndoText(), text);
    }

    void vibrationZeroCommitsAnUnchangedPicture()
    {
        const QImage src = testimg::make(QSize(7, 7), testimg::Content::Noise, 10);
        ImgxImage frame = frameOf(src);
        ImgxFilters f(frame);
        // Vibration 0 scales the kernel sum by 0 but still commits once, leaving every byte equal
        // to the source.
        QVERIFY(f.Vibration(0).ok());
        QCOMPARE(f.commitCount(), 1);
        QVERIFY(testimg::firstDifference(frame.image(), src).isEmpty());
    }

    void negative()
    {
        const QImage src = testimg::make(QSize(4, 3), testimg::Content::Noise, 11);
        ImgxImage black = frameOf(src);
        // Mask 0 leaves every channel alone. With no argument, each colour becomes 255 minus
        // itself.
        QVERIFY(ImgxFilters(black).Negative(0).ok());
        QVERIFY(testimg::firstDifference(black.image(), src).isEmpty());
        ImgxImage white = frameOf(src);
        QVERIFY(ImgxFilters(white).Negative().ok());
        QCOMPARE(white.image().pixel(2, 1), qRgb(255 - qRed(src.pixel(2, 1)), 255 - qGreen(src.pixel(2, 1)),
                                                 255 - qBlue(src.pixel(2, 1))));
    }

    void colorize()
    {
        QImage img = filled(2, 1, qRgb(255, 0, 0));
        img.setPixel(1, 0, qRgb(128, 128, 128));
        ImgxImage untouched = frameOf(img);
        ImgxFilters none(untouched);
        // With all three flags off, nothing is committed.
        QVERIFY(none.Colorize(0x00FF00, false, false, false).ok());
        QCOMPARE(none.commitCount(), 0);
        ImgxImage hue = frameOf(img);
        // Hue only: red takes blue's hue and keeps saturation 1 and lightness 0.5, which gives
        // pure blue.
        QVERIFY(ImgxFilters(hue).Colorize(0xFF0000, true).ok());  // blue
        QCOMPARE(hue.image().pixel(0, 0), qRgb(0, 0, 255));
        // The grey pixel has no hue, so the hue flag leaves it at 128.
        QCOMPARE(hue.image().pixel(1, 0), qRgb(128, 128, 128));
        ImgxImage dark = frameOf(img);
        // Luminance only, with black as the colour: lightness 0 makes both pixels black, whatever
        // their hue.
        QVERIFY(ImgxFilters(dark).Colorize(0, false, false, true).ok());
        QCOMPARE(dark.image().pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(dark.image().pixel(1, 0), qRgb(0, 0, 0));
    }

    void alphaCarriedThroughKernelsButBlurredByGaussian()
    {
        const QImage src = testimg::make(QSize(9, 9), testimg::Content::Noise, 12, true);
        ImgxImage sharp = frameOf(src);
        QVERIFY(ImgxFilters(sharp).Sharpen(80).ok());
        ImgxImage gauss = frameOf(src);
        QVERIFY(ImgxFilters(gauss).Blur(100, true).ok());
        int changed = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                // Sharpen leaves alpha exactly as in the source. The Gaussian blur smooths the
                // random alpha, so more than 40 of the 81 values must differ.
                QCOMPARE(qAlpha(sharp.image().pixel(x, y)), qAlpha(src.pixel(x, y)));
                changed += qAlpha(gauss.image().pixel(x, y)) != qAlpha(src.pixel(x, y));
            }
        QVERIFY(changed > 40);
    }
};

QTEST_GUILESS_MAIN(TestEffectExamples)
#include "tst_effectexamples.moc"
