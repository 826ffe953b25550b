// The imaging-library operations on their own: the forms the filters do not reach (other
// kernels, channel masks, feedback), compositing, masks and the refusals.

#include "effects/ImgSource.h"
#include "helpers/ReferenceFilters.h"
#include "helpers/TestImages.h"

#include <QTest>
#include <cmath>

namespace {

// Wraps testimg::make with Noise content, so each test picks its picture by size, seed and whether
// it carries alpha.
QImage noise(QSize size, quint32 seed, bool alpha = false)
{
    return testimg::make(size, testimg::Content::Noise, seed, alpha);
}

// Same size and format as the given picture with every byte zero, so an output starts from known
// content and any pixel a call leaves unwritten shows as a difference from the reference.
QImage blank(const QImage &like)
{
    QImage out(like.size(), like.format());
    out.fill(0);
    return out;
}

} // namespace

class TestImgSource : public QObject {
    Q_OBJECT
private slots:
    void kernels_data()
    {
        QTest::addColumn<QSize>("size");
        // A 1x1, a one-column and a one-row picture are narrower than the 5x3 kernel on every
        // side, so most taps of each output pixel fall outside the picture; 9x8 and 17x5 also have
        // interior pixels.
        for (QSize s : {QSize(1, 1), QSize(1, 7), QSize(6, 1), QSize(9, 8), QSize(17, 5)})
            QTest::addRow("%dx%d", s.width(), s.height()) << s;
    }

    // A 5x3 kernel with repeated and distinct weights, through the general path.
    void kernels()
    {
        QFETCH(QSize, size);
        const QImage src = noise(size, 21, true);
        // Five columns by three rows, row sums 0.4, 1.35 and 0.4, and the middle row is not
        // mirrored (0.0 against 0.25), so a kernel read flipped or transposed gives other pixels.
        const std::vector<double> kernel = {0.1, -0.2, 0.1, 0.3, 0.1, -0.2, 1.5, -0.2,
                                            0.0, 0.25, 0.1, -0.2, 0.1, 0.3, 0.1};
        QImage out = blank(src);
        // The status must be Ok, and an empty answer from firstDifference means no pixel differs
        // from the reference.
        QCOMPARE(isrc::applyConvolutionFilterToRgb(PixelView::ofConst(src), PixelView::of(out), 5, 3,
                                                   kernel.data(), 0.7), isrc::Status::Ok);
        QVERIFY(testimg::firstDifference(out, ref::convolution(src, kernel, 5, 3, 0.7)).isEmpty());
    }

    void matrices_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("zeroOther");
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<bool>("symmetric");
        // The mask reads as bits, as the row names show: 1 red, 4 blue, 6 green and blue, 7 all
        // three, and 0 none, which with zeroOther still has to write every pixel.
        QTest::newRow("red only") << 1 << false << false << true;
        QTest::newRow("green and blue, zero other") << 6 << true << false << true;
        QTest::newRow("none, zero other") << 0 << true << false << true;
        QTest::newRow("uneven weights") << 7 << false << false << false;
        QTest::newRow("feedback") << 7 << false << true << true;
        QTest::newRow("feedback, blue, zero other") << 4 << true << true << false;
    }
    void matrices()
    {
        QFETCH(int, mask);
        QFETCH(bool, zeroOther);
        QFETCH(bool, feedback);
        QFETCH(bool, symmetric);
        const QImage src = noise(QSize(13, 7), 22, true);
        // Both weight sets sum to 1.0; the symmetric one has a zero centre, while the uneven one
        // differs from its mirror image, so a weight taken from the wrong tap changes the result.
        const std::vector<double> weights = symmetric
            ? std::vector<double>{0.1, 0.15, 0.1, 0.15, 0.0, 0.15, 0.1, 0.15, 0.1}
            : std::vector<double>{0.3, -0.1, 0.2, 0.05, 0.5, 0.05, 0.1, 0.1, -0.2};
        QImage out = blank(src);
        QCOMPARE(isrc::applyMatrixToRgb(PixelView::ofConst(src), PixelView::of(out), mask, zeroOther,
                                        feedback, 1.1, weights.data()), isrc::Status::Ok);
        const QImage expected = ref::matrix(src, weights, 1.1, mask, zeroOther, feedback);
        QVERIFY(testimg::firstDifference(out, expected).isEmpty());
    }

    void refusals()
    {
        const QImage src = noise(QSize(4, 4), 23);
        QImage out = blank(src);
        // Three columns against the four of src, for the size mismatch and crop checks below.
        QImage small(3, 4, QImage::Format_RGB32);
        const double k9[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        const double nan9[9] = {1, 1, 1, 1, NAN, 1, 1, 1, 1};
        using isrc::Status;
        // A 2-wide, 3-high kernel is refused.
        QCOMPARE(isrc::applyConvolutionFilterToRgb(PixelView::ofConst(src), PixelView::of(out), 2, 3, k9, 1.0), Status::BadArgument);
        QCOMPARE(isrc::applyConvolutionFilterToRgb(PixelView::ofConst(src), PixelView::of(small), 3, 3, k9, 1.0), Status::BadArgument);
        // A NaN among the weights, and on the next line an output view that is a const view of the
        // source, are each refused.
        QCOMPARE(isrc::applyMatrixToRgb(PixelView::ofConst(src), PixelView::of(out), 7, false, false, 1.0, nan9), Status::BadArgument);
        QCOMPARE(isrc::applyMatrixToRgb(PixelView::ofConst(src), PixelView::ofConst(src), 7, false, false, 1.0, k9), Status::BadArgument);
        QCOMPARE(isrc::gaussianBlurImage(PixelView::ofConst(src), PixelView::of(out), 0.0), Status::BadArgument);
        QCOMPARE(isrc::sharpenRgb(PixelView::ofConst(src), PixelView::of(out), 101), Status::BadArgument);
        QCOMPARE(isrc::applyBrightnessContrastToRgb(PixelView::of(out), 1.5, 0), Status::BadArgument);
        QCOMPARE(isrc::applyRedEyeFilter(PixelView::of(out), 0, 0, 4, 4, 101, 0), Status::BadArgument);
        // A 3-wide crop from x = 2 would need columns 2 to 4 of a 4-wide source; the next line has
        // a negative offset.
        QCOMPARE(isrc::cropImage(PixelView::ofConst(src), PixelView::of(small), 2, 0), Status::BadArgument);
        QCOMPARE(isrc::cropImage(PixelView::ofConst(src), PixelView::of(small), -1, 0), Status::BadArgument);
        // An unknown overlay mode has its own status, apart from BadArgument, which the 1.5
        // opacity on the next line gets.
        QCOMPARE(isrc::overlayImage(PixelView::of(out), PixelView::ofConst(src), 0, 0, 0.5, 3), Status::UnsupportedMode);
        QCOMPARE(isrc::overlayImage(PixelView::of(out), PixelView::ofConst(src), 0, 0, 1.5, 0), Status::BadArgument);
        // A default-constructed view as the source is refused like any other bad argument.
        QCOMPARE(isrc::applyConvolutionFilterToRgb(PixelView(), PixelView::of(out), 3, 3, k9, 1.0), Status::BadArgument);
    }

    void gaussianOnMasks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("sigma");
        QTest::newRow("1x1") << QSize(1, 1) << 2.0;
        QTest::newRow("odd, wide kernel") << QSize(7, 5) << 3.3;
        QTest::newRow("long") << QSize(41, 2) << 0.52;
        // A sigma of 60 makes the kernel far wider than the 20x30 picture, so nearly every tap
        // lies outside it.
        QTest::newRow("very wide kernel") << QSize(20, 30) << 60.0;
    }
    void gaussianOnMasks()
    {
        QFETCH(QSize, size);
        QFETCH(double, sigma);
        Mask8 mask(size.width(), size.height()), out(size.width(), size.height());
        std::vector<int> plane;
        const QImage values = noise(size, 24);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // The red channel of a noise picture fills the mask and, in row order at index y *
                // width + x, the plain plane the reference blurs.
                mask.view().row(y)[x] = uint8_t(qRed(values.pixel(x, y)));
                plane.push_back(qRed(values.pixel(x, y)));
            }
        QCOMPARE(isrc::gaussianBlurImage(mask.view(), out.view(), sigma), isrc::Status::Ok);
        const std::vector<int> expected = ref::gaussianPlane(plane, size.width(), size.height(), sigma);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(int(out.at(x, y)), expected[size_t(y * size.width() + x)]);
    }

    void gaussianKeepsAFlatPictureAndWorksInPlace()
    {
        QImage img(11, 9, QImage::Format_ARGB32);
        img.fill(qRgba(7, 128, 255, 255));
        const QImage before = img.copy();
        // A blur of a flat picture must give the same colour back, including the 7 and 255 levels,
        // even with a kernel wider than the 9-row picture; weights that do not sum to one or a
        // lossy rounding would move them.
        QCOMPARE(isrc::gaussianBlurImage(PixelView::ofConst(before), PixelView::of(img), 5.0), isrc::Status::Ok);
        QVERIFY(testimg::firstDifference(img, before).isEmpty());
        const QImage src = noise(QSize(9, 6), 25, true);
        QImage inPlace = src.copy();
        // The same view as source and destination must give what the reference gives from the
        // untouched copy src.
        QCOMPARE(isrc::gaussianBlurImage(PixelView::of(inPlace), PixelView::of(inPlace), 1.2), isrc::Status::Ok);
        QVERIFY(testimg::firstDifference(inPlace, ref::gaussian(src, 1.2)).isEmpty());
    }

    void fillIsClippedAndKeepsTheFourthByte()
    {
        QImage img(6, 4, QImage::Format_ARGB32);
        img.fill(qRgba(1, 2, 3, 77));
        // The last four numbers are width and height, as the checks show: rows -2 to 1 clip to
        // rows 0 and 1, and columns 4 to 13 clip to 4 and 5. The colour's low byte lands in red,
        // and the pixel keeps its alpha of 77 even though the colour's top byte is 0.
        QCOMPARE(isrc::fillRgbSolidRect(PixelView::of(img), 4, -2, 10, 4, 0x00332211), isrc::Status::Ok);
        QCOMPARE(img.pixel(5, 1), qRgba(0x11, 0x22, 0x33, 77));
        QCOMPARE(img.pixel(3, 1), qRgba(1, 2, 3, 77));
        QCOMPARE(img.pixel(5, 2), qRgba(1, 2, 3, 77));
    }

    void alphaBlend()
    {
        QImage bottom(4, 3, QImage::Format_ARGB32);
        bottom.fill(qRgba(200, 100, 0, 9));
        QImage top(3, 3, QImage::Format_RGB32);
        top.fill(qRgb(0, 50, 255));
        Mask8 alpha(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                alpha.view().row(y)[x] = uint8_t(x * 100);
        // Placed at (2, 1), the 3x3 top picture covers only columns 2 and 3 and rows 1 and 2 of
        // the 4x3 bottom; its third column, with alpha 200, falls outside. Each channel weighs top
        // by alpha and bottom by 255 - alpha: green at (3, 2) is (50 * 100 + 100 * 155) / 255 =
        // 80, and the bottom's alpha of 9 stays.
        QCOMPARE(isrc::alphaBlendRgb(PixelView::of(bottom), PixelView::ofConst(top), alpha.view(), 2, 1),
                 isrc::Status::Ok);
        QCOMPARE(bottom.pixel(1, 1), qRgba(200, 100, 0, 9));   // left of the top picture
        QCOMPARE(bottom.pixel(2, 1), qRgba(200, 100, 0, 9));   // alpha 0
        QCOMPARE(bottom.pixel(3, 2), qRgba(122, 80, 100, 9));  // alpha 100: (0*100 + 200*155) / 255
        QCOMPARE(bottom.pixel(3, 0), qRgba(200, 100, 0, 9));   // above it
    }

    void overlayModes()
    {
        Mask8 bottom(4, 1), top(2, 1);
        const uint8_t b[4] = {0, 100, 255, 40}, t[2] = {128, 200};
        std::memcpy(bottom.view().row(0), b, 4);
        std::memcpy(top.view().row(0), t, 2);
        // A copy, so the merge below still starts from the original bottom values.
        Mask8 mixed = bottom;
        // With the top picture at x = 1, pixel 0 is left alone; pixel 3 is not checked for this
        // mode.
        QCOMPARE(isrc::overlayImage(mixed.view(), top.view(), 1, 0, 0.25, isrc::kOverlayMix), isrc::Status::Ok);
        QCOMPARE(int(mixed.at(0, 0)), 0);
        QCOMPARE(int(mixed.at(1, 0)), 107);  // 128 * 0.25 + 100 * 0.75 = 107
        QCOMPARE(int(mixed.at(2, 0)), 241);  // 50 + 191.25
        // The merge combines the inverted values: 255 - (255 - 128) * (255 - 100) / 255 = 255 - 77
        // = 178, and a bottom of 255 stays 255. The opacity of 0.0 does not stop it.
        QCOMPARE(isrc::overlayImage(bottom.view(), top.view(), 1, 0, 0.0, isrc::kOverlayMergeMasks), isrc::Status::Ok);
        QCOMPARE(int(bottom.at(0, 0)), 0);
        QCOMPARE(int(bottom.at(1, 0)), 178);  // 255 - 127 * 155 / 255
        QCOMPARE(int(bottom.at(2, 0)), 255);
        QCOMPARE(int(bottom.at(3, 0)), 40);
    }

    void brightnessContrastNeutral()
    {
        const QImage src = noise(QSize(16, 16), 26);
        QImage img = src.copy();
        QCOMPARE(isrc::applyBrightnessContrastToRgb(PixelView::of(img), 0.0, 0.0), isrc::Status::Ok);
        QVERIFY(testimg::firstDifference(img, src).isEmpty());
        // This call runs on the picture the neutral call left unchanged.
        QCOMPARE(isrc::applyBrightnessContrastToRgb(PixelView::of(img), 0.0, -1.0), isrc::Status::Ok);
        QCOMPARE(img.pixel(3, 3), qRgb(128, 128, 128));  // no contrast: all mid grey (127.5 to even)
    }

    void autoBrightnessStretches()
    {
        QImage img(101, 1, QImage::Format_RGB32);
        for (int x = 0; x < 101; ++x)
            img.setPixel(x, 0, qRgb(50 + x, 50 + x, 50 + x));
        // Passed as an int32_t; the later tests run both 0 and 1 and hand the reference even != 0.
        const int32_t even = 0;
        // A ramp from 50 to 150 over 101 pixels stretches onto 8 to 248, 2.4 output levels per
        // input level: pixel 50 holds 100, and 8 + 50 * 2.4 = 128.
        QCOMPARE(isrc::autoBrightnessRgb(PixelView::of(img), 8, 248, even), isrc::Status::Ok);
        QCOMPARE(img.pixel(0, 0), qRgb(8, 8, 8));
        QCOMPARE(img.pixel(100, 0), qRgb(248, 248, 248));
        QCOMPARE(img.pixel(50, 0), qRgb(128, 128, 128));
        QImage flat(5, 5, QImage::Format_RGB32);
        flat.fill(qRgb(90, 90, 90));
        // A picture of one level has no range to stretch and must come back unchanged.
        QCOMPARE(isrc::autoBrightnessRgb(PixelView::of(flat), 8, 248, even), isrc::Status::Ok);
        QCOMPARE(flat.pixel(2, 2), qRgb(90, 90, 90));
    }

    // The stretch limits are found by counting levels in coarse steps of 16 and then level by
    // level; pictures whose half-percent limits fall on, just before and just after a step,
    // with rows that do not fill whole vectors, stretch exactly as the reference does.
    void autoBrightnessLimitsAtEveryStep_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("darkLevel");   // the level of the darkest pixels
        QTest::addColumn<int>("darkCount");   // how many pixels have it
        QTest::addColumn<int>("brightLevel");
        QTest::addColumn<int>("brightCount");
        // Half a percent of 20503 pixels is 102.5, of 20000 exactly 100.
        for (const QSize size : {QSize(203, 101), QSize(200, 100)}) {
            // Integer division: 20503 / 200 = 102 and 20000 / 200 = 100, and the counts from half
            // - 1 to half + 2 sit on both sides of that limit.
            const int half = size.width() * size.height() / 200;
            for (int level : {1, 15, 16, 17, 31, 32, 47, 64, 127, 128, 129, 200, 239, 240, 241, 254})
                for (int count : {half - 1, half, half + 1, half + 2}) {
                    QTest::addRow("%d of %d dark at %d", count, size.width() * size.height(), level)
                        << size << level << count << 250 << 0;
                    QTest::addRow("%d of %d bright at %d", count, size.width() * size.height(), level)
                        << size << 5 << 0 << level << count;
                }
        }
        QTest::newRow("one dark, one bright, 7 x 3") << QSize(7, 3) << 0 << 1 << 255 << 1;
        QTest::newRow("all black") << QSize(65, 2) << 0 << 130 << 255 << 0;
        QTest::newRow("all white") << QSize(65, 2) << 0 << 0 << 255 << 130;
        QTest::newRow("halves, 1 x 64") << QSize(1, 64) << 0 << 32 << 255 << 32;
    }
    void autoBrightnessLimitsAtEveryStep()
    {
        QFETCH(QSize, size);
        QFETCH(int, darkLevel);
        QFETCH(int, darkCount);
        QFETCH(int, brightLevel);
        QFETCH(int, brightCount);
        // The rest of the pixels spread over the middle levels.
        QImage img(size, QImage::Format_RGB32);
        const int pixels = size.width() * size.height();
        for (int i = 0; i < pixels; ++i) {
            // 37 and 140 share no factor, so each run of 140 pixels takes every level from 60 to
            // 199 once: i = 0 gives 60, i = 1 gives 97, i = 4 gives 68.
            int v = 60 + (i * 37) % 140;
            // The first darkCount pixels in row order take the dark level and the last brightCount
            // the bright one; should the two ranges overlap, the dark one wins.
            if (i < darkCount)
                v = darkLevel;
            else if (i >= pixels - brightCount)
                v = brightLevel;
            img.setPixel(i % size.width(), i / size.width(), qRgb(v, v, v));
        }
        for (int even : {0, 1}) {
            const QImage expected = ref::autoBrightness(img, 8, 248, even != 0);
            QImage got = img.copy();
            QCOMPARE(isrc::autoBrightnessRgb(PixelView::of(got), 8, 248, even), isrc::Status::Ok);
            const QString diff = testimg::firstDifference(got, expected);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
    }

    void despeckleRemovesSpikes()
    {
        QImage img(5, 5, QImage::Format_RGB32);
        img.fill(qRgb(60, 60, 60));
        // Red jumps up and green down at the centre while blue already matches, so each channel
        // must come back to its neighbours' 60.
        img.setPixel(2, 2, qRgb(255, 0, 60));
        QCOMPARE(isrc::despeckleRgb(PixelView::of(img)), isrc::Status::Ok);
        QCOMPARE(img.pixel(2, 2), qRgb(60, 60, 60));
    }

    void redEyeRectangle()
    {
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(qRgb(200, 30, 41));
        // The corners (4, 3) and (1, -5) come in reverse order and the far corner is excluded:
        // columns 1 to 3 and rows -5 to 2, clipped to rows 0 to 2, have their red set to the mean
        // of green and blue.
        QCOMPARE(isrc::applyRedEyeFilter(PixelView::of(img), 4, 3, 1, -5, 50, 50), isrc::Status::Ok);
        QCOMPARE(img.pixel(1, 0), qRgb(36, 30, 41));   // (30 + 41) / 2 = 35.5, to even 36
        QCOMPARE(img.pixel(3, 2), qRgb(36, 30, 41));
        QCOMPARE(img.pixel(4, 0), qRgb(200, 30, 41));  // x2 is outside
        QCOMPARE(img.pixel(1, 3), qRgb(200, 30, 41));  // y2 is outside
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImgSource)
#include "tst_imgsource.moc"
