/*
 * Tests xptopbuttons, a caption button drawn from strips of four frames, and how hover, press and
 * enabled state pick the frame. setValue chooses the strip and frameSource cuts one frame from it.
 * drawnState reports which frame the last paint used.
 */
#include "controls/SkinCatalog.h"
#include "controls/SkinPictures.h"
#include "controls/xptopbuttons.h"
#include "helpers/MouseSend.h"

#include <QSignalSpy>
#include <QTest>

class TestXpTopButtons : public QObject {
    Q_OBJECT
private slots:
    void frameTable_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QRect>("source");
        QTest::newRow("normal") << 0 << QRect(0, 0, 20, 20);
        QTest::newRow("over") << 1 << QRect(20, 0, 20, 20);
        QTest::newRow("pressed") << 2 << QRect(40, 0, 20, 20);
        QTest::newRow("disabled") << 3 << QRect(60, 0, 20, 20);
    }
    void frameTable()
    {
        QFETCH(int, state);
        QFETCH(QRect, source);
        // Frames lie side by side, each as wide as the strip is high: state 2 on an 80 × 20 strip
        // starts at x 40.
        QCOMPARE(xptopbuttons::frameSource(QSize(80, 20), state), source);
    }

    void valueChoosesStrip_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("strip");
        QTest::newRow("new button") << QList<int>{} << 0;
        QTest::newRow("restore") << QList<int>{3} << 3;
        QTest::newRow("out of range keeps the close strip") << QList<int>{7} << 0;
        // A value out of range is ignored and leaves whatever strip was chosen before, including
        // strip 0 on a new button.
        QTest::newRow("out of range keeps the strip before") << QList<int>{2, 7} << 2;
    }
    void valueChoosesStrip()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, strip);
        xptopbuttons b;
        for (int v : values)
            b.setValue(v);
        QCOMPARE(b.stripIndex(), strip);
    }

    void drawnFrameIsCutAtOwnSize()
    {
        xptopbuttons b;
        b.resize(19, 19);
        b.setValue(xptopbuttons::Maximise);
        const QImage strip = loadSkinPicture(skin::CaptionStrips[1]);
        const QImage shot = b.grab().toImage();
        QCOMPARE(shot.size(), QSize(19, 19));
        // A 19 × 19 button shows the strip's pixels at the same coordinates, so the frame is cut
        // from its top-left corner, not scaled.
        for (QPoint p : {QPoint(0, 0), QPoint(10, 10), QPoint(18, 18)})
            QCOMPARE(shot.pixelColor(p), strip.pixelColor(p));
    }

    void hoverPressAndLeave()
    {
        xptopbuttons b;
        b.resize(20, 20);
        QSignalSpy out(&b, &xptopbuttons::MouseOut);
        QSignalSpy click(&b, &xptopbuttons::Click);
        moveTo(&b, QPointF(10, 10));
        QCOMPARE(b.drawnState(), int(xptopbuttons::Over));
        moveTo(&b, QPointF(20, 20));  // the edge is inside
        QCOMPARE(b.drawnState(), int(xptopbuttons::Over));
        pressAt(&b, QPointF(10, 10));
        QCOMPARE(b.drawnState(), int(xptopbuttons::Pressed));
        releaseAt(&b, QPointF(10, 10));
        // A release inside returns to Normal, not Over, and raises one Click.
        QCOMPARE(b.drawnState(), int(xptopbuttons::Normal));
        QCOMPARE(click.count(), 1);
        moveTo(&b, QPointF(10, 10));
        QCOMPARE(b.drawnState(), int(xptopbuttons::Over));
        moveTo(&b, QPointF(30, 10));
        moveTo(&b, QPointF(40, 10));
        // Leaving raises MouseOut once, even after two moves outside.
        QCOMPARE(out.count(), 1);
        QCOMPARE(b.drawnState(), int(xptopbuttons::Normal));
    }

    void rightButtonLooks()
    {
        xptopbuttons b;
        b.resize(20, 20);
        pressAt(&b, QPointF(10, 10), Qt::RightButton);
        QCOMPARE(b.drawnState(), int(xptopbuttons::Pressed));
        moveTo(&b, QPointF(11, 10), Qt::RightButton);
        // A move with only the right button held draws Over, while a move with the left button
        // held draws Pressed.
        QCOMPARE(b.drawnState(), int(xptopbuttons::Over));
        moveTo(&b, QPointF(12, 10), Qt::LeftButton);
        QCOMPARE(b.drawnState(), int(xptopbuttons::Pressed));
    }

    void disabledShowsFourthFrame()
    {
        xptopbuttons b;
        b.setValue(xptopbuttons::Restore);
        b.setEnabled(false);
        QCOMPARE(b.drawnState(), int(xptopbuttons::Disabled));
        b.setEnabled(true);
        // Enabling again returns the button to Normal.
        QCOMPARE(b.drawnState(), int(xptopbuttons::Normal));
    }
};

QTEST_MAIN(TestXpTopButtons)
#include "tst_xptopbuttons.moc"
