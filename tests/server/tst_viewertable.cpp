/*
 * Tests ViewerTable, which holds viewer records stamped by a FakeClock, together with
 * ViewerListModel, which shows them. SweepViewers drops viewers whose last request is 30 s old or
 * more, closes their connections and logs their departure. RemoveDuplicateViewers keeps only the
 * latest entry for each IP. ShowViewerList and UpdateViewerRow change the model only at a deferred
 * refresh, which flush forces at once or a timer brings later. One refresh carries only the last
 * values.
 */
#include "helpers/ServerTestKit.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "server/ViewerListModel.h"
#include "server/ViewerTable.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The fixed FirstSeen time lets the time column be checked as "08:07:06". The request line is set
// so a sweep's clearing of it can be seen.
ViewerRecord viewer(const QString &ip, qint64 lastStamp, int pics = 1)
{
    ViewerRecord r;
    r.Ip = ip;
    r.LastStamp = lastStamp;
    r.PicsSent = pics;
    r.FirstSeen = QDateTime(QDate(2024, 3, 9), QTime(8, 7, 6));
    r.RequestLine = QStringLiteral("get /cv.jpg http/1.");
    return r;
}
} // namespace

class TestViewerTable : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    // A viewer survives at 29999 ms and is dropped at exactly 30000 ms. A dropped viewer has its
    // connections closed by IP and a "leaves after N Pics." line logged. A kept one has its
    // request line cleared.
    void sweepBoundary_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("29.9 s kept") << qint64(29900) << true;
        QTest::newRow("29.999 s kept") << qint64(29999) << true;
        QTest::newRow("30.0 s dropped") << qint64(30000) << false;
        QTest::newRow("31 s dropped") << qint64(31000) << false;
    }
    void sweepBoundary()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, kept);
        FakeClock clock;
        ViewerTable table(&clock);
        QStringList closed;
        table.closeViewerConnections = [&](const QString &a) { closed << a; };
        // The last request is stamped ageMs before the fake clock's current time.
        table.append(viewer(QStringLiteral("10.0.0.1"), clock.ms - ageMs, 7));
        table.SweepViewers();
        QCOMPARE(table.count(), kept ? 1 : 0);
        if (kept) {
            QVERIFY(closed.isEmpty());
            QVERIFY(table[0].RequestLine.isEmpty());
        } else {
            QCOMPARE(closed, QStringList{QStringLiteral("10.0.0.1")});
            QCOMPARE(app().log().rows().last().message, QStringLiteral("10.0.0.1 leaves after 7 Pics."));
        }
    }

    // b is 40000 ms old and is removed; a and c keep their order.
    void sweepKeepsOrderOfSurvivors()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.append(viewer(QStringLiteral("a"), clock.ms));
        table.append(viewer(QStringLiteral("b"), clock.ms - 40000));
        table.append(viewer(QStringLiteral("c"), clock.ms - 1));
        table.SweepViewers();
        QCOMPARE(table.count(), 2);
        QCOMPARE(table[0].Ip, QStringLiteral("a"));
        QCOMPARE(table[1].Ip, QStringLiteral("c"));
    }

    // With no viewers, a sweep only sets the label text and writes nothing to the log.
    void emptySweepTouchesOnlyTheLabel()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.SweepViewers();
        QCOMPARE(app().lblDriver.text(), QStringLiteral("No User on your Webcam."));
        QCOMPARE(app().log().rowCount(), 0);
    }

    // The later x record, with 3 pics, survives at index 1. The earlier x is removed and its
    // connections are closed once.
    void duplicatesLeaveTheLatest()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        QStringList closed;
        table.closeViewerConnections = [&](const QString &a) { closed << a; };
        table.append(viewer(QStringLiteral("x"), clock.ms, 1));
        table.append(viewer(QStringLiteral("y"), clock.ms, 2));
        table.append(viewer(QStringLiteral("x"), clock.ms, 3));
        table.RemoveDuplicateViewers();
        QCOMPARE(table.count(), 2);
        QCOMPARE(table[0].Ip, QStringLiteral("y"));
        QCOMPARE(table[1].PicsSent, 3);
        QCOMPARE(closed, QStringList{QStringLiteral("x")});
        QCOMPARE(table.find(QStringLiteral("x")), 1);
    }

    void listShowsNewestFirstWithoutDuplicateRows()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.append(viewer(QStringLiteral("1.1.1.1"), 0, 4));
        table.append(viewer(QStringLiteral("2.2.2.2"), 0, 5));
        table.append(viewer(QStringLiteral("1.1.1.1"), 0, 6));
        ViewerListModel model;
        model.ShowViewerList(table);
        // Applies the pending refresh now instead of waiting for its timer.
        model.flush();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("1.1.1.1"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("6"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("2.2.2.2"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("08:07:06"));
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("0%"));
    }

    // The model stays empty right after the calls, so the caller never waits for the list. Two
    // ShowViewerList calls give one reset, which holds the table as it stood at the second call.
    void listFollowsTheTableOnlyAtTheRefresh()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.append(viewer(QStringLiteral("1.1.1.1"), 0, 4));
        ViewerListModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.ShowViewerList(table);
        table.append(viewer(QStringLiteral("2.2.2.2"), 0, 5));
        model.ShowViewerList(table);
        QCOMPARE(model.rowCount(), 0);  // the answers' road does not wait for the list
        QVERIFY(waitUntil([&] { return reset.size() == 1; }, 5000));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("2.2.2.2"));
    }

    // 496 updates to one viewer give one dataChanged carrying the last values: 500 pics and
    // progress 500 % 101 = 96, shown as "96%". The extra 250 ms wait shows that no second signal
    // follows.
    void manyRowUpdatesGiveOneRefreshWithTheLastValues()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.append(viewer(QStringLiteral("1.1.1.1"), 0, 4));
        table.append(viewer(QStringLiteral("2.2.2.2"), 0, 7));
        ViewerListModel model;
        model.ShowViewerList(table);
        model.flush();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (int pics = 5; pics <= 500; ++pics) {
            table[0].PicsSent = pics;
            table[0].Progress = pics % 101;
            model.UpdateViewerRow(table[0]);
        }
        // An IP that is not in the list is ignored and queues nothing.
        model.UpdateViewerRow(viewer(QStringLiteral("9.9.9.9"), 0));  // not listed: ignored
        QCOMPARE(changed.size(), 0);
        QVERIFY(waitUntil([&] { return !changed.isEmpty(); }, 5000));
        QTest::qWait(250);
        QCOMPARE(changed.size(), 1);
        // Row 1 is the older viewer 1.1.1.1; the newer row 0 did not change and is left alone.
        const QModelIndex first = changed.first().at(0).toModelIndex();
        QCOMPARE(first.row(), 1);
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("500"));
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("96%"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("7"));
    }

    // A value changed and then changed back before the refresh matches what is shown, so no
    // dataChanged is emitted.
    void rowChangedAndBackIsNotRefreshed()
    {
        FakeClock clock;
        ViewerTable table(&clock);
        table.append(viewer(QStringLiteral("1.1.1.1"), 0, 4));
        ViewerListModel model;
        model.ShowViewerList(table);
        model.flush();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        table[0].Progress = 100;
        model.UpdateViewerRow(table[0]);
        table[0].Progress = 0;
        model.UpdateViewerRow(table[0]);
        model.flush();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("0%"));
    }

    // Up to 17 rows fit without a scroll bar. Past that, the maximum grows by 210 twips for each
    // extra row: 18 rows give 1 × 210 = 210 and 20 rows give 3 × 210 = 630.
    void scrollBar_data()
    {
        QTest::addColumn<int>("viewers");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("maximum");
        QTest::newRow("17 rows fit") << 17 << false << 0;
        QTest::newRow("18 rows scroll one row") << 18 << true << 210;
        QTest::newRow("20 rows") << 20 << true << 630;
    }
    void scrollBar()
    {
        QFETCH(int, viewers);
        QFETCH(bool, visible);
        QFETCH(int, maximum);
        FakeClock clock;
        ViewerTable table(&clock);
        for (int i = 0; i < viewers; ++i)
            table.append(viewer(QStringLiteral("10.0.0.%1").arg(i), 0));
        ViewerListModel model;
        model.ShowViewerList(table);
        model.flush();
        QCOMPARE(model.scrollBarVisible(), visible);
        QCOMPARE(model.scrollBarMaximumTwips(), maximum);
    }
};

QTEST_GUILESS_MAIN(TestViewerTable)
#include "tst_viewertable.moc"
