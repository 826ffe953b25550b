/*
 * Tests DMSlider, a slider drawn from pictures, through real mouse events and through its setters.
 * The standard setup leaves 100 pixels of travel, so a maximum of 10 means 10 pixels per unit. The
 * mouse tests check how a position becomes a value and in what order MouseDown, Change, MouseUp
 * and Click fire. The setter tests check clamping, the Change signal, and how the maximum, the
 * size and the border change the scale. The pure helpers in slider:: and flagFromText are checked
 * beside the widget, and the last tests grab the widget to check how the handle mask and the
 * background picture are drawn.
 */
#include "controls/DMSlider.h"
#include "controls/FlagText.h"
#include "controls/SliderMath.h"
#include "helpers/MouseSend.h"

#include <QSignalSpy>
#include <QTest>

class TestDMSlider : public QObject {
    Q_OBJECT

    // A slider 109 pixels wide with a 9-pixel handle: 100 pixels of travel.
    static void setUpSlider(DMSlider &s, double maxValue)
    {
        // The handle's width of 9 is what takes the travel from 109 down to 100 pixels.
        QImage handle(9, 21, QImage::Format_RGB32);
        handle.fill(Qt::red);
        s.setHPicture(handle);
        s.resize(109, 25);
        s.setMaxValue(maxValue);
        s.show();
    }

private slots:
    void mouseToValue_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("left end") << 0.0 << 0.0;
        // The fraction is dropped: 9.9 pixels at 10 per unit is 0.99, stored as 0, and 54 is 5.4,
        // stored as 5.
        QTest::newRow("just before one unit") << 9.9 << 0.0;
        QTest::newRow("one unit") << 10.0 << 1.0;
        QTest::newRow("middle") << 54.0 << 5.0;
        QTest::newRow("end of travel") << 100.0 << 10.0;
        // Positions past the 100 pixels of travel, or outside the control, clamp to 0 or 10.
        QTest::newRow("over the handle's width") << 108.0 << 10.0;
        QTest::newRow("left of the control") << -30.0 << 0.0;
        QTest::newRow("right of the control") << 400.0 << 10.0;
    }
    void mouseToValue()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        DMSlider s;
        setUpSlider(s, 10);
        QSignalSpy change(&s, &DMSlider::Change);
        // The press at 50 first sets 5. The move with the left button held then drags the value to
        // x.
        pressAt(&s, QPointF(50, 10));
        moveTo(&s, QPointF(x, 10), Qt::LeftButton);
        QCOMPARE(s.Value(), expected);
        QCOMPARE(change.last().at(0).toDouble(), expected);
        // Whatever the value, the handle stays inside the control.
        QVERIFY(s.handlePos().x() >= 0);
        QVERIFY(s.handlePos().x() + 9 <= s.width());
    }

    void handlePlacementIsHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("handleX");
        // 100 pixels over a range of 8: 12.5 pixels per unit.
        QTest::newRow("12.5 to 12") << 1.0 << 12;
        QTest::newRow("37.5 to 38") << 3.0 << 38;
        QTest::newRow("62.5 to 62") << 5.0 << 62;
        QTest::newRow("87.5 to 88") << 7.0 << 88;
        // A fractional value is kept as set. 2.5 * 12.5 = 31.25, which rounds to 31.
        QTest::newRow("fraction 2.5 gives 31.25") << 2.5 << 31;
    }
    void handlePlacementIsHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, handleX);
        DMSlider s;
        setUpSlider(s, 8);
        QCOMPARE(s.pixelsPerUnit(), 12.5);
        s.setValue(value);
        QCOMPARE(s.Value(), value);
        QCOMPARE(s.handlePos().x(), handleX);
        // The widget and the pure helper must agree on where the handle goes.
        QCOMPARE(slider::handleXFor(value, 12.5), handleX);
    }

    void clickRaisesEventsInOrder()
    {
        DMSlider s;
        setUpSlider(s, 10);
        QStringList events;
        connect(&s, &DMSlider::MouseDown, this, [&](int b, int, double, double) { events << QStringLiteral("MouseDown %1").arg(b); });
        connect(&s, &DMSlider::MouseUp, this, [&](int b, int, double, double) { events << QStringLiteral("MouseUp %1").arg(b); });
        connect(&s, &DMSlider::Change, this, [&](double v) { events << QStringLiteral("Change %1").arg(v); });
        connect(&s, &DMSlider::Click, this, [&] { events << QStringLiteral("Click"); });
        clickAt(&s, QPointF(31, 10));
        // A left click, button 1, raises Change on both press and release, with 31 pixels giving 3
        // at 10 per unit. Click comes last, after MouseUp.
        QCOMPARE(events, QStringList({"MouseDown 1", "Change 3", "MouseUp 1", "Change 3", "Click"}));
    }

    void rightButtonRaisesOnlyMouseEvents()
    {
        DMSlider s;
        setUpSlider(s, 10);
        QSignalSpy change(&s, &DMSlider::Change);
        QSignalSpy down(&s, &DMSlider::MouseDown);
        QSignalSpy move(&s, &DMSlider::MouseMove);
        pressAt(&s, QPointF(80, 10), Qt::RightButton);
        moveTo(&s, QPointF(90, 10), Qt::RightButton);
        QCOMPARE(down.count(), 1);
        // The right button is reported as 2. A right drag raises MouseMove but no Change, and the
        // value keeps the 5.0 it had before the press.
        QCOMPARE(down.first().at(0).toInt(), 2);
        QCOMPARE(move.count(), 1);
        QCOMPARE(change.count(), 0);
        QCOMPARE(s.Value(), 5.0);
    }

    void valueSetterClampsAndAlwaysRaisesChange_data()
    {
        QTest::addColumn<double>("set");
        QTest::addColumn<double>("stored");
        QTest::newRow("negative") << -3.0 << 0.0;
        QTest::newRow("above the range") << 25.0 << 10.0;
        QTest::newRow("same again") << 5.0 << 5.0;
        // Every setValue raises Change exactly once, even when the value is unchanged, and NaN is
        // stored as 0.
        QTest::newRow("not a number") << qQNaN() << 0.0;
    }
    void valueSetterClampsAndAlwaysRaisesChange()
    {
        QFETCH(double, set);
        QFETCH(double, stored);
        DMSlider s;
        setUpSlider(s, 10);
        QSignalSpy change(&s, &DMSlider::Change);
        s.setValue(set);
        QCOMPARE(s.Value(), stored);
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.first().at(0).toDouble(), stored);
    }

    void hostSettingValueInsideChangeIsFollowed()
    {
        DMSlider s;
        setUpSlider(s, 10);
        QList<double> seen;
        connect(&s, &DMSlider::Change, this, [&](double v) {
            seen << v;
            if (v < 4)
                s.setValue(4);  // the viewer raises short display times this way
        });
        // The press at 12 gives 1. The handler raises it to 4 from within Change, and the slider
        // ends at 4 with its handle at 40.
        pressAt(&s, QPointF(12, 10));
        QCOMPARE(seen, QList<double>({1, 4}));
        QCOMPARE(s.Value(), 4.0);
        QCOMPARE(s.handlePos().x(), 40);
    }

    void lowerMaxKeepsValueWithoutChange()
    {
        DMSlider s;
        setUpSlider(s, 10);
        s.setValue(8);
        QSignalSpy change(&s, &DMSlider::Change);
        // Lowering the maximum neither clamps the value nor raises Change. At 100 / 4 = 25 pixels
        // per unit, the value 8 puts the handle at 200.
        s.setMaxValue(4);
        QCOMPARE(s.Value(), 8.0);
        QCOMPARE(change.count(), 0);
        QCOMPARE(s.handlePos().x(), 200);  // beyond the surface, as the value lies beyond the range
    }

    void zeroRangeKeepsScaleAndValue()
    {
        DMSlider s;
        setUpSlider(s, 10);
        s.setMaxValue(0);
        // pixelsPerUnit yields no value for a zero range, so the widget keeps its old 10.
        // valueFromX here returns the 3 it was given instead of reading 55 against a scale.
        QCOMPARE(s.pixelsPerUnit(), 10.0);
        QCOMPARE(slider::pixelsPerUnit(100, 9, 0).has_value(), false);
        QCOMPARE(slider::valueFromX(55, 0, 3, 10), 3.0);
    }

    void resizeRecomputesScale()
    {
        DMSlider s;
        setUpSlider(s, 10);
        s.setValue(10);
        // 209 - 9 = 200 pixels of travel over 10 units is 20 per unit, so the value 10 moves the
        // handle to 200.
        s.resize(209, 25);
        QCOMPARE(s.pixelsPerUnit(), 20.0);
        QCOMPARE(s.handlePos().x(), 200);
    }

    void borderShrinksTheSurface()
    {
        DMSlider s;
        setUpSlider(s, 10);
        s.setBorder(true);
        // The border takes one pixel from each side. A width of 111 leaves a 109 surface and again
        // 10 pixels per unit.
        s.resize(111, 25);
        QCOMPARE(s.surfaceRect().width(), 109);
        QCOMPARE(s.pixelsPerUnit(), 10.0);
    }

    void flagsReadBothLanguages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 unreadable
        QTest::newRow("Wahr") << "Wahr" << 1;
        QTest::newRow("falsch") << "falsch" << 0;
        QTest::newRow("TRUE") << "TRUE" << 1;
        // A number counts as true when it is not zero, so -1 is true and 0 false. Words are read
        // in both languages and in the cases shown.
        QTest::newRow("number") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("rubbish") << "maybe" << -1;
    }
    void flagsReadBothLanguages()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto flag = flagFromText(text);
        QCOMPARE(flag.has_value() ? int(*flag) : -1, expected);
    }

    void maskedHandleKeepsBackgroundOutsideItsOutline()
    {
        DMSlider s;
        s.setBackColor(QColor(0, 0, 255));
        s.setCaption(QString());
        QImage handle(9, 21, QImage::Format_RGB32);
        handle.fill(Qt::black);
        QImage mask(9, 21, QImage::Format_RGB32);
        mask.fill(Qt::white);
        // The mask is black where the handle shows and white elsewhere. The green rectangle covers
        // x 2 to 6 and y 5 to 15 of the handle.
        for (int y = 5; y < 16; ++y)
            for (int x = 2; x < 7; ++x) {
                handle.setPixel(x, y, qRgb(0, 255, 0));
                mask.setPixel(x, y, qRgb(0, 0, 0));
            }
        s.setHPicture(handle);
        s.setMaskPicture(mask);
        s.setMaskFlag(textFromFlag(true));
        s.resize(109, 21);
        s.setMaxValue(10);
        s.show();
        // At value 0 the handle sits at x 0, so handle pixel (4, 10) is also widget pixel (4, 10).
        s.setValue(0);
        const QImage shot = s.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(0, 0, 255));   // outside the outline: background
        QCOMPARE(shot.pixelColor(4, 10), QColor(0, 255, 0));  // inside: the handle
        QCOMPARE(shot.pixelColor(50, 10), QColor(0, 0, 255));
    }

    // A masked slider without a mask picture still shows its handle: laid onto the background
    // by an OR, where nothing was cleared first.
    void maskedHandleWithoutMaskPictureStillShows()
    {
        DMSlider s;
        s.setBackColor(QColor(0, 0, 255));
        s.setCaption(QString());
        QImage handle(9, 21, QImage::Format_RGB32);
        handle.fill(Qt::black);
        for (int y = 5; y < 16; ++y)
            for (int x = 2; x < 7; ++x)
                handle.setPixel(x, y, qRgb(0, 255, 0));
        s.setHPicture(handle);
        s.setMaskPicture(QImage());
        s.setMaskFlag(textFromFlag(true));
        s.resize(109, 21);
        s.setMaxValue(10);
        s.show();
        s.setValue(0);
        // Black ORed onto blue stays blue, while green ORed onto blue turns cyan. That tells an OR
        // apart from a plain copy.
        const QImage shot = s.grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(0, 0, 255));    // black handle pixels: background
        QCOMPARE(shot.pixelColor(4, 10), QColor(0, 255, 255));  // the handle ORed onto it
        QCOMPARE(shot.pixelColor(50, 10), QColor(0, 0, 255));
    }

    void stretchedBackgroundFillsTheSurface()
    {
        DMSlider s;
        s.setCaption(QString());
        s.setHPicture(QImage());
        QImage back(10, 5, QImage::Format_RGB32);
        // A 10 x 5 picture stretched to 60 x 20 covers the far point (55, 18).
        back.fill(QColor(200, 100, 0));
        s.setPicture(back);
        s.resize(60, 20);
        s.show();
        QCOMPARE(s.grab().toImage().pixelColor(55, 18), QColor(200, 100, 0));
        // Unstretched, the 10 x 5 picture no longer reaches (55, 18), so the back colour shows
        // there.
        s.setStrechPicture(textFromFlag(false));
        QCOMPARE(s.grab().toImage().pixelColor(55, 18), s.BackColor());
    }
};

QTEST_MAIN(TestDMSlider)
#include "tst_dmslider.moc"
