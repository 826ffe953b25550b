// The event log view: its toggle, its close button and its scroll bar.
#include "helpers/MainTestKit.h"
#include "common/EventLog.h"
#include "mainwindow/EventLogPanel.h"
#include "mainwindow/SkinButton.h"

#include <QListView>
#include <QWheelEvent>
#include <QSet>
#include <QScrollBar>
#include <QTest>

namespace {

// The rows the list's viewport shows whole, as the user sees them.
QList<int> rowsInView(QListView *list)
{
    QList<int> rows;
    const QRect view = list->viewport()->rect();
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (view.contains(list->visualRect(list->model()->index(row, 0))))
            rows << row;
    return rows;
}

MainWindow &shownWindow(MainFixture &f)
{
    MainWindow &w = f.loaded();
    w.show();
    w.Form_Activate();
    return w;
}

// The row at the top of the list's viewport, and the row the bar's value puts there.
int topRow(QListView *list) { return list->indexAt(QPoint(2, 2)).row(); }
int barRow(const QScrollBar *bar) { return bar->value() / EventLogPanel::kRowTwips; }

// Turns the wheel over the middle of the list as a user's wheel does: the event goes to the
// widget the window has at that place, whatever it is.
void turnWheel(MainWindow &w, QListView *list, int notches)
{
    const QPoint local = list->viewport()->rect().center();
    const QPoint global = list->viewport()->mapToGlobal(local);
    QWidget *under = w.childAt(w.mapFromGlobal(global));
    QVERIFY(under == list->viewport());
    for (int i = 0; i < qAbs(notches); ++i) {
        QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
        QApplication::processEvents();
    }
}

void logRows(int count, const QString &pattern = QStringLiteral("row %1"))
{
    for (int i = 0; i < count; ++i)
        LogStatus(pattern.arg(i));
}

} // namespace

class TestEventLogPanel : public QObject {
    Q_OBJECT
private slots:
    // The list takes its whole panel: seventeen rows show at once, as wide as the panel
    // but for the scroll bar's strip.
    void listFillsItsPanel()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(17);
        w.btn_user_log_Click();
        QApplication::processEvents();
        EventLogPanel *panel = w.logPanel();
        QListView *list = panel->ListView2();
        QVERIFY(list->width() >= panel->width() - 14);
        QVERIFY(list->height() >= panel->height() - 2);
        QCOMPARE(rowsInView(list).size(), 17);
    }

    // Right after a start the newest line is in view, and it stays in view while forty more
    // come in, with the bar at its end.
    void newestRowInView()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(15, QStringLiteral("starting step %1"));
        LogStatus(QStringLiteral("Webcam started"));
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QScrollBar *bar = w.logPanel()->VScroll3();
        const int started = list->model()->rowCount() - 1;
        QVERIFY(list->model()->index(started, 0).data().toString().contains(QStringLiteral("Webcam started")));
        QVERIFY(rowsInView(list).contains(started));
        for (int i = 0; i < 40; ++i) {
            LogStatus(QStringLiteral("viewer %1 connected").arg(i));
            QApplication::processEvents();
            QVERIFY2(rowsInView(list).contains(list->model()->rowCount() - 1), qPrintable(QString::number(i)));
        }
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A view opened after the rows came in shows the newest too.
    void newestRowInViewWhenOpened()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(40);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QVERIFY(rowsInView(list).contains(39));
    }

    // The user who scrolled up to older rows keeps them in view while new rows come in; back
    // at the bar's end the list follows the newest rows again.
    void scrolledUpStaysPut()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(30);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QScrollBar *bar = w.logPanel()->VScroll3();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 2));  // a page up
        QApplication::processEvents();
        const QList<int> before = rowsInView(list);
        QVERIFY(!before.contains(29));
        LogStatus(QStringLiteral("newer"));
        QApplication::processEvents();
        QCOMPARE(rowsInView(list), before);
        bar->setValue(bar->maximum());
        LogStatus(QStringLiteral("newest"));
        QApplication::processEvents();
        QVERIFY(rowsInView(list).contains(list->model()->rowCount() - 1));
    }

    // The wheel and the keys move the bar with the list: the bar tells the row at the top, and
    // a list scrolled up by either stays where the user left it as new rows come in.
    void wheelAndKeysMoveTheBar()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        logRows(60);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QScrollBar *bar = w.logPanel()->VScroll3();
        QCOMPARE(bar->value(), bar->maximum());
        const auto newRows = [](int count) {
            for (int i = 0; i < count; ++i) {
                LogStatus(QStringLiteral("new %1").arg(i));
                QApplication::processEvents();
            }
        };

        turnWheel(w, list, 2);
        QVERIFY(bar->value() < bar->maximum());
        QCOMPARE(topRow(list), barRow(bar));
        QList<int> shown = rowsInView(list);
        newRows(5);
        QCOMPARE(rowsInView(list), shown);
        QCOMPARE(topRow(list), barRow(bar));

        // A click in the list gives it the keys, as a turn of a user's wheel does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(rowsInView(list), shown);
        const int before = bar->value();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(bar->value(), before - bar->singleStep());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        QCOMPARE(bar->value(), before - bar->singleStep() - bar->pageStep());
        QCOMPARE(topRow(list), barRow(bar));
        shown = rowsInView(list);
        newRows(5);
        QCOMPARE(rowsInView(list), shown);
        QCOMPARE(topRow(list), barRow(bar));

        // Down to the end by the wheel: the newest rows pull the list along again.
        turnWheel(w, list, -100);
        QCOMPARE(bar->value(), bar->maximum());
        newRows(3);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(rowsInView(list).contains(list->model()->rowCount() - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(topRow(list), 0);
        newRows(3);
        QCOMPARE(topRow(list), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        newRows(3);
        QVERIFY(rowsInView(list).contains(list->model()->rowCount() - 1));
        QCOMPARE(topRow(list), barRow(bar));
        // F1 still reaches the window from the list and opens the help page.
        f.calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY2(f.calls.contains(QStringLiteral("pic_menue_Click 4")), qPrintable(f.calls.join(u',')));
    }

    // At the log's row limit every new row drops the oldest. The user scrolled up keeps the
    // row read at the top of the view as rows come and go, until it is itself the oldest and
    // dropped; the view then stands at the log's start. Back at the end, the newest rows pull
    // the list along as before.
    void scrolledUpAtTheRowLimitKeepsItsFirstRow()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(EventLog::kMaxRows, QStringLiteral("old line %1"));
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QScrollBar *bar = w.logPanel()->VScroll3();
        QCOMPARE(list->model()->rowCount(), EventLog::kMaxRows);
        const auto firstShown = [list] { return list->indexAt(list->viewport()->rect().topLeft()); };
        int added = 0;
        const auto newRows = [&added](int count) {
            for (int i = 0; i < count; ++i) {
                LogStatus(QStringLiteral("new line %1").arg(added++));
                QApplication::processEvents();
            }
        };

        turnWheel(w, list, 2);
        QVERIFY(bar->value() < bar->maximum());
        const QModelIndex read = firstShown();
        QVERIFY(read.isValid());
        const QString readText = read.data().toString();
        const int readRow = read.row();
        newRows(10);
        QCOMPARE(list->model()->rowCount(), EventLog::kMaxRows);
        QCOMPARE(firstShown().data().toString(), readText);
        QCOMPARE(firstShown().row(), readRow - 10);
        QCOMPARE(topRow(list), barRow(bar));

        // On until the row read is the oldest, and then dropped itself.
        newRows(readRow - 10);
        QCOMPARE(firstShown().row(), 0);
        QCOMPARE(firstShown().data().toString(), readText);
        QCOMPARE(bar->value(), 0);
        newRows(3);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(firstShown().row(), 0);
        QVERIFY(firstShown().data().toString() != readText);
        QCOMPARE(list->model()->rowCount(), EventLog::kMaxRows);
        QCOMPARE(rowsInView(list).size(), 17);

        turnWheel(w, list, -100);
        QCOMPARE(bar->value(), bar->maximum());
        newRows(5);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(rowsInView(list).contains(list->model()->rowCount() - 1));
        QVERIFY(list->model()->index(list->model()->rowCount() - 1, 0).data().toString().contains(
            QStringLiteral("new line %1").arg(added - 1)));
    }

    // The bar takes the lists' look: dark, as the viewer list's own bar.
    void barIsSkinned()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(40);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QScrollBar *bar = w.logPanel()->VScroll3();
        QVERIFY(bar->isVisible());
        const QImage shot = bar->grab().toImage();
        int bright = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                bright += qGray(shot.pixel(x, y)) > 160;
        QCOMPARE(bright, 0);
    }

    // The log's top bar stands on the line of the monitor's heading: with the log shown the
    // heading is not drawn, rather than half of it standing above the bar.
    void monitorHeadingNotHalfHidden()
    {
        MainFixture f;
        MainWindow &w = shownWindow(f);
        QWidget *bar = w.logPanel()->topBar();
        // The strip of the heading's line above the bar, where its upper half would stand,
        // and the heading's light pixels in it.
        const QRect above(40, 42, 60, bar->y() - 42);
        QVERIFY(above.height() > 2);
        const auto lightPixels = [&w, &above] {
            const QImage strip = w.grab(above).toImage().convertToFormat(QImage::Format_RGB32);
            int light = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    light += qGray(strip.pixel(x, y)) > 100;
            return light;
        };
        QVERIFY(lightPixels() > 0);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QVERIFY(bar->isVisible());
        QCOMPARE(lightPixels(), 0);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QVERIFY(lightPixels() > 0);
    }

    // With the bar at its end the last row shows whole, and at its start the first, for any
    // number of rows; every row can be brought into view.
    void barReachesEveryRow_data()
    {
        QTest::addColumn<int>("rows");
        for (int rows : {15, 16, 17, 18, 20, 60, 251})
            QTest::addRow("%d rows", rows) << rows;
    }
    void barReachesEveryRow()
    {
        QFETCH(int, rows);
        MainFixture f;
        MainWindow &w = shownWindow(f);
        logRows(rows);
        w.btn_user_log_Click();
        QApplication::processEvents();
        QListView *list = w.logPanel()->ListView2();
        QScrollBar *bar = w.logPanel()->VScroll3();
        const int count = list->model()->rowCount();
        QSet<int> seen;
        for (int value = bar->maximum(); value >= bar->minimum(); value -= bar->singleStep()) {
            bar->setValue(value);
            QApplication::processEvents();
            const QList<int> shown = rowsInView(list);
            if (value == bar->maximum())
                QVERIFY(shown.contains(count - 1));
            for (int row : shown)
                seen.insert(row);
        }
        bar->setValue(0);
        QApplication::processEvents();
        QVERIFY(rowsInView(list).contains(0));
        QCOMPARE(seen.size(), count);
    }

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
