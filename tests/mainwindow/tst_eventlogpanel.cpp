// The event log view: its toggle, its close button and its scroll bar.
#include "helpers/MainTestKit.h"
#include "common/EventLog.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/SkinButton.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

class TestEventLogPanel : public QObject {
    Q_OBJECT
private slots:
    void toggleSpeaksAndSwapsTheVideo()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        QWidget *capture = w.findChild<QWidget *>(QStringLiteral("ezVidCap1"));
        SkinButton *button = w.button(QStringLiteral("btn_user_log"));
        w.btn_user_log_Click();
        QVERIFY(w.UserLogVisible);
        QVERIFY(w.logPanel()->isVisible());
        QVERIFY(!capture->isVisible());
        QCOMPARE(button->currentPicture(), QStringLiteral("btn_user_log_getr.jpg"));
        // Hovering while the view is on keeps the pressed picture.
        button->pointerMoved(5, 5);
        QCOMPARE(button->currentPicture(), QStringLiteral("btn_user_log_getr.jpg"));
        w.btn_user_log_Click();
        QVERIFY(!w.UserLogVisible);
        QVERIFY(!w.logPanel()->isVisible());
        QVERIFY(capture->isVisible());
        QCOMPARE(button->currentPicture(), QStringLiteral("btn_user_log.jpg"));
        w.btn_user_log_Click();
        const int spokenBefore = int(f.voice->spoken.size());
        w.Listview2exit_Click();
        QVERIFY(!w.UserLogVisible);
        QCOMPARE(f.voice->spoken.size(), spokenBefore);
        QCOMPARE(f.voice->spoken, (QStringList{QStringLiteral("User Log Viewer activated"),
                                               QStringLiteral("User Log Viewer deactivated"),
                                               QStringLiteral("User Log Viewer activated")}));
    }

    void startScreenClosesTheView()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        w.btn_user_log_Click();
        w.Logo_Click();
        QVERIFY(!w.UserLogVisible);
        QVERIFY(!w.logPanel()->isVisible());
    }

    void scrollBarFromTheSeventeenthRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("maximum");
        QTest::newRow("16 rows") << 16 << false << 0;
        QTest::newRow("17 rows") << 17 << true << 0;
        QTest::newRow("20 rows") << 20 << true << 630;
    }
    void scrollBarFromTheSeventeenthRow()
    {
        QFETCH(int, rows);
        QFETCH(bool, shown);
        QFETCH(int, maximum);
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        for (int i = 0; i < rows; ++i)
            LogStatus(QStringLiteral("row %1").arg(i));
        w.btn_user_log_Click();
        QCOMPARE(w.logPanel()->VScroll3()->isVisible(), shown);
        QCOMPARE(w.logPanel()->VScroll3()->maximum(), maximum);
    }

    void scrollValueMovesTheList()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        for (int i = 0; i < 40; ++i)
            LogStatus(QStringLiteral("row %1").arg(i));
        w.btn_user_log_Click();
        QApplication::processEvents();
        w.logPanel()->VScroll3()->setValue(210);
        QCOMPARE(w.logPanel()->ListView2()->verticalScrollBar()->value(), 14);
    }

    // A message wider than the panel is cut off in its row; pointing at the row shows it whole.
    void longMessageReadableInItsTooltip()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        const QString message = QStringLiteral("could not open file:///home/user/.local/share/J9_Server/readme.txt");
        LogStatus(message);
        w.btn_user_log_Click();
        QListView *list = w.logPanel()->ListView2();
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        QVERIFY(list->fontMetrics().horizontalAdvance(last.data().toString()) > list->viewport()->width());
        QVERIFY(last.data(Qt::ToolTipRole).toString().contains(message));
    }
};

QTEST_MAIN(TestEventLogPanel)
#include "tst_eventlogpanel.moc"
