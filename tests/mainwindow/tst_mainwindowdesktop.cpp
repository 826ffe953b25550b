// The main window on the desktop: the start and stop buttons' press and release, the read-me
// of a first run, the spoken status line, the window drag and the way to the tray and back.
#include "helpers/MainTestKit.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/WindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {
// Presses and releases the left button in the middle of a button; notes the picture it shows
// while held down.
void pressAndRelease(QWidget *button, QStringList *seenWhilePressed = nullptr)
{
    // The picture is read between press and release, while the button is held.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    if (seenWhilePressed)
        *seenWhilePressed << static_cast<SkinButton *>(button)->currentPicture();
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
}
} // namespace

class TestMainWindowDesktop : public QObject {
    Q_OBJECT
private slots:
    void playPressSpeaksAndShowsThePressedPicture()
    {
        MainFixture f;
        ServerControlParts parts;
        // Routing speak through the fixture's speech lets f.voice record what is said.
        parts.speak = [&f](const QString &text) { f.speech->Speak(text); };
        f.server->setParts(parts);
        MainWindow &w = f.loaded();
        // With MaskColor 0 the press counts as inside the round button;
        // pressOutsideTheRoundButtonIsIgnored uses 255 to miss it.
        w.MaskColor = 0;  // the pointer stands on the round button
        SkinButton *play = w.button(QStringLiteral("btn_play"));
        QStringList pictures;
        pressAndRelease(play, &pictures);
        QCOMPARE(pictures, QStringList{QStringLiteral("button_play_gedr.jpg")});
        QCOMPARE(f.voice->spoken, QStringList{QStringLiteral("Start Webcam Server")});
        QVERIFY(f.calls.contains(QStringLiteral("btn_play_Click 0")));
        // After the release, play stays frozen.
        QVERIFY(play->isFrozen());
    }

    void stopPressAndRelease()
    {
        MainFixture f;
        ServerControlParts parts;
        parts.speak = [&f](const QString &text) { f.speech->Speak(text); };
        f.server->setParts(parts);
        MainWindow &w = f.loaded();
        w.MaskColor = 0;
        SkinButton *stop = w.button(QStringLiteral("btn_stop"));
        QStringList pictures;
        pressAndRelease(stop, &pictures);
        QCOMPARE(pictures, QStringList{QStringLiteral("button_stop_gedr.jpg")});
        QCOMPARE(f.voice->spoken, QStringList{QStringLiteral("Stopping Webcam Server")});
        // Stop, unlike play, returns to its normal picture after the release and is not frozen;
        // the server no longer reports it as pressed.
        QCOMPARE(stop->currentPicture(), QStringLiteral("button_stop.jpg"));
        QVERIFY(!stop->isFrozen());
        QVERIFY(!f.server->stopPressed());
        QVERIFY(f.calls.contains(QStringLiteral("btn_stop_Click 0")));
    }

    void pressOutsideTheRoundButtonIsIgnored()
    {
        MainFixture f;
        ServerControlParts parts;
        parts.speak = [&f](const QString &text) { f.speech->Speak(text); };
        f.server->setParts(parts);
        MainWindow &w = f.loaded();
        w.MaskColor = 255;
        pressAndRelease(w.button(QStringLiteral("btn_stop")));
        pressAndRelease(w.button(QStringLiteral("btn_play")));
        // Both presses miss, so nothing is spoken and play keeps its normal picture.
        QVERIFY(f.voice->spoken.isEmpty());
        QCOMPARE(w.button(QStringLiteral("btn_play"))->currentPicture(), QStringLiteral("button_play.jpg"));
    }

    void firstRunOpensTheReadme_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("first run") << true;
        QTest::newRow("settings file present") << false;
    }
    void firstRunOpensTheReadme()
    {
        QFETCH(bool, firstRun);
        MainFixture f;
        if (!firstRun)
            f.writeIni("[Options]\r\n");
        MainWindow &w = f.loaded();
        w.Form_Activate();
        // Two activations show that the read-me opens at most once, and only on a first run.
        w.Form_Activate();
        QCOMPARE(f.calls.count(QStringLiteral("ShowReadme")), firstRun ? 1 : 0);
        if (firstRun)  // after the defaults are saved
            QVERIFY(f.calls.indexOf(QStringLiteral("ShowReadme")) > f.calls.indexOf(QStringLiteral("SaveSettings 1")));
    }

    void clearedStatusLineCutsTheAnnouncement()
    {
        MainFixture f;
        f.writeIni("[Options]\r\n");
        MainWindow &w = f.loaded();
        w.Form_Activate();
        f.voice->spoken.clear();
        const int stopsBefore = f.voice->stops;
        // Three changes of the status line: "Options" and the empty text are spoken, the text
        // starting with "loadfrom inifile" is not, and two stops happen.
        app().lblmenue.setText(QStringLiteral("Options"));
        app().lblmenue.setText(QString());
        app().lblmenue.setText(QStringLiteral("loadfrom inifile: Speaker"));
        QCOMPARE(f.voice->spoken, (QStringList{QStringLiteral("Options"), QString()}));
        QCOMPARE(f.voice->stops - stopsBefore, 2);
    }

    void dragFlagLastsUntilTheButtonIsUp()
    {
        QWidget window;
        window.resize(100, 100);
        WindowDrag drag(&window);
        bool held = true;
        int polls = 0;
        // The stubs stand in for the window system's move and for the button state, which the drag
        // polls.
        drag.startSystemMove = [] { return true; };  // the window system moves it
        drag.buttonsHeld = [&] {
            ++polls;
            return held;
        };
        drag.begin(QPoint(10, 10));
        QVERIFY(app().flags.WindowDragging);
        // QTRY is needed because the drag polls over time; the flag holds as long as the buttons
        // read as held.
        QTRY_VERIFY_WITH_TIMEOUT(polls >= 3, 5000);
        QVERIFY(app().flags.WindowDragging);
        held = false;
        // Once the poll reads no button, the flag clears and the drag stops.
        QTRY_VERIFY_WITH_TIMEOUT(!app().flags.WindowDragging, 5000);
        QVERIFY(!drag.isActive());
    }

    void dragWithoutWindowSystemFollowsThePointer()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        w.move(100, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WindowDrag *drag = w.windowDrag();
        // When the window system refuses the move, the drag follows the pointer itself.
        drag->startSystemMove = [] { return false; };
        const QPoint inside(300, 20);
        QTest::mousePress(&w, Qt::LeftButton, {}, inside);
        QVERIFY(app().flags.WindowDragging);
        QVERIFY(drag->followsPointer());
        const QPoint to = w.mapToGlobal(inside) + QPoint(40, 30);
        // This move carries the held left button in its buttons and the global target, 40 and 30
        // pixels past the press point.
        QMouseEvent move(QEvent::MouseMove, w.mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&w, &move);
        // The window moves by the same offset: (100, 100) + (40, 30).
        QCOMPARE(w.pos(), QPoint(140, 130));
        QVERIFY(app().flags.WindowDragging);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, w.mapFromGlobal(to));
        QVERIFY(!app().flags.WindowDragging);
    }

    void trayThatAppearedLaterTakesTheWindow()
    {
        MainFixture f(false);
        MainWindow &w = f.loaded();
        w.show();
        w.btn_mini_Click();
        // Without a tray, minimising leaves the window visible.
        QVERIFY(w.isVisible());  // no tray: the task bar keeps it
        f.tray->m_available = true;
        w.showNormal();
        // Once the tray is available, the next minimise hides the window and shows the icon.
        w.btn_mini_Click();
        QVERIFY(!w.isVisible());
        QVERIFY(f.tray->isShown());
        w.Tray1_RestoreClick();
        QVERIFY(w.isVisible());
        QVERIFY(!(w.windowState() & Qt::WindowMinimized));
    }

    void trayGoneWhileHiddenGivesTheWindowBack()
    {
        MainFixture f(true);
        MainWindow &w = f.loaded();
        w.show();
        w.btn_mini_Click();
        QVERIFY(!w.isVisible());
        f.tray->m_available = false;
        // When the tray disappears while the window is hidden, the window comes back on its own
        // within 10 seconds, still minimised.
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 10000);
        QVERIFY(w.windowState() & Qt::WindowMinimized);
    }

    void removedIconTakesNoWindow()
    {
        MainFixture f(true);
        MainWindow &w = f.loaded();
        w.show();
        f.tray->removeIcon();
        TrayIcon &plain = *f.tray;
        // The real icon, removed by the exit, never comes back for a minimise.
        QVERIFY(!plain.TrayIcon::readyForWindow());
    }
};

QTEST_MAIN(TestMainWindowDesktop)
#include "tst_mainwindowdesktop.moc"
