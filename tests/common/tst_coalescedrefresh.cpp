/*
 * Checks that CoalescedRefresh turns many requests into few runs of its callback. A burst gives
 * one run that sees the latest state, and runs stay at least one interval apart. A request after a
 * quiet spell runs on the next event-loop turn, and flush runs the callback only when a request is
 * pending. The tests go through request(), flush(), isPending() and intervalMs() and wait on the
 * Qt event loop with the QTRY macros and qWait.
 */
#include "common/CoalescedRefresh.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestCoalescedRefresh : public QObject {
    Q_OBJECT
private slots:
    void burstGivesOneRefreshWithTheLastValue()
    {
        int value = 0;
        QList<int> shown;
        // The callback reads value when it runs, not when the request is made, so the single entry
        // shows which state that run saw.
        CoalescedRefresh refresh([&] { shown << value; });
        for (int i = 1; i <= 1000; ++i) {
            value = i;
            refresh.request();
        }
        QVERIFY(shown.isEmpty());  // nothing is shown from inside the burst
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 5000);
        QCOMPARE(shown.first(), 1000);
        // Three quiet intervals give any stray timer time to fire a second run.
        QTest::qWait(3 * refresh.intervalMs());
        QCOMPARE(shown.size(), 1);  // no refresh without a request
    }

    void refreshesAreAtLeastOneIntervalApart()
    {
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        CoalescedRefresh refresh([&] { at << clock.elapsed(); }, 100);
        // Requests for 700 ms, one every few milliseconds, as a busy server makes them.
        while (clock.elapsed() < 700) {
            refresh.request();
            QTest::qWait(3);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!refresh.isPending(), 5000);
        QVERIFY(at.size() >= 2);
        // Requests come for 700 ms at a 100 ms interval, so about eight spaced runs fit, plus one
        // for the final request.
        QVERIFY(at.size() <= 8 + 1);
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(at[i] - at[i - 1] >= 95, qPrintable(QStringLiteral("%1 ms apart").arg(at[i] - at[i - 1])));
        // The last request is served too.
        QVERIFY(at.last() >= 700 - 100);
    }

    void firstRequestAfterQuietIsServedOnTheNextTurn()
    {
        int runs = 0;
        CoalescedRefresh refresh([&] { ++runs; }, 10000);
        refresh.request();
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);  // not after the long interval
        refresh.request();
        QTest::qWait(100);
        QCOMPARE(runs, 1);  // within the interval it waits
        // A second request inside the long interval stays pending instead of running.
        QVERIFY(refresh.isPending());
    }

    void flushRunsOnlyADueRefresh()
    {
        int runs = 0;
        CoalescedRefresh refresh([&] { ++runs; });
        refresh.flush();
        QCOMPARE(runs, 0);
        refresh.request();
        refresh.flush();
        QCOMPARE(runs, 1);
        QVERIFY(!refresh.isPending());
        QTest::qWait(2 * refresh.intervalMs());
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(TestCoalescedRefresh)
#include "tst_coalescedrefresh.moc"
