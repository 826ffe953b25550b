/*
 * Tests LogStatus and the EventLog model held by AppState. Each message goes to the lblDriver
 * status label and, unless it is one of a few routine messages, into the log. The log keeps at
 * most kMaxRows rows and drops the oldest first. An immediate repeat of the last line within the
 * same second folds into that row and raises its count. init resets the shared application state
 * before each test, and setClock fixes the time stamped on rows so that folding and the time text
 * can be predicted.
 */
#include "common/AppState.h"
#include "common/EventLog.h"

#include <QTest>

class TestEventLog : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    void routine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("logged");
        QTest::newRow("send Pic") << "send Pic 3 to 127.0.0.1" << false;
        QTest::newRow("No User") << "No User on your Webcam." << false;
        QTest::newRow("IP check") << "IP check." << false;
        QTest::newRow("remote alone") << "remote" << false;
        // Routine messages are matched with case: the same words with other capitals, as here and
        // in the REMOTE row, are logged.
        QTest::newRow("other capitals are logged") << "Send Pic 3" << true;
        QTest::newRow("REMOTE") << "REMOTE user" << true;
        QTest::newRow("ordinary") << "Server started" << true;
    }
    void routine()
    {
        QFETCH(QString, message);
        QFETCH(bool, logged);
        LogStatus(message);
        // The label shows every message, routine or not; only the log filters.
        QCOMPARE(app().lblDriver.text(), message);
        QCOMPARE(app().log().rowCount(), logged ? 1 : 0);
        if (logged)
            QCOMPARE(app().log().rows().first().message, message);
    }

    void hiddenLabelKeepsItsText()
    {
        app().lblDriver.setText(QStringLiteral("old"));
        // A hidden label keeps its old text, yet the message still reaches the log.
        app().lblDriver.setVisible(false);
        LogStatus(QStringLiteral("new"));
        QCOMPARE(app().lblDriver.text(), QStringLiteral("old"));
        QCOMPARE(app().log().rowCount(), 1);
    }

    void keepsNewest251()
    {
        for (int i = 0; i < 300; ++i)
            LogStatus(QString::number(i));
        QCOMPARE(app().log().rowCount(), EventLog::kMaxRows);
        // 300 messages against a 251-row cap drop the first 49 (0 to 48), so the oldest row kept
        // is 49.
        QCOMPARE(app().log().rows().first().message, QStringLiteral("49"));
        QCOMPARE(app().log().rows().last().message, QStringLiteral("299"));
    }

    // At the cap a repeat is counted on the last row and takes no room: no row is lost for it.
    // A new line still pushes the oldest out.
    void foldAtTheCap_data()
    {
        QTest::addColumn<int>("before");    // rows logged before the repeat
        QTest::addColumn<int>("repeats");   // how often the last line comes again at once
        QTest::addColumn<QString>("first"); // the oldest row kept afterwards
        QTest::newRow("one below the cap") << EventLog::kMaxRows - 1 << 3 << "0";
        QTest::newRow("at the cap") << EventLog::kMaxRows << 1 << "0";
        QTest::newRow("at the cap, many repeats") << EventLog::kMaxRows << 40 << "0";
        // kMaxRows + 9 lines push out 0 to 8, so 9 is the oldest row; the repeats then fold onto
        // the last row and push nothing more out.
        QTest::newRow("past the cap") << EventLog::kMaxRows + 9 << 5 << "9";
    }
    void foldAtTheCap()
    {
        QFETCH(int, before);
        QFETCH(int, repeats);
        QFETCH(QString, first);
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
        // The frozen clock puts every repeat in the same second, so each one folds.
        app().log().setClock([&now] { return now; });
        for (int i = 0; i < before; ++i)
            LogStatus(QString::number(i));
        for (int i = 0; i < repeats; ++i)
            LogStatus(QString::number(before - 1));
        QCOMPARE(app().log().rowCount(), qMin(before, EventLog::kMaxRows));
        QCOMPARE(app().log().rows().first().message, first);
        // The count includes the first logging, so n repeats give n + 1.
        QCOMPARE(app().log().rows().last().repeats, repeats + 1);
        LogStatus(QStringLiteral("new"));
        QCOMPARE(app().log().rowCount(), qMin(before + 1, EventLog::kMaxRows));
        // After the new line the folded row is second from the end and still has its count.
        QCOMPARE(app().log().rows().at(app().log().rowCount() - 2).repeats, repeats + 1);
    }

    // A flood of one line within a second is one row with its count; a new second, or another
    // line between, starts a new row.
    void repeatsWithinASecondFold()
    {
        QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 100));
        app().log().setClock([&now] { return now; });
        const QString flood = QStringLiteral("Output for slow readers over 64 MB: 1 connection(s) dropped");
        for (int i = 0; i < 25; ++i) {
            LogStatus(flood);
            now = now.addMSecs(30);
        }
        QCOMPARE(app().log().rowCount(), 1);
        QCOMPARE(app().log().rows().first().repeats, 25);
        // The displayed text of a folded row ends with the count, as ×25; MessageRole gives the
        // bare message.
        QVERIFY(app().log().index(0).data().toString().endsWith(flood + QStringLiteral(" (\u00d725)")));
        QCOMPARE(app().lblDriver.text(), flood);  // the status line shows each as it comes
        // The clock started at .100 and moved 25 × 30 ms to .850; 250 more reaches .100 of the
        // next second, so this repeat starts a new row.
        now = now.addMSecs(250);  // a second after the first
        LogStatus(flood);
        LogStatus(QStringLiteral("Server started"));
        LogStatus(flood);
        // The flood after Server started gets a row of its own, because only a repeat of the last
        // row folds.
        QCOMPARE(app().log().messages(), QStringList({flood, flood, QStringLiteral("Server started"), flood}));
        QCOMPARE(app().log().rows().at(1).repeats, 1);
        QCOMPARE(app().log().index(1).data(EventLog::MessageRole).toString(), flood);
    }

    void rowCarriesDateAndTime()
    {
        app().log().setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
        LogStatus(QStringLiteral("x"));
        const QString t = app().log().rows().first().time;
        // Both forms pass because the locale's time format may drop the leading zero.
        QVERIFY2(t.contains(QStringLiteral("05:06:07")) || t.contains(QStringLiteral("5:06:07")), qPrintable(t));
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
