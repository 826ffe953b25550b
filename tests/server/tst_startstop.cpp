/*
 * Tests the start and stop button handlers of ServerControl by calling them directly, with no
 * engine attached. Before each test, init resets the global AppState and SettingsStore and marks
 * the main window as activated. Each test then sets shared app() flags and scripted prompt
 * answers, calls a handler, and checks three things: the flags afterwards, the questions recorded
 * by the prompt stub, and the signals caught by QSignalSpy. setParts swaps in ServerControlParts
 * hooks for the hidden browser stop and for speech, so their calls can be counted or recorded.
 */
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/SettingsStore.h"
#include "engine/ServerControl.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The buttons' logic of the server start and stop on a control without engine parts: flags,
// pictures, questions, the wizard's finish and the wait for a frame in progress.
class TestStartStop : public QObject {
    Q_OBJECT

    static QStringList logMessages()
    {
        // Reads the shared event log, which init clears before every test, so a check sees only
        // the lines written during the current test.
        return app().log().messages();
    }

private slots:
    // Runs before every row of every test, so flags and settings left by one row cannot leak into
    // the next.
    void init()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
        // StopWebcam does nothing until the main window has been activated, as
        // stopBeforeTheFirstActivationDoesNothing shows, so most tests need this flag set.
        app().flags.MainActivated = true;
    }

    void noScriptQuestionTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << QStringLiteral("English")
                                 << QStringLiteral("The Cam-Server was started.\r\n"
                                                   "To publish your webcam to the www,\r\n"
                                                   "You should activate one of the Scripts\r\n"
                                                   "to test this function and your Webcamstream.\r\n"
                                                   "Do you want adjust now one of the scripts  \r\n"
                                                   "and test your webcam in the internet ? \r\n");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch")
                                 << QStringLiteral("Der Cam-Server wurde gestartet.\r\n"
                                                   "Damit Ihr Webcam-Stream im Web zu sehen ist,\r\n"
                                                   "sollten Sie eines der beiden Scripte aktivieren\r\n"
                                                   "und die Funktion zu testen.\r\n"
                                                   "Moechten Sie jetzt eines der Scripte unter Options konfigurieren \r\n"
                                                   "und die Webcam im Web testen ? \r\n");
        // The expected text is whatever noScriptQuestion returns for English, so this row checks
        // that an unknown language falls back to the English question, not to a fixed string.
        QTest::newRow("other language") << QStringLiteral("Francais")
                                        << ServerControl::noScriptQuestion(QStringLiteral("English"));
    }

    void noScriptQuestionTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(ServerControl::noScriptQuestion(language), expected);
    }

    // With no script checkbox ticked, the question is always asked, and only a Yes answer emits
    // configureScriptsRequested. With any one of the three checkboxes ticked, no question comes,
    // even though the stub is primed to answer Yes.
    void playAsksWhenNoScriptIsTicked_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("configure");
        QTest::newRow("none, yes") << QString() << int(PromptAnswer::Yes) << true << true;
        QTest::newRow("none, no") << QString() << int(PromptAnswer::No) << true << false;
        QTest::newRow("none, cancel") << QString() << int(PromptAnswer::Cancel) << true << false;
        QTest::newRow("listing") << QStringLiteral("high_scriptactiv_chk") << int(PromptAnswer::Yes) << false << false;
        QTest::newRow("standard") << QStringLiteral("standard_scriptactiv_chk") << int(PromptAnswer::Yes) << false << false;
        QTest::newRow("fast") << QStringLiteral("fast_scriptactiv_chk") << int(PromptAnswer::Yes) << false << false;
    }

    void playAsksWhenNoScriptIsTicked()
    {
        QFETCH(QString, ticked);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, configure);
        // An empty name leaves every checkbox at its reset value, which gives the "none ticked"
        // rows.
        if (!ticked.isEmpty())
            settings().model().c(ticked).setValue(1);
        app().LanguageName = QStringLiteral("English");
        // The prompt stub replies with this queued answer and records each question in asked, so
        // the size of asked shows whether the question was put.
        app().scriptedPrompts().answers = {PromptAnswer(answer)};
        // Written before the start so the later check can prove that starting clears the log,
        // together with the single logCleared signal.
        app().log().logStatus(QStringLiteral("old line"), nullptr);
        ServerControl control;
        QSignalSpy configureSpy(&control, &ServerControl::configureScriptsRequested);
        QSignalSpy traySpy(&control, &ServerControl::trayStateChanged);
        QSignalSpy clearedSpy(&control, &ServerControl::logCleared);

        // A mask of 0 counts as a click inside the button; the playIsIgnored rows use 255 for a
        // click outside it.
        control.btn_play_Click(0);
        QVERIFY(app().flags.ServerRunning);
        QVERIFY(app().flags.ServerStarted);
        QVERIFY(control.playLatched());
        QCOMPARE(app().scriptedPrompts().asked.size(), asked ? 1 : 0);
        QCOMPARE(configureSpy.count(), configure ? 1 : 0);
        QCOMPARE(traySpy.count(), 1);
        // The tray state carries 1 on start; the stop test shows it carrying 0 on stop.
        QCOMPARE(traySpy.first().first().toInt(), 1);
        QCOMPARE(clearedSpy.count(), 1);
        QVERIFY(!logMessages().contains(QStringLiteral("old line")));
        QVERIFY(logMessages().contains(QStringLiteral("Webcam started")));
    }

    // A start happens only for a click inside the button, or for a click outside it while a wizard
    // start request is pending. An already running server or a start or stop in progress blocks it
    // even for a click inside.
    void playIsIgnored_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("switching");
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<bool>("starts");
        QTest::newRow("inside") << false << false << quint32(0) << false << true;
        QTest::newRow("outside the round button") << false << false << quint32(255) << false << false;
        QTest::newRow("outside, wizard asks") << false << false << quint32(255) << true << true;
        QTest::newRow("already running") << true << false << quint32(0) << false << false;
        QTest::newRow("start or stop in progress") << false << true << quint32(0) << false << false;
    }

    void playIsIgnored()
    {
        QFETCH(bool, running);
        QFETCH(bool, switching);
        QFETCH(quint32, mask);
        QFETCH(bool, wizard);
        QFETCH(bool, starts);
        app().flags.ServerRunning = running;
        app().flags.ServerSwitching = switching;
        app().flags.WizardStartRequest = wizard;
        ServerControl control;
        control.btn_play_Click(mask);
        // listenerIndex reads 1 after a start and stays 0 when the click is ignored, so it shows
        // whether the listener was started.
        QCOMPARE(control.listenerIndex(), starts ? 1 : 0);
        QCOMPARE(app().flags.ServerStarted, starts);
    }

    void stopClearsTheFlagsAndSignalsThePictures()
    {
        ServerControl control;
        control.btn_play_Click(0);
        // Set by hand so the test can show that a stop also clears StopRequested.
        app().flags.StopRequested = true;
        int abandoned = 0;
        // The hook is installed after the play click, so the counter sees only the hidden browser
        // stops made by the stop button.
        ServerControlParts parts;
        parts.stopHiddenBrowser = [&abandoned] { ++abandoned; };
        control.setParts(parts);
        QSignalSpy play(&control, &ServerControl::playPictureChanged);
        QSignalSpy stop(&control, &ServerControl::stopPictureChanged);
        QSignalSpy tray(&control, &ServerControl::trayStateChanged);

        control.btn_stop_Click(255);  // outside the button: ignored
        QVERIFY(app().flags.ServerRunning);
        control.btn_stop_Click(0);
        QVERIFY(!app().flags.ServerRunning);
        QVERIFY(!app().flags.ServerStarted);
        QVERIFY(!app().flags.ServerSwitching);
        QVERIFY(!app().flags.StopRequested);
        QVERIFY(!control.playLatched());
        QCOMPARE(abandoned, 1);
        QCOMPARE(play.count(), 1);
        QCOMPARE(play.first().first().toString(), QStringLiteral("button_play.jpg"));
        QCOMPARE(stop.count(), 1);
        QCOMPARE(stop.first().first().toString(), QStringLiteral("button_stop.jpg"));
        QCOMPARE(tray.count(), 1);
        QCOMPARE(tray.first().first().toInt(), 0);

        // A second stop on a stopped server must not call the hidden browser hook again, so the
        // count stays at 1.
        control.btn_stop_Click(0);  // stopped: ignored
        QCOMPARE(abandoned, 1);
    }

    // Before the first activation, StopWebcam returns false and leaves the running flag and the
    // empty log untouched.
    void stopBeforeTheFirstActivationDoesNothing()
    {
        app().flags.MainActivated = false;
        app().flags.ServerRunning = true;
        ServerControl control;
        QVERIFY(!control.StopWebcam());
        QVERIFY(app().flags.ServerRunning);
        QVERIFY(logMessages().isEmpty());
    }

    // FrameBusy stands for a frame being written. A timer clears it after 30 ms, and the
    // rowsInserted hook records its value at the moment "Offline." is logged. The timer can only
    // fire while StopWebcam waits, so this passes only if the wait runs the event loop and
    // "Offline." comes after the frame finishes.
    void stopWaitsForTheFrameInProgress()
    {
        ServerControl control;
        control.btn_play_Click(0);
        app().flags.FrameBusy = true;
        bool busyWhenOffline = true;
        QObject::connect(&app().log(), &QAbstractItemModel::rowsInserted, &control, [&busyWhenOffline] {
            if (app().log().rows().last().message == QStringLiteral("Offline."))
                busyWhenOffline = app().flags.FrameBusy;
        });
        QTimer::singleShot(30, &control, [] { app().flags.FrameBusy = false; });
        QVERIFY(control.StopWebcam());
        QVERIFY(!busyWhenOffline);
    }

    // The frame never finishes, so the wait must end some other way. One row ends on the 50 ms
    // timeout. The other row sets StopRequested with a 60000 ms wait, so passing within the test's
    // time shows that StopRequested cuts the wait short.
    void frameWaitEnds_data()
    {
        QTest::addColumn<bool>("stopRequested");
        QTest::newRow("after its time") << false;
        QTest::newRow("at once when the program ends") << true;
    }

    void frameWaitEnds()
    {
        QFETCH(bool, stopRequested);
        ServerControl control;
        control.setFrameWaitMs(stopRequested ? 60000 : 50);
        control.btn_play_Click(0);
        app().flags.FrameBusy = true;  // a frame that never finishes
        app().flags.StopRequested = stopRequested;
        // Whichever way the wait ends, the stop completes, and "Offline." is the last log line.
        QVERIFY(control.StopWebcam());
        QVERIFY(!app().flags.ServerRunning);
        QCOMPARE(logMessages().last(), QStringLiteral("Offline."));
    }

    // A stopped server opens the wizard without asking anything. A running server gets only the
    // "press stop" message and no second showWizardRequested.
    void wizardButton()
    {
        ServerControl control;
        QSignalSpy wizard(&control, &ServerControl::showWizardRequested);
        control.Command1_Click();
        QCOMPARE(wizard.count(), 1);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());

        app().flags.ServerRunning = true;
        control.Command1_Click();
        QCOMPARE(wizard.count(), 1);
        QCOMPARE(app().scriptedPrompts().asked, QStringList{QStringLiteral("Cam is sending, please press stop !")});
    }

    void wizardFinish_data()
    {
        QTest::addColumn<bool>("requested");
        QTest::newRow("start asked") << true;
        QTest::newRow("no start asked") << false;
    }

    // Leaving the wizard with a start request starts the server as the play button would: it is
    // latched, the start is spoken and the pressed picture is shown. The request flag is cleared
    // in both rows.
    void wizardFinish()
    {
        QFETCH(bool, requested);
        app().flags.WizardStartRequest = requested;
        ServerControl control;
        QStringList spoken;
        ServerControlParts parts;
        parts.speak = [&spoken](const QString &text) { spoken << text; };
        control.setParts(parts);
        QSignalSpy play(&control, &ServerControl::playPictureChanged);
        control.wizardexit();
        QCOMPARE(app().flags.ServerRunning, requested);
        QVERIFY(!app().flags.WizardStartRequest);
        QCOMPARE(control.playLatched(), requested);
        QCOMPARE(spoken, requested ? QStringList{QStringLiteral("Start Webcam Server")} : QStringList());
        QCOMPARE(play.count(), requested ? 1 : 0);
        if (requested)
            QCOMPARE(play.first().first().toString(), QStringLiteral("button_play_gedr.jpg"));
    }

    // Mouse-downs outside both buttons (mask 255) change nothing and speak nothing. Inside presses
    // speak and show the pressed pictures. Only the stop button has a mouse-up here, which
    // restores its normal picture, while play stays latched.
    void buttonPresses()
    {
        ServerControl control;
        QStringList spoken;
        ServerControlParts parts;
        parts.speak = [&spoken](const QString &text) { spoken << text; };
        control.setParts(parts);
        QSignalSpy play(&control, &ServerControl::playPictureChanged);
        QSignalSpy stop(&control, &ServerControl::stopPictureChanged);

        control.btn_play_MouseDown(255);
        control.btn_stop_MouseDown(255);
        QVERIFY(spoken.isEmpty());
        QVERIFY(!control.playLatched());
        QVERIFY(!control.stopPressed());

        control.btn_play_MouseDown(0);
        QVERIFY(control.playLatched());
        QCOMPARE(play.last().first().toString(), QStringLiteral("button_play_gedr.jpg"));
        control.btn_stop_MouseDown(0);
        QVERIFY(control.stopPressed());
        QCOMPARE(stop.last().first().toString(), QStringLiteral("button_stop_gedr.jpg"));
        QCOMPARE(spoken, (QStringList{QStringLiteral("Start Webcam Server"), QStringLiteral("Stopping Webcam Server")}));
        control.btn_stop_MouseUp();
        QVERIFY(!control.stopPressed());
        QCOMPARE(stop.last().first().toString(), QStringLiteral("button_stop.jpg"));
    }

    // While a button is held, a mouse move does nothing. Inside, with no button held, it runs the
    // pixel test once and changes no picture. Outside, it emits the normal picture once.
    void hover_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("pixelTests");
        QTest::addColumn<int>("pictures");
        QTest::newRow("held down") << true << true << int(ServerControl::HoverStep::None) << 0 << 0;
        QTest::newRow("held down, outside") << true << false << int(ServerControl::HoverStep::None) << 0 << 0;
        QTest::newRow("inside") << false << true << int(ServerControl::HoverStep::TestPixel) << 1 << 0;
        QTest::newRow("outside") << false << false << int(ServerControl::HoverStep::ShowNormal) << 0 << 1;
    }

    void hover()
    {
        QFETCH(bool, held);
        QFETCH(bool, inside);
        QFETCH(int, step);
        QFETCH(int, pixelTests);
        QFETCH(int, pictures);
        // Both buttons run through the same row, so they must behave alike.
        for (bool playButton : {true, false}) {
            ServerControl control;
            if (held)
                playButton ? control.setPlayLatched(true) : control.btn_stop_MouseDown(0);
            QSignalSpy play(&control, &ServerControl::playPictureChanged);
            QSignalSpy stop(&control, &ServerControl::stopPictureChanged);
            int tests = 0;
            bool busyDuringTest = false;
            // The pixel callback counts calls and records UiBusy, which must be set only while the
            // pixel test runs and cleared afterwards.
            const auto pixel = [&] {
                ++tests;
                busyDuringTest = app().flags.UiBusy;
            };
            const ServerControl::HoverStep got =
                playButton ? control.btn_play_MouseMove(inside, pixel) : control.btn_stop_MouseMove(inside, pixel);
            QCOMPARE(int(got), step);
            QCOMPARE(tests, pixelTests);
            QCOMPARE(busyDuringTest, pixelTests > 0);
            QVERIFY(!app().flags.UiBusy);
            QCOMPARE(int((playButton ? play : stop).count()), pictures);
        }
    }

    // For a 40 by 30 button, a point counts as inside when x is in 0..40 and y is in 0..30, both
    // ends included. So (40, 30) is inside, while (41, 0) and (10, 31) are outside.
    void insideButton_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("inside");
        QTest::newRow("corner") << 0 << 0 << true;
        QTest::newRow("far edges count") << 40 << 30 << true;
        QTest::newRow("left of it") << -1 << 10 << false;
        QTest::newRow("below it") << 10 << 31 << false;
        QTest::newRow("right of it") << 41 << 0 << false;
    }

    void insideButton()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, inside);
        QCOMPARE(ServerControl::insideButton(x, y, 40, 30), inside);
    }
};

QTEST_GUILESS_MAIN(TestStartStop)
#include "tst_startstop.moc"
