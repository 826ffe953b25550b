/*
 * Tests MotionDetector, which counts the distinct colours of a frame and compares the count with
 * the one kept from the previous frame, and LayoutStatusMeters, which places the status meters and
 * the motion marker in twips. Each detection row presets the previous count and the sensitivity
 * percent. It then checks the returned motion flag, the meter value and maximum, and that the new
 * count is kept. It also checks that the save hook, the sound hook and the driver label react only
 * on motion. The layout rows check the marker position and the three meters' pictures, sizes and
 * positions.
 */
#include "capture/MotionDetector.h"
#include "capture/MotionMeterLayout.h"
#include "common/AppState.h"
#include "common/EventLog.h"

#include <QTest>

namespace {
// A picture with exactly `colours` distinct colours (and repeats of the first).
QImage pictureWithColours(int colours, int repeats = 0)
{
    // The picture is one row. Colour i puts its low byte in red and its next byte in green, with
    // blue fixed at 7, so counts up to 65536 stay distinct. The repeats copy colour 0, which is
    // (0, 0, 7).
    QImage image(colours + repeats, 1, QImage::Format_RGB32);
    for (int i = 0; i < colours; ++i)
        image.setPixel(i, 0, qRgb(i & 255, (i >> 8) & 255, 7));
    for (int i = 0; i < repeats; ++i)
        image.setPixel(colours + i, 0, qRgb(0, 0, 7));
    return image;
}
} // namespace

class TestMotion : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    // The count ignores alpha: a pixel that differs only in alpha adds nothing. It works the same
    // on RGB32, ARGB32 and RGB888, and a null image gives 0.
    void distinctColours()
    {
        MotionDetector detector;
        QCOMPARE(detector.distinctColours(pictureWithColours(300, 50)), 300);
        QImage withAlpha = pictureWithColours(5).convertToFormat(QImage::Format_ARGB32);
        withAlpha.setPixel(0, 0, qRgba(0, 0, 7, 10));  // same colour, other alpha
        QCOMPARE(detector.distinctColours(withAlpha), 5);
        QCOMPARE(detector.distinctColours(pictureWithColours(4).convertToFormat(QImage::Format_RGB888)), 4);
        QCOMPARE(detector.distinctColours(QImage()), 0);
    }

    // The threshold is the percent of the new count, rounded half to even. 10 % of 200 is 20, so a
    // change of exactly 20 is not motion and a change of 50 is, shown as 20. Percent 0 acts as 1:
    // 1 % of 250 is 2.5, which becomes 2. 1 % of 350 is 3.5, which becomes 4. A first frame or an
    // unchanged count shows 1 on the meter.
    void detection_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("meterValue");
        QTest::addColumn<int>("meterMaximum");
        QTest::addColumn<bool>("motion");
        QTest::newRow("first frame: no motion, meter 1") << 10 << 0 << 200 << 1 << 120 << false;
        QTest::newRow("within threshold") << 10 << 190 << 200 << 10 << 120 << false;
        QTest::newRow("at threshold is no motion") << 10 << 180 << 200 << 20 << 120 << false;
        QTest::newRow("beyond threshold: meter limited") << 10 << 150 << 200 << 20 << 120 << true;
        QTest::newRow("equal count shows 1") << 10 << 200 << 200 << 1 << 120 << false;
        QTest::newRow("sensitivity 0 counts as 1, 2.5 rounds to 2") << 0 << 249 << 250 << 1 << 120 << false;
        QTest::newRow("3.5 rounds to 4") << 1 << 346 << 350 << 4 << 240 << false;
    }
    // Each row uses a fresh detector. On motion, saving runs once, the sound hook receives true
    // and the driver label shows the movement text. Without motion, none of them react.
    void detection()
    {
        QFETCH(int, percent);
        QFETCH(int, previous);
        QFETCH(int, colours);
        QFETCH(int, meterValue);
        QFETCH(int, meterMaximum);
        QFETCH(bool, motion);
        MotionDetector detector;
        detector.setSettings({1, percent, 1});
        int saves = 0;
        QList<bool> sounds;
        detector.saveCurrentPicture = [&] { ++saves; };
        detector.playAlertSound = [&](bool play) { sounds << play; };
        detector.MotionPrevLevel = previous;
        QCOMPARE(detector.DetectMotion(pictureWithColours(colours)), motion);
        QCOMPARE(detector.meterValue(), meterValue);
        QCOMPARE(detector.meterMaximum(), meterMaximum);
        QCOMPARE(detector.MotionPrevLevel, colours);
        QCOMPARE(saves, motion ? 1 : 0);
        QCOMPARE(sounds, motion ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(app().lblDriver.text() == QStringLiteral("Movement detected !!"), motion);
    }

    // With the first and last settings at 0, motion is still reported. Nothing is saved, and the
    // sound hook is called with false.
    void motionWithoutSavingOrSound()
    {
        MotionDetector detector;
        detector.setSettings({0, 10, 0});
        int saves = 0;
        QList<bool> sounds;
        detector.saveCurrentPicture = [&] { ++saves; };
        detector.playAlertSound = [&](bool play) { sounds << play; };
        detector.MotionPrevLevel = 100;
        QVERIFY(detector.DetectMotion(pictureWithColours(200)));
        QCOMPARE(saves, 0);
        QCOMPARE(sounds, QList<bool>{false});
    }

    // The rows fit left = 4000 + percent x width / 60, rounded half to even, less 20 from 18 % up.
    // So 10 % of 1200 gives 4200, 6 % of 1005 gives 100.5, which becomes 100 and then 4100, and 90
    // % gives 5800 - 20 = 5780.
    void layout_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<int>("movement");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<int>("markerLeft");
        QTest::newRow("motion 10 %") << 1 << 1 << 10 << 1200 << true << 4200;
        QTest::newRow("motion 17 % no correction") << 1 << 1 << 17 << 1200 << true << 4340;
        QTest::newRow("motion 18 % less 20") << 1 << 1 << 18 << 1200 << true << 4340;
        QTest::newRow("half to even") << 1 << 1 << 6 << 1005 << true << 4100;
        QTest::newRow("beyond the meter above 60 %") << 1 << 1 << 90 << 1200 << true << 5780;
        QTest::newRow("saving without motion") << 1 << 0 << 10 << 1200 << false << 0;
        QTest::newRow("motion without saving") << 0 << 1 << 10 << 1200 << false << 0;
    }
    // The marker and the three-meter layout appear only when save and movement are both 1.
    // Otherwise the first meter is hidden, and the other two take their own positions, height and
    // background picture.
    void layout()
    {
        QFETCH(int, save);
        QFETCH(int, movement);
        QFETCH(int, percent);
        QFETCH(int, width);
        QFETCH(bool, marker);
        QFETCH(int, markerLeft);
        const StatusMeterLayout l = LayoutStatusMeters(save, movement, percent, width);
        QCOMPARE(l.markerVisible, marker);
        if (marker) {
            QCOMPARE(l.markerLeftTwips, markerLeft);
            QCOMPARE(l.markerTopTwips, 5740);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(l.meters[i].picture, QStringLiteral("Bitmaps/statusbg2.jpg"));
                QCOMPARE(l.meters[i].heightTwips, 180);
                QCOMPARE(l.meters[i].topTwips, 5730 + 210 * i);
                QCOMPARE(l.meters[i].leftTwips, 4000);
                QVERIFY(l.meters[i].visible);
            }
        } else {
            QVERIFY(!l.meters[0].visible);
            QCOMPARE(l.meters[1].topTwips, 5730);
            QCOMPARE(l.meters[2].topTwips, 6030);
            QCOMPARE(l.meters[2].heightTwips, 270);
            QCOMPARE(l.meters[1].picture, QStringLiteral("Bitmaps/statusbg.jpg"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMotion)
#include "tst_motion.moc"
