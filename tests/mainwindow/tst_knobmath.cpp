/*
 * Checks the knob arithmetic. jpegKnob and userKnob build a KnobState from a box size and a stored
 * angle. PlaceKnob wraps the angle into the travel, sets the value and returns the point's
 * position. KnobAngleFromPoint turns a pointer position into a new angle, or leaves the angle
 * alone for some points. Positions are in twips, and angles grow clockwise on screen from 0 at the
 * right.
 */
#include "mainwindow/KnobMath.h"

#include <QTest>

class TestKnobMath : public QObject {
    Q_OBJECT
private slots:
    void centresFromTheDesignSizes()
    {
        // The centres come from the box-size constants. Before PlaceKnob runs, the jpeg knob's
        // Value is 0 and the user knob's MinValue is 1.
        const KnobState jpeg = Knob::jpegKnob(Knob::kJpegBoxTwips, 234);
        const KnobState user = Knob::userKnob(Knob::kUserBoxTwips, 177);
        QCOMPARE(QPoint(jpeg.CenterX, jpeg.CenterY), QPoint(650, 652));
        QCOMPARE(QPoint(user.CenterX, user.CenterY), QPoint(658, 625));
        QCOMPARE(jpeg.Value, 0);
        QCOMPARE(user.MinValue, 1);
    }

    void valueOfAngle_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("placedAngle");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("limit");
        // The travel runs clockwise for 300 degrees, from 120 (low end) through 270 to 60 (high
        // end). Angles from 61 to 89 snap to 60, and 90 to 119 snap to 120. jpeg maps the travel
        // onto 20..100 and user onto 1..100. For example, 234 is 114/300 = 0.38 of the way, giving
        // jpeg 50.4 → 50 and user 38.62 → 39.
        QTest::newRow("low end") << 120 << 120 << 20 << 1;
        QTest::newRow("stored defaults: jpeg") << 234 << 234 << 50 << 39;
        QTest::newRow("stored default: viewers") << 177 << 177 << 35 << 20;
        // 270 lies halfway along the travel, giving jpeg 20 + 40 = 60 and user 1 + 49.5 = 50.5,
        // which rounds to the even 50.
        QTest::newRow("straight up, 50.5 to even") << 270 << 270 << 60 << 50;
        QTest::newRow("right") << 0 << 0 << 84 << 80;
        QTest::newRow("high end") << 60 << 60 << 100 << 100;
        QTest::newRow("dead zone near high end") << 61 << 60 << 100 << 100;
        QTest::newRow("dead zone 89") << 89 << 60 << 100 << 100;
        QTest::newRow("dead zone middle goes low") << 90 << 120 << 20 << 1;
        QTest::newRow("dead zone 91") << 91 << 120 << 20 << 1;
        QTest::newRow("dead zone 119") << 119 << 120 << 20 << 1;
        // Hand-edited files: never a value of 0.
        QTest::newRow("one turn too far") << 630 << 270 << 60 << 50;
        QTest::newRow("negative") << -90 << 270 << 60 << 50;
        // 32767 − 91·360 = 7, and 7 is 247 degrees along the travel, giving jpeg 85.87 → 86 and
        // user 82.51 → 83. -32768 + 92·360 = 352 is 232 along, giving 82 and 78.
        QTest::newRow("16-bit top") << 32767 << 7 << 86 << 83;
        QTest::newRow("16-bit bottom") << -32768 << 352 << 82 << 78;
    }
    void valueOfAngle()
    {
        QFETCH(int, angle);
        QFETCH(int, placedAngle);
        QFETCH(int, quality);
        QFETCH(int, limit);
        KnobState jpeg = Knob::jpegKnob(Knob::kJpegBoxTwips, angle);
        KnobState user = Knob::userKnob(Knob::kUserBoxTwips, angle);
        PlaceKnob(jpeg);
        PlaceKnob(user);
        QCOMPARE(jpeg.Angle, placedAngle);
        QCOMPARE(jpeg.Value, quality);
        QCOMPARE(user.Value, limit);
        // Whatever the input angle, both values stay within their ranges.
        QVERIFY(jpeg.Value >= 20 && jpeg.Value <= 100);
        QVERIFY(user.Value >= 1 && user.Value <= 100);
    }

    void pointPosition()
    {
        // Straight up: the point stands above the centre, its size offset (18) taken off.
        KnobState k = Knob::jpegKnob(Knob::kJpegBoxTwips, 270);
        const QPoint at = PlaceKnob(k);
        // At 270 the point stands 240 − 18 = 222 twips straight above the centre, and the returned
        // position is offset by 18 on both axes: (632, 412).
        QCOMPARE(at, QPoint(650 - 18, 652 - (240 - 18) - 18));
        k.Angle = 0;
        // At 0 the point lies 222 to the right: (854, 634).
        QCOMPARE(PlaceKnob(k), QPoint(650 + 222 - 18, 652 - 18));
    }

    void angleFromPoint_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("angle");
        // Centre (650, 652); angles grow clockwise on screen.
        QTest::newRow("right") << 900 << 652 << 0;
        QTest::newRow("below right") << 900 << 902 << 45;
        QTest::newRow("left") << 400 << 652 << 180;
        QTest::newRow("above left") << 400 << 402 << 225;
        QTest::newRow("above right") << 900 << 402 << 315;
        // One twip to the side of vertical gives about 0.23 degrees off 270 or 90, which rounds to
        // exactly 270 and 90.
        QTest::newRow("almost straight up") << 651 << 402 << 270;
        QTest::newRow("almost straight down") << 651 << 902 << 90;
    }
    void angleFromPoint()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, angle);
        // Starting at 200 makes an unchanged angle easy to tell from a computed one.
        KnobState k = Knob::jpegKnob(Knob::kJpegBoxTwips, 200);
        KnobAngleFromPoint(k, x, y);
        QCOMPARE(k.Angle, angle);
    }

    void pointsThatLeaveTheAngle_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // The refused points are the centre itself, points exactly above or below it (x equal to
        // the centre's), and a point 50000 twips off on each axis, where the sum of the squared
        // offsets, 5,000,000,000, no longer fits a 32-bit int.
        QTest::newRow("centre") << 650 << 652;
        QTest::newRow("straight above") << 650 << 100;
        QTest::newRow("straight below") << 650 << 1000;
        QTest::newRow("beyond 32-bit distance") << 650 + 50000 << 652 + 50000;
    }
    void pointsThatLeaveTheAngle()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        KnobState k = Knob::jpegKnob(Knob::kJpegBoxTwips, 200);
        KnobAngleFromPoint(k, x, y);
        // For each of these points the angle keeps its starting value.
        QCOMPARE(k.Angle, 200);
    }
};

QTEST_GUILESS_MAIN(TestKnobMath)
#include "tst_knobmath.moc"
