// Composing a slide on the screen-size canvas and the nine transitions: their step sizes and
// counts, the strip order, and the slide each one leaves on screen.
#include "controls/BlendTransition.h"
#include "viewer/SlideCanvas.h"
#include "viewer/SlideTransitions.h"

#include <QtTest>

using namespace slides;

// Qt Test cases for slide composing and the transitions; each private slot is one test, and each
// *_data slot feeds its rows to the slot of the same name without the suffix.
class TestSlideTransitions : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void composeCentresOnBlack();
    void step_data();
    void step();
    void stepCounts_data();
    void stepCounts();
    void slidingStepsStartAndEnd();
    void stripOrder();
    void effectList();
    void finalImage_data();
    void finalImage();
};

// Each row gives the expected rectangle; for example 1280 x 720 stretched onto 1024 x 768 takes
// the full width, 720 * 1024 / 1280 = 576 high, and sits (768 - 576) / 2 = 96 down.
void TestSlideTransitions::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QRect>("place");
    // Without stretching, the picture keeps its size and is centred: (1024 - 640) / 2 = 192 and
    // (768 - 480) / 2 = 144.
    QTest::newRow("smaller, natural size, centred") << QSize(640, 480) << QSize(1024, 768) << false << QRect(192, 144, 640, 480);
    // A picture larger than the canvas gets a negative offset, (1024 - 1280) / 2 = -128, so equal
    // parts are cut off at the left and the right.
    QTest::newRow("larger, cut evenly") << QSize(1280, 720) << QSize(1024, 768) << false << QRect(-128, 24, 1280, 720);
    QTest::newRow("landscape stretched fills the width") << QSize(1280, 720) << QSize(1024, 768) << true << QRect(0, 96, 1024, 576);
    QTest::newRow("small landscape enlarged") << QSize(320, 240) << QSize(1024, 768) << true << QRect(0, 0, 1024, 768);
    QTest::newRow("portrait stretched fills the height") << QSize(480, 640) << QSize(1024, 768) << true << QRect(224, 0, 576, 768);
    QTest::newRow("square counts as portrait") << QSize(500, 500) << QSize(1024, 768) << true << QRect(128, 0, 768, 768);
    // The whole picture fits, aspect kept: bars at the free sides, nothing cut.
    QTest::newRow("4:3 landscape on a 16:9 screen") << QSize(800, 600) << QSize(1280, 720) << true << QRect(160, 0, 960, 720);
    QTest::newRow("16:9 on a 16:10 screen") << QSize(1920, 1080) << QSize(1280, 800) << true << QRect(0, 40, 1280, 720);
    // 720 * 720 / 1280 = 405 wide, and the free 875 columns give 437.5, which lands at 438.
    QTest::newRow("portrait on a 16:9 screen") << QSize(720, 1280) << QSize(1280, 720) << true << QRect(438, 0, 405, 720);
    QTest::newRow("panorama on a 4:3 screen") << QSize(4000, 1000) << QSize(1024, 768) << true << QRect(0, 256, 1024, 256);
    QTest::newRow("tall strip on a 16:9 screen") << QSize(100, 2000) << QSize(1280, 720) << true << QRect(622, 0, 36, 720);
    // 99 free columns split 49 at the left, so the odd pixel goes to the right here.
    QTest::newRow("odd sizes") << QSize(101, 51) << QSize(200, 100) << false << QRect(49, 25, 101, 51);
}

void TestSlideTransitions::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, canvas);
    QFETCH(bool, stretch);
    QFETCH(QRect, place);
    QCOMPARE(fitPictureToScreen(picture, canvas, stretch), place);
    if (stretch) {
        // Whole on the screen, one side filling it, aspect kept to the pixel.
        QVERIFY(QRect(QPoint(0, 0), canvas).contains(place));
        QVERIFY(place.width() == canvas.width() || place.height() == canvas.height());
        // Cross-multiplying compares the aspects without division; 405 * 1280 and 720 * 720 are
        // both 518400, and rounding to whole pixels may leave a gap of up to the picture's longer
        // side.
        QVERIFY(std::abs(place.width() * picture.height() - place.height() * picture.width())
                <= std::max(picture.width(), picture.height()));
    }
}

void TestSlideTransitions::composeCentresOnBlack()
{
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::red);
    // A 40 x 20 picture on 100 x 60 starts at (100 - 40) / 2 = 30, so column 29 is the last black
    // one.
    const QImage slide = composeSlide(pic, QSize(100, 60), false);
    QCOMPARE(slide.size(), QSize(100, 60));
    QCOMPARE(slide.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(slide.pixelColor(50, 30), QColor(Qt::red));
    QCOMPARE(slide.pixelColor(29, 30), QColor(Qt::black));
    QCOMPARE(slide.pixelColor(30, 30), QColor(Qt::red));
}

void TestSlideTransitions::step_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("step");
    QTest::newRow("320") << 320 << 1;
    QTest::newRow("500") << 500 << 1;
    QTest::newRow("1024") << 1024 << 1;
    // 1500 and 2500 both give a step of 2, and 2560 gives 3, so the boundaries lie between the
    // listed widths.
    QTest::newRow("1500") << 1500 << 2;
    QTest::newRow("1600") << 1600 << 2;
    QTest::newRow("2500") << 2500 << 2;
    QTest::newRow("2560") << 2560 << 3;
}

void TestSlideTransitions::step()
{
    QFETCH(int, width);
    QFETCH(int, step);
    QCOMPARE(transitionStep(width), step);
}

void TestSlideTransitions::stepCounts_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << int(NoEffect) << QSize(1024, 768) << 0;
    // The count for each effect is tied to the canvas size and the step: 1024 columns at step 1
    // take 1024 steps for Blend at Left, and at 1600 with step 2 they take 800.
    QTest::newRow("centre to left and right") << int(CenterToLeftRight) << QSize(1024, 768) << 1023;
    QTest::newRow("centre to top and bottom") << int(CenterToTopBottom) << QSize(1024, 768) << 767;
    QTest::newRow("blend at left") << int(BlendAtLeft) << QSize(1024, 768) << 1024;
    // Blend at Right takes one step more than Blend at Left, because it ends with its target at
    // (0, 0), whereas the left blend stops at (1, 0).
    QTest::newRow("blend at right") << int(BlendAtRight) << QSize(1024, 768) << 1025;
    QTest::newRow("blend at left top") << int(BlendAtLeftTop) << QSize(1024, 768) << 1024;
    QTest::newRow("blend at right top") << int(BlendAtRightTop) << QSize(1024, 768) << 1025;
    QTest::newRow("step 2 at 1600") << int(BlendAtLeft) << QSize(1600, 900) << 800;
    QTest::newRow("band at 1600") << int(CenterToTopBottom) << QSize(1600, 900) << 450;
    // Index 9 lies past the nine names of effectList, which run from 0 to 8, and it yields no
    // steps.
    QTest::newRow("outside the list") << 9 << QSize(1024, 768) << 0;
}

void TestSlideTransitions::stepCounts()
{
    QFETCH(int, effect);
    QFETCH(QSize, size);
    QFETCH(int, count);
    QCOMPARE(int(transitionSteps(effect, size).size()), count);
}

void TestSlideTransitions::slidingStepsStartAndEnd()
{
    const QSize size(1024, 768);
    auto left = transitionSteps(BlendAtLeft, size);
    QCOMPARE(left.front().target, QPoint(1024, 0));
    QCOMPARE(left.back().target, QPoint(1, 0));
    auto right = transitionSteps(BlendAtRight, size);
    QCOMPARE(right.front().target, QPoint(-1024, 0));
    QCOMPARE(right.back().target, QPoint(0, 0));
    auto diagonal = transitionSteps(BlendAtRightTop, size);
    QCOMPARE(diagonal.front().target, QPoint(-1024, -1024));
    auto band = transitionSteps(CenterToLeftRight, size);
    QCOMPARE(band.front().source, QRect(512, 0, 1, 768));  // (1024 - 1) / 2 rounds to even
    QCOMPARE(band.back().source.width(), 1023);
}

void TestSlideTransitions::stripOrder()
{
    // 38 strips: the even ones from the top, then the odd ones from the bottom.
    const std::vector<int> order = blendStripOrder(38);
    QCOMPARE(order.front(), 0);
    // The 20 even indices 0 to 38 fill positions 0 to 19, and the 19 odd ones count down from 37,
    // so the order has 39 entries, not 38.
    QCOMPARE(order[19], 38);
    QCOMPARE(order[20], 37);
    QCOMPARE(order.back(), 1);
    QCOMPARE(int(order.size()), 39);
}

void TestSlideTransitions::effectList()
{
    // The position of each name matches the effect's number as used by stepCounts and finalImage,
    // starting with NoEffect at 0.
    QCOMPARE(effectNames(), (QStringList{"No Effekt", "Blocks", "Center to Left & Right",
                                         "Center to Top & Bottom", "Blend at Left", "Strips",
                                         "Blend at Right", "Blend at Left Top", "Blend at Right Top"}));
}

void TestSlideTransitions::finalImage_data()
{
    QTest::addColumn<int>("effect");
    for (int e = 0; e <= 9; ++e)
        QTest::newRow(qPrintable(QString::number(e))) << e;
    // Rows 9 and -1 are outside the list, and they too must leave the new slide on the canvas.
    QTest::newRow("-1") << -1;
}

void TestSlideTransitions::finalImage()
{
    QFETCH(int, effect);
    QImage old(160, 90, QImage::Format_RGB32);
    old.fill(Qt::blue);
    QImage slide(160, 90, QImage::Format_RGB32);
    for (int y = 0; y < slide.height(); ++y)
        for (int x = 0; x < slide.width(); ++x)
            slide.setPixelColor(x, y, QColor(x, y, (x * y) % 256));
    SlideCanvas canvas;
    canvas.resize(slide.size());
    canvas.setImage(old);
    int yields = 0;
    BlendEnv env;
    // The wait does nothing, so every transition runs through its steps at once.
    env.wait = [](const QElapsedTimer &, int) {};
    env.yield = [&yields] { ++yields; };
    runTransition(effect, canvas, slide, env);
    QCOMPARE(canvas.image(), slide);
    // Only the shared strips and blocks yield between their pieces.
    QCOMPARE(yields, effect == Blocks ? 144 : effect == Strips ? 39 : 0);
    // And the finished slide is what a repaint shows.
    QCOMPARE(canvas.grab().toImage().convertToFormat(QImage::Format_RGB32), slide);
}

QTEST_MAIN(TestSlideTransitions)
#include "tst_slidetransitions.moc"
