/*
 * Checks the wait functions against a fake clock installed through setWaitClock, so elapsed time,
 * sleeps and the time of day are under the test's control. Each test starts in init from a reset
 * application state and a zeroed clock, and cleanup uninstalls the clock again. The clock's
 * onSleep hook lets a test change state at a chosen moment, such as raising StopRequested once 100
 * ms have passed. The tests cover how long millisecond and second waits last, whether waits sleep
 * in short slices and serve the event loop, and how a stop request or midnight ends a wait.
 */
#include "common/AppState.h"
#include "common/Waits.h"

#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// Time moves only when the wait sleeps, so every wait is exact and instant.
class FakeClock final : public WaitClock {
public:
    // Monotonic time in milliseconds. Only sleepMs advances it, though a test may set it directly
    // to start a wait at a chosen point.
    qint64 nowMs = 0;
    double midnightBaseSeconds = 0;  // seconds since midnight when nowMs was 0
    QList<int> sleeps;
    std::function<void(qint64)> onSleep;

    void reset()
    {
        nowMs = 0;
        midnightBaseSeconds = 0;
        sleeps.clear();
        // Clearing the hook keeps a lambda left by one test from firing in the next.
        onSleep = nullptr;
    }
    qint64 monotonicMs() override { return nowMs; }
    double secondsSinceMidnight() override
    {
        // The time of day wraps at 86400 s, so a base of 86399.6 plus 1400 ms gives 1.0. This lets
        // a wait cross midnight.
        return std::fmod(midnightBaseSeconds + nowMs / 1000.0, 86400.0);
    }
    void sleepMs(int ms) override
    {
        // Each slice is recorded so a test can check the slice sizes. The hook runs after the time
        // has moved, so it sees the new time.
        sleeps << ms;
        nowMs += ms;
        if (onSleep)
            onSleep(nowMs);
    }
};

} // namespace

class TestWaits : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        m_clock.reset();
        // Installed before each test, so the waits under test read this fake clock.
        setWaitClock(&m_clock);
    }
    // Uninstalls the fake so nothing keeps using a clock that belongs to a finished test.
    void cleanup() { setWaitClock(nullptr); }

    void millisecondsEndAfterMoreThanN_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<int>("ms");
        // A 0 ms wait still has to see the clock move past its start, so it ends only after at
        // least one slice.
        QTest::newRow("0 waits for the clock to move") << qint64(0) << 0;
        QTest::newRow("start screen 50") << qint64(1000) << 50;
        QTest::newRow("1500") << qint64(0) << 1500;
        // Where the old 32-bit tick count wrapped, start + n overflowed and the wait never ended.
        QTest::newRow("start just below the 32-bit wrap") << qint64(0x7FFFFF00) << 1500;
        // A negative length still returns Elapsed, and the bound below allows it at most 10 ms.
        QTest::newRow("negative") << qint64(0) << -5;
    }
    void millisecondsEndAfterMoreThanN()
    {
        QFETCH(qint64, startMs);
        QFETCH(int, ms);
        m_clock.nowMs = startMs;
        QCOMPARE(WaitMilliseconds(ms), WaitResult::Elapsed);
        const qint64 waited = m_clock.nowMs - startMs;
        // The wait must run strictly past its length: a 1500 ms wait ends at 1501 or later, never
        // at exactly 1500.
        QVERIFY(waited > ms || (ms < 0 && waited == 0));
        // Slices of at most 10 ms bound the overshoot, so a 1500 ms wait must end by 1510.
        QVERIFY(waited <= std::max(ms, 0) + 10);
    }

    void waitsSleepInsteadOfSpinning()
    {
        WaitMilliseconds(250);
        QVERIFY(!m_clock.sleeps.isEmpty());
        // A zero-length slice would spin and a long one would hold the wait past its end, so each
        // slice must be between 1 and 10 ms.
        for (int ms : std::as_const(m_clock.sleeps))
            QVERIFY(ms >= 1 && ms <= 10);
    }

    void waitsServeTheEventLoop()
    {
        bool timerRan = false;
        // A zero-delay timer fires only when events are processed. Its running during a wait whose
        // sleeps take no real time shows that the wait pumps the event loop.
        QTimer::singleShot(0, this, [&] { timerRan = true; });
        WaitMilliseconds(20);
        QVERIFY(timerRan);
    }

    void stopRequestedEndsAWait_data()
    {
        QTest::addColumn<bool>("seconds");
        QTest::newRow("WaitMilliseconds") << false;
        QTest::newRow("WaitSeconds") << true;
    }
    void stopRequestedEndsAWait()
    {
        QFETCH(bool, seconds);
        // Raises the stop flag from inside a sleep once 100 ms have passed, while the wait is
        // still running.
        m_clock.onSleep = [](qint64 now) {
            if (now >= 100)
                app().flags.StopRequested = true;
        };
        const WaitResult r = seconds ? WaitSeconds(3) : WaitMilliseconds(10000);
        QCOMPARE(r, WaitResult::Stopped);
        // The wait must notice the flag within one slice. The flag was set at 100 ms or just
        // after, so the wait has to end by 110.
        QVERIFY(m_clock.nowMs >= 100 && m_clock.nowMs <= 110);
    }

    void stopAlreadySetReturnsAtOnce()
    {
        app().flags.StopRequested = true;
        QCOMPARE(WaitSeconds(3), WaitResult::Stopped);
        // When the flag is already set, no sleep happens at all.
        QCOMPARE(m_clock.nowMs, qint64(0));
    }

    void secondsLengthFollowsTheRoundedStart_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("start");
        QTest::addColumn<qint64>("expectedMs");
        // A seconds wait ends at a whole second counted from the rounded start. 10.6 rounds to 11,
        // so the end is 12 and the wait lasts 12 - 10.6 = 1.4 s.
        QTest::newRow("10.6 ends at 12") << 1 << 10.6 << qint64(1400);
        QTest::newRow("10.4 ends at 11") << 1 << 10.4 << qint64(600);
        // Halves round to even. 10.5 gives 10, so a 1 s wait ends at 11 after 500 ms, while 11.5
        // gives 12 and ends at 13 after 1500 ms.
        QTest::newRow("10.5 rounds to even 10") << 1 << 10.5 << qint64(500);
        QTest::newRow("11.5 rounds to even 12") << 1 << 11.5 << qint64(1500);
        QTest::newRow("wizard 3 s on a whole second") << 3 << 7.0 << qint64(3000);
        // A 0 s wait from 5.2 rounds to 5, which is already past, so it ends at once.
        QTest::newRow("0 s started below the half") << 0 << 5.2 << qint64(0);
    }
    void secondsLengthFollowsTheRoundedStart()
    {
        QFETCH(int, seconds);
        QFETCH(double, start);
        QFETCH(qint64, expectedMs);
        // The pure duration function is checked first, then the real wait against the fake time of
        // day.
        QCOMPARE(waitSecondsDurationMs(seconds, start), expectedMs);

        m_clock.midnightBaseSeconds = start;
        QCOMPARE(WaitSeconds(seconds), WaitResult::Elapsed);
        // The wait may overshoot its end by one slice of up to 10 ms.
        QVERIFY(m_clock.nowMs >= expectedMs && m_clock.nowMs <= expectedMs + 10);
    }

    void secondsAcrossMidnightEnd()
    {
        // The timer restarts at 0 at midnight; a wait counted on it would never reach its end.
        m_clock.midnightBaseSeconds = 86399.6;
        // From 86399.6 the rounded start is 86400 and the end is 86401. That end is reached after
        // 1400 ms even though the time of day has wrapped to 1.0.
        QCOMPARE(WaitSeconds(1), WaitResult::Elapsed);
        QVERIFY(m_clock.nowMs >= 1400 && m_clock.nowMs <= 1410);
        QVERIFY(m_clock.secondsSinceMidnight() < 2.0);  // the fake clock did cross midnight
    }

private:
    // Shared by all tests; init resets and reinstalls it each time.
    FakeClock m_clock;
};

QTEST_GUILESS_MAIN(TestWaits)
#include "tst_waits.moc"
