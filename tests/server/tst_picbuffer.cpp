/*
 * Unit tests for PicBuffer's slot search and allocation. bufferWithStamps builds a ring with one
 * slot per stamp, and sentMarks reads every Sent flag back from slot 0 to top, so ringWalk can
 * check both the slot walkToNewer returns and the slots it marked on the way. oldest checks
 * OldestBufferSlot against a given now, and allocationChangesGeneration checks what reallocating
 * resets.
 */
#include "server/PicBuffer.h"

#include <QTest>

namespace {
PicBuffer bufferWithStamps(const QList<qint64> &stamps)
{
    PicBuffer buffer;
    // allocate takes the highest index, not a count: three stamps give allocate(2) and slots 0 to
    // 2. Passing false leaves the slots unsent, which the ringWalk rows expect before the walk.
    buffer.allocate(int(stamps.size()) - 1, false);
    for (int i = 0; i < stamps.size(); ++i)
        buffer[i].Stamp = stamps[i];
    return buffer;
}

QList<bool> sentMarks(const PicBuffer &buffer)
{
    QList<bool> marks;
    // top is an index, so the bound includes it.
    for (int i = 0; i <= buffer.top(); ++i)
        marks << buffer[i].Sent;
    return marks;
}
} // namespace

class TestPicBuffer : public QObject {
    Q_OBJECT
private slots:
    void oldest_data()
    {
        QTest::addColumn<QList<qint64>>("stamps");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("expected");
        // Expected is the slot with the smallest stamp strictly below now, the lower index on a
        // tie, or -1 when no stamp is below now.
        QTest::newRow("smallest wins") << QList<qint64>{30, 10, 20} << qint64(100) << 1;
        QTest::newRow("equal smallest: lower index") << QList<qint64>{30, 10, 10} << qint64(100) << 1;
        QTest::newRow("stamp at now never chosen") << QList<qint64>{100, 100} << qint64(100) << -1;
        QTest::newRow("newer than now never chosen") << QList<qint64>{150, 99} << qint64(100) << 1;
        QTest::newRow("negative stamps are older") << QList<qint64>{5, -200000} << qint64(100) << 1;
        // Values above the 32-bit signed range must still compare as plain 64-bit numbers:
        // 0x80000001 is the smaller, so slot 1.
        QTest::newRow("past 2^31 without wrap") << QList<qint64>{0x80000010LL, 0x80000001LL}
                                                << qint64(0x90000000LL) << 1;
    }
    void oldest()
    {
        QFETCH(QList<qint64>, stamps);
        QFETCH(qint64, now);
        QFETCH(int, expected);
        QCOMPARE(bufferWithStamps(stamps).OldestBufferSlot(now), expected);
    }

    void ringWalk_data()
    {
        QTest::addColumn<QList<qint64>>("stamps");
        QTest::addColumn<int>("start");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QList<bool>>("sent");
        // walkToNewer marks every slot whose stamp is not above last as Sent and returns the first
        // slot above it, wrapping from top to 0. For example, {40, 20, 30} with start 1 and last
        // 35 marks slots 1 and 2 and returns 0. With nothing newer it marks all slots and returns
        // start.
        QTest::newRow("start slot already newer") << QList<qint64>{10, 20, 30} << 1 << qint64(15) << 1
                                                  << QList<bool>{false, false, false};
        QTest::newRow("forward to the next newer") << QList<qint64>{40, 20, 30} << 1 << qint64(25) << 2
                                                   << QList<bool>{false, true, false};
        QTest::newRow("wraps to the front") << QList<qint64>{40, 20, 30} << 1 << qint64(35) << 0
                                            << QList<bool>{false, true, true};
        QTest::newRow("nothing newer: all passed over") << QList<qint64>{10, 20, 30} << 1 << qint64(30) << 1
                                                        << QList<bool>{true, true, true};
        // A stamp equal to last is not newer: the one slot is marked and then returned.
        QTest::newRow("equal stamp counts as current") << QList<qint64>{10} << 0 << qint64(10) << 0
                                                       << QList<bool>{true};
        QTest::newRow("last slot wraps to 0") << QList<qint64>{50, 20, 30} << 2 << qint64(30) << 0
                                              << QList<bool>{false, false, true};
    }
    void ringWalk()
    {
        QFETCH(QList<qint64>, stamps);
        QFETCH(int, start);
        QFETCH(qint64, last);
        QFETCH(int, expected);
        QFETCH(QList<bool>, sent);
        PicBuffer buffer = bufferWithStamps(stamps);
        QCOMPARE(buffer.walkToNewer(start, last), expected);
        QCOMPARE(sentMarks(buffer), sent);
    }

    void allocationChangesGeneration()
    {
        PicBuffer buffer;
        buffer.allocate(2, true);
        const int generation = buffer.generation();
        QCOMPARE(buffer.size(), 3);
        QCOMPARE(buffer.freshCount(), 0);
        buffer.allocate(0, false);
        QVERIFY(buffer.generation() != generation);
        QCOMPARE(buffer.top(), 0);
        QCOMPARE(buffer.freshCount(), 1);
        QVERIFY(buffer[0].Bytes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPicBuffer)
#include "tst_picbuffer.moc"
