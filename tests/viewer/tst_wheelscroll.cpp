// Wheel scrolling: lines per notch, page mode, fractional carry, clamping.
#include "viewer/WheelScroll.h"

#include <QtTest>

class TestWheelScroll : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
};

// A delta of 120 is one notch, and negative deltas scroll down. With three lines a notch moves 3 ×
// 104 = 312 pixels; with lines −1 it moves one page of 250.
void TestWheelScroll::sequences_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("values");
    // Bar: rows of 104 pixels, a pane of 250 pixels, range 0..1000.
    QTest::newRow("notch towards the user scrolls three rows") << 3 << 0 << QList<int>{-120} << QList<int>{312};
    QTest::newRow("notch away scrolls up") << 3 << 500 << QList<int>{120} << QList<int>{188};
    QTest::newRow("never above the first row") << 3 << 100 << QList<int>{120} << QList<int>{0};
    QTest::newRow("never below the maximum") << 3 << 900 << QList<int>{-120} << QList<int>{1000};
    QTest::newRow("page mode") << -1 << 500 << QList<int>{-120, 120, 120} << QList<int>{750, 500, 250};
    QTest::newRow("deltas of 40 scroll one row") << 3 << 0 << QList<int>{-40, -40} << QList<int>{104, 208};
    // 1/120 of three rows is 2.6 pixels: 2 now and 0.6 kept, then 3 and 0.2 kept.
    QTest::newRow("fractions carry") << 3 << 500 << QList<int>{1, 1, 1} << QList<int>{498, 495, 493};
    QTest::newRow("one line per notch") << 1 << 0 << QList<int>{-120} << QList<int>{104};
}

void TestWheelScroll::sequences()
{
    QFETCH(int, lines);
    QFETCH(int, start);
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, values);
    WheelScroll wheel(lines);
    // Starting value, range 0..1000, row step 104 and page step 250, in that order.
    ScrollBarState bar{start, 0, 1000, 104, 250};
    for (int i = 0; i < deltas.size(); ++i) {
        // The result becomes the next starting value, so each step goes on from the last, while
        // the wheel object keeps the carried fraction between calls.
        bar.value = wheel.scroll(deltas[i], bar);
        QCOMPARE(bar.value, values[i]);
    }
}

QTEST_APPLESS_MAIN(TestWheelScroll)
#include "tst_wheelscroll.moc"
