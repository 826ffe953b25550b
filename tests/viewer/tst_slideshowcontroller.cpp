// The slide show as a state machine: positions, wrap, steps, stop and play, intervals, skipped
// files, and a Stop that arrives while a tick draws.
#include "viewer/SlideShowController.h"

#include <QtTest>
#include <set>

namespace {

struct Show {
    std::set<int> missing;
    std::set<int> unreadable;  // there, but no picture
    SlideShowController c{[this](int i) { return !missing.count(i); }};
    QList<int> shown;
    // One whole tick; `during` runs while the slide is drawn (the window yields there).
    void tick(const std::function<void()> &during = {})
    {
        const int i = c.beginTick();
        if (i >= 0 && unreadable.count(i)) {
            c.skipSlide();
        } else if (i >= 0) {
            c.slideShown();
            if (during)
                during();
            shown << i;
        }
        c.endTick();
    }
};

} // namespace

class TestSlideShowController : public QObject {
    Q_OBJECT
private slots:
    void startAndWrap();
    void stepsWrapBothWays();
    void stopThenPlayShowsTheSlideAgain();
    void repeatedStopMovesBack();
    void intervals();
    void displayTime_data();
    void displayTime();
    void missingFilesAreSkipped();
    void stepsSkipMissingFiles();
    void stepsGoOnPastUnreadableFiles();
    void allMissingStopsWithNothingToShow();
    void unreadableAndMissingStopTogether();
    void undecodableSlideIsSkipped();
    void stopDuringATickClearsBusy();
    void stepsIgnoredWhileBusy();
    void slidesOneKeyAway_data();
    void slidesOneKeyAway();
};

void TestSlideShowController::startAndWrap()
{
    Show s;
    s.c.start(4, 3);
    QVERIFY(s.c.timerOn());
    QCOMPARE(s.c.intervalMs(), 50);
    QVERIFY(!s.c.stepButtonsEnabled());
    for (int k = 0; k < 6; ++k)
        s.tick();
    QCOMPARE(s.shown, (QList<int>{3, 0, 1, 2, 3, 0}));
    QVERIFY(!s.c.busy());
}

void TestSlideShowController::stepsWrapBothWays()
{
    Show s;
    s.c.start(4, 3);
    s.tick();           // 3 on screen
    s.c.stop();         // names 3 again
    QCOMPARE(s.c.slideIndex(), 3);
    QVERIFY(s.c.stepButtonsEnabled());
    s.c.stepForward();
    QCOMPARE(s.c.intervalMs(), 10);
    s.tick();           // wraps to 0
    QVERIFY(!s.c.timerOn());
    QCOMPARE(s.shown.last(), 0);
    s.c.stepBack();
    s.tick();
    QCOMPARE(s.shown.last(), 3);  // from the first back to the last
    s.c.stepBack();
    s.tick();
    QCOMPARE(s.shown.last(), 2);
}

void TestSlideShowController::stopThenPlayShowsTheSlideAgain()
{
    Show s;
    s.c.setDisplayMs(2000);
    s.c.start(5, 0);
    s.tick();
    s.tick();           // 1 on screen
    s.c.stop();
    QVERIFY(!s.c.timerOn());
    s.c.play();
    QVERIFY(s.c.timerOn());
    QCOMPARE(s.c.intervalMs(), 2000);
    QVERIFY(!s.c.stepButtonsEnabled());
    s.tick();
    s.tick();
    QCOMPARE(s.shown, (QList<int>{0, 1, 1, 2}));
}

void TestSlideShowController::repeatedStopMovesBack()
{
    Show s;
    s.c.start(5, 2);
    s.tick();
    s.c.stop();
    s.c.stop();
    s.c.play();
    s.tick();
    QCOMPARE(s.shown, (QList<int>{2, 1}));
}

void TestSlideShowController::intervals()
{
    Show s;
    s.c.setDisplayMs(3000);
    s.c.start(3, 0);
    QCOMPARE(s.c.intervalMs(), 50);
    const int generation = s.c.timerGeneration();
    s.c.beginTick();
    s.c.slideShown();
    QCOMPARE(s.c.intervalMs(), 3000);
    QVERIFY(s.c.timerGeneration() > generation);  // the wait starts again after the drawing
    s.c.endTick();
    s.c.setDisplayMs(5000);
    QCOMPARE(s.c.intervalMs(), 5000);
    QVERIFY(s.c.timerOn());
}

void TestSlideShowController::displayTime_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");
    QTest::newRow("below one second snaps") << 400 << 1000 << 1;
    QTest::newRow("zero") << 0 << 1000 << 1;
    QTest::newRow("2500 rounds to even") << 2500 << 2500 << 2;
    QTest::newRow("3500 rounds to even") << 3500 << 3500 << 4;
    QTest::newRow("2600") << 2600 << 2600 << 3;
    QTest::newRow("most") << 30000 << 30000 << 30;
}

void TestSlideShowController::displayTime()
{
    QFETCH(int, requested);
    QFETCH(int, ms);
    QFETCH(int, seconds);
    SlideShowController c;
    QCOMPARE(c.setDisplayMs(requested), ms);
    QCOMPARE(c.displayMs(), ms);
    QCOMPARE(c.displaySeconds(), seconds);
}

void TestSlideShowController::missingFilesAreSkipped()
{
    Show s;
    s.missing = {1, 2};
    s.c.start(4, 0);
    s.tick();
    QCOMPARE(s.c.intervalMs(), 1000);
    s.tick();           // 1 is missing: 10 ms to the next position
    QCOMPARE(s.c.intervalMs(), 10);
    s.tick();
    s.tick();
    QCOMPARE(s.shown, (QList<int>{0, 3}));
    QVERIFY(s.c.timerOn());
}

void TestSlideShowController::stepsSkipMissingFiles()
{
    Show s;
    s.missing = {2, 3};
    s.c.start(5, 1);
    s.tick();
    s.c.stop();
    s.c.stepForward();
    QCOMPARE(s.c.slideIndex(), 4);
    s.tick();
    s.c.stepBack();
    QCOMPARE(s.c.slideIndex(), 1);
    s.tick();
    QCOMPARE(s.shown, (QList<int>{1, 4, 1}));
    // Forward from the last existing file ends at the end of the list, which wraps.
    s.missing = {2, 3, 4};
    s.c.stepForward();
    QCOMPARE(s.c.slideIndex(), 5);
    s.tick();
    QCOMPARE(s.shown.last(), 0);
}

// One step always ends on a picture: files that cannot be read are passed over by the ticks
// that follow the step, a few milliseconds apart, without another key press.
void TestSlideShowController::stepsGoOnPastUnreadableFiles()
{
    Show s;
    s.unreadable = {2, 3, 5};
    s.missing = {4};
    s.c.start(7, 1);
    s.tick();
    s.c.stop();
    s.c.stepForward();
    int ticks = 0;
    while (s.c.timerOn() && ticks < 20) {
        QCOMPARE(s.c.intervalMs(), 10);
        s.tick();
        ++ticks;
    }
    QCOMPARE(s.shown, (QList<int>{1, 6}));
    QCOMPARE(ticks, 5);  // 2, 3, 4, 5 passed over, 6 shown
    QVERIFY(!s.c.stepping());
    // Back over the same files to 1, and forward from the last over the wrap to 0.
    s.c.stepBack();
    while (s.c.timerOn())
        s.tick();
    QCOMPARE(s.shown.last(), 1);
    s.unreadable = {2, 3, 5, 0};
    s.c.stepBack();
    while (s.c.timerOn())
        s.tick();
    QCOMPARE(s.shown.last(), 6);  // 0 passed over, wrapped to the last
    s.c.stepForward();
    while (s.c.timerOn())
        s.tick();
    QCOMPARE(s.shown.last(), 1);
    QCOMPARE(s.shown.size(), 5);
    // With no other picture to show, the step comes round to the one on screen.
    s.unreadable = {0, 2, 3, 5, 6};
    s.c.stepForward();
    while (s.c.timerOn())
        s.tick();
    QCOMPARE(s.shown.last(), 1);
    QVERIFY(!s.c.nothingToShow());
    // And with none left at all, it stops instead of searching for ever.
    s.unreadable = {0, 1, 2, 3, 5, 6};
    s.c.stepForward();
    ticks = 0;
    while (s.c.timerOn() && ticks < 100) {
        s.tick();
        ++ticks;
    }
    QVERIFY(!s.c.timerOn());
    QVERIFY(s.c.nothingToShow());
}

void TestSlideShowController::allMissingStopsWithNothingToShow()
{
    Show s;
    s.missing = {0, 1, 2};
    s.c.start(3, 1);
    s.tick();
    s.tick();
    QVERIFY(s.c.timerOn());
    QVERIFY(!s.c.nothingToShow());
    // The third file passed over in a row is the last one: the show stops instead of going
    // round the list for ever.
    s.tick();
    QVERIFY(s.shown.isEmpty());
    QVERIFY(s.c.nothingToShow());
    QVERIFY(!s.c.timerOn());
}

void TestSlideShowController::unreadableAndMissingStopTogether()
{
    // Missing and undecodable files count together; a slide shown in between starts over.
    Show s;
    s.missing = {1};
    s.c.start(3, 0);
    s.tick();
    QCOMPARE(s.shown, QList<int>{0});
    QCOMPARE(s.c.beginTick(), -1);  // 1 is missing
    s.c.endTick();
    QCOMPARE(s.c.beginTick(), 2);
    s.c.skipSlide();                // 2 cannot be decoded
    s.c.endTick();
    QVERIFY(!s.c.nothingToShow());
    s.missing = {0, 1};             // and now 0 is gone as well
    s.tick();
    QVERIFY(s.c.nothingToShow());
    QVERIFY(!s.c.timerOn());
}

void TestSlideShowController::undecodableSlideIsSkipped()
{
    SlideShowController c;
    c.start(3, 0);
    QCOMPARE(c.beginTick(), 0);
    c.skipSlide();
    c.endTick();
    QCOMPARE(c.intervalMs(), 10);
    QCOMPARE(c.beginTick(), 1);
}

void TestSlideShowController::stopDuringATickClearsBusy()
{
    Show s;
    s.c.start(5, 0);
    s.tick();
    s.tick([&] { s.c.stop(); });  // Stop arrives while slide 1 is drawn
    QVERIFY(!s.c.busy());
    QVERIFY(!s.c.timerOn());
    QCOMPARE(s.c.slideIndex(), 1);  // the slide on screen
    // The step buttons that Stop enabled work at once.
    s.c.stepForward();
    s.tick();
    QCOMPARE(s.shown, (QList<int>{0, 1, 2}));
    // Stop and Play within one tick: the slide on screen shows once more, then the show goes on.
    s.c.play();
    s.tick([&] {
        s.c.stop();
        s.c.play();
    });
    s.tick();
    QCOMPARE(s.shown, (QList<int>{0, 1, 2, 2, 2}));
}

void TestSlideShowController::stepsIgnoredWhileBusy()
{
    Show s;
    s.c.start(5, 0);
    s.tick([&] {
        QVERIFY(s.c.busy());
        s.c.stepForward();
        s.c.stepBack();
    });
    QCOMPARE(s.c.slideIndex(), 1);
    QVERIFY(s.c.timerOn());
}

// The slides the window decodes ahead are those a key leads to: F, B, and Pause then Space,
// from a running show, a stopped one, and steps still waiting for their tick past an end.
void TestSlideShowController::slidesOneKeyAway_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("actions");  // t: a tick, s: Stop, f: step forward, b: step back
    QTest::addColumn<QList<int>>("near");  // the slide to show, F's and B's
    QTest::newRow("running") << 1 << QList<int>{} << "t" << QList<int>{2, 3, 1};
    QTest::newRow("stopped") << 1 << QList<int>{} << "ts" << QList<int>{1, 2, 0};
    QTest::newRow("stopped on the last") << 4 << QList<int>{} << "ts" << QList<int>{4, 0, 3};
    QTest::newRow("step past the end") << 4 << QList<int>{} << "tsf" << QList<int>{0, 1, 4};
    QTest::newRow("step before the start") << 0 << QList<int>{} << "tsb" << QList<int>{4, 0, 3};
    QTest::newRow("gone on both sides") << 1 << QList<int>{0, 2} << "ts" << QList<int>{1, 3, 4};
    QTest::newRow("running onto a gone file") << 0 << QList<int>{1} << "t" << QList<int>{2, 3, 0};
}

void TestSlideShowController::slidesOneKeyAway()
{
    QFETCH(int, start);
    QFETCH(QList<int>, missing);
    QFETCH(QString, actions);
    QFETCH(QList<int>, near);
    auto reach = [&](Show &s) {
        s.missing = std::set<int>(missing.begin(), missing.end());
        s.c.start(5, start);
        for (QChar a : actions) {
            if (a == u't')
                s.tick();
            else if (a == u's')
                s.c.stop();
            else if (a == u'f')
                s.c.stepForward();
            else
                s.c.stepBack();
        }
    };
    Show here;
    reach(here);
    QCOMPARE((QList<int>{here.c.slideToShow(), here.c.stepTarget(1), here.c.stepTarget(-1)}), near);
    // Where each key really leads: the ticks after it, until a slide shows.
    const QList<std::function<void(SlideShowController &)>> keys{
        [](SlideShowController &) {},  // the next tick, running or after Space
        [](SlideShowController &c) { c.stepForward(); },
        [](SlideShowController &c) { c.stepBack(); },
        [](SlideShowController &c) { c.stop(); c.play(); },
    };
    for (int k = 0; k < keys.size(); ++k) {
        Show s;
        reach(s);
        const qsizetype before = s.shown.size();
        keys[k](s.c);
        for (int t = 0; t < 6 && s.shown.size() == before; ++t)
            s.tick();
        QVERIFY2(s.shown.size() > before && near.contains(s.shown.last()), qPrintable(QString::number(k)));
    }
}

QTEST_APPLESS_MAIN(TestSlideShowController)
#include "tst_slideshowcontroller.moc"
