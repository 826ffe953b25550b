/*
 * Checks manageBufferStep. From the number of fresh slots, the slot count, the current interval,
 * the last share and the interval bounds, it works out the next interval, share and speed, or
 * gives no step at all when the inputs are out of range. ticks feeds each step's interval into the
 * next call, and feeds the share back only when the step marks it as shown. failures lists inputs
 * that must give no result.
 */
#include "server/BufferManagement.h"

#include <QTest>

class TestBufferManagement : public QObject {
    Q_OBJECT
private slots:
    // Each row runs a sequence of ticks; the buffer meter carries the share from one tick to
    // the next, as it does in the program.
    void ticks_data()
    {
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("startShare");
        QTest::addColumn<QList<int>>("fresh");
        QTest::addColumn<QList<int>>("intervals");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<QList<int>>("speeds");
        // In the expected values, speed is 100 minus the interval as a percentage of maxMs, never
        // below 1: 700 of 2000 gives 65, and 2000 of 2000 gives 1.
        QTest::newRow("nobody watching: slows to the maximum")
            << 6 << 100 << 2000 << 500 << 0 << QList<int>{6, 6, 6, 6, 6, 6, 6, 6, 6}
            << QList<int>{700, 900, 1100, 1300, 1500, 1700, 1900, 2000, 2000}
            << QList<int>{100, 100, 100, 100, 100, 100, 100, 100, 100}
            << QList<int>{65, 55, 45, 35, 25, 15, 5, 1, 1};
        QTest::newRow("all taken: speeds up to the minimum")
            << 6 << 100 << 2000 << 500 << 0 << QList<int>{0, 0, 0}
            << QList<int>{300, 100, 100} << QList<int>{0, 0, 0} << QList<int>{85, 95, 95};
        QTest::newRow("steady middle share keeps the interval")
            << 10 << 100 << 2000 << 700 << 50 << QList<int>{5, 5} << QList<int>{700, 700}
            << QList<int>{50, 50} << QList<int>{65, 65};
        QTest::newRow("falling share shortens, equal share keeps")
            << 4 << 100 << 2000 << 1000 << 75 << QList<int>{3, 2, 2, 1}
            << QList<int>{1000, 800, 800, 600} << QList<int>{75, 50, 50, 25} << QList<int>{50, 60, 60, 70};
        // Each change in these rows is a tenth of maxMs. With 1005 that is 100.5, so 501 becomes
        // 601.5, rounded half to even to 602; then 702.5 becomes 702 and 802.5 becomes 802.
        QTest::newRow("sum rounded half to even")
            << 6 << 1 << 1005 << 501 << 100 << QList<int>{6, 6, 6} << QList<int>{602, 702, 802}
            << QList<int>{100, 100, 100} << QList<int>{40, 30, 20};
        // 8 slots with 1, 3 and 5 fresh give 12.5, 37.5 and 62.5 percent, expected as 12, 38 and
        // 62.
        QTest::newRow("share rounded half to even")
            << 8 << 100 << 2000 << 1000 << 12 << QList<int>{1, 3, 5} << QList<int>{800, 1000, 1200}
            << QList<int>{12, 38, 62} << QList<int>{60, 50, 40};
        // The minimum of 0 is not honoured: 5 less a tenth of 100 would be -5, and the interval
        // stays at 1.
        QTest::newRow("never below 1 ms")
            << 6 << 0 << 100 << 5 << 0 << QList<int>{0, 0} << QList<int>{1, 1} << QList<int>{0, 0}
            << QList<int>{99, 99};
    }
    void ticks()
    {
        QFETCH(int, slotCount);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        QFETCH(int, startMs);
        QFETCH(int, startShare);
        QFETCH(QList<int>, fresh);
        QFETCH(QList<int>, intervals);
        QFETCH(QList<int>, shares);
        QFETCH(QList<int>, speeds);
        BufferStepInput in{0, slotCount, startMs, startShare, minMs, maxMs};
        for (int t = 0; t < fresh.size(); ++t) {
            in.freshSlots = fresh[t];
            const std::optional<BufferStep> step = manageBufferStep(in);
            QVERIFY(step);
            QCOMPARE(step->intervalMs, intervals[t]);
            QCOMPARE(step->share, shares[t]);
            QCOMPARE(step->speed, speeds[t]);
            // The interval always carries to the next tick; the share carries only when shareShown
            // is set.
            in.intervalMs = step->intervalMs;
            if (step->shareShown)
                in.lastShare = step->share;
        }
    }

    void failures_data()
    {
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<long long>("intervalMs");
        QTest::addColumn<long long>("maxMs");
        QTest::newRow("maximum 0") << 6 << 500LL << 0LL;
        QTest::newRow("interval beyond 16 bits") << 6 << 40000LL << 50000LL;
        // 32700 plus a tenth of 32767 passes 32767, though each input alone fits.
        QTest::newRow("sum beyond 16 bits") << 6 << 32700LL << 32767LL;
        QTest::newRow("no slotCount") << 0 << 500LL << 2000LL;
    }
    void failures()
    {
        QFETCH(int, slotCount);
        QFETCH(long long, intervalMs);
        QFETCH(long long, maxMs);
        // Each row must give no step at all, not a step with clamped values.
        QVERIFY(!manageBufferStep({slotCount, slotCount, intervalMs, 0, 1, maxMs}));
    }
};

QTEST_GUILESS_MAIN(TestBufferManagement)
#include "tst_buffermanagement.moc"
