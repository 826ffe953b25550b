// The main window's life cycle: the load and its trap, the first activation with the first-run
// defaults and the automatic start, F1, the tray and the exit.
#include "helpers/MainTestKit.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/TextHolder.h"
#include "mainwindow/FirstRunDefaults.h"
#include "mainwindow/RotaryKnob.h"
#include "mainwindow/SkinButton.h"

#include <QLabel>
#include <QTest>

#include <sys/stat.h>

namespace {
// Keeps, in call order, each call that starts with any of the names; a call matching two names is
// kept twice.
QStringList only(const QStringList &calls, const QStringList &names)
{
    QStringList out;
    for (const QString &c : calls)
        for (const QString &n : names)
            if (c.startsWith(n))
                out << c;
    return out;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The first ten step names are fixed. Positions 10 to 31 are the Disable steps, from getip2(0)
    // to asFlatFrame2(2). Everything from LoadSettings on is checked in full.
    void loadRunsItsStepsInOrder()
    {
        MainFixture f;
        MainWindow &w = f.make();
        QStringList names;
        for (const LoadStep &s : w.loadSteps())
            names << s.name;
        const QStringList expected{QStringLiteral("FillFontLists"), QStringLiteral("Randomize"),
                                   QStringLiteral("InitImages"), QStringLiteral("Width"), QStringLiteral("Height"),
                                   QStringLiteral("LoadSkinPictures"), QStringLiteral("KnobAngles"),
                                   QStringLiteral("ListDialupEntries"), QStringLiteral("DnsCheck"),
                                   QStringLiteral("InitSpeech")};
        QCOMPARE(names.mid(0, expected.size()), expected);
        QCOMPARE(names.at(10), QStringLiteral("Disable getip2(0)"));
        QCOMPARE(names.at(31), QStringLiteral("Disable asFlatFrame2(2)"));
        QCOMPARE(names.mid(32), (QStringList{QStringLiteral("LoadSettings"), QStringLiteral("JpegKnob"),
                                             QStringLiteral("UserKnob"), QStringLiteral("PlaceKnob JpegKnob"),
                                             QStringLiteral("lblJPG"), QStringLiteral("PlaceKnob UserKnob"),
                                             QStringLiteral("lblUser"), QStringLiteral("MotionPrevLevel"),
                                             QStringLiteral("LayoutStatusMeters"), QStringLiteral("PicBuffer"),
                                             QStringLiteral("Viewers"), QStringLiteral("FillOverlayList")}));
        // f.calls holds only steps that reach a recording hook, so steps such as Randomize or
        // Width never appear; the PicBuffer step's hook records its argument, 5.
        QVERIFY(w.Form_Load());
        QCOMPARE(f.calls, (QStringList{QStringLiteral("FillFontLists"), QStringLiteral("InitImages"),
                                       QStringLiteral("ListDialupEntries"), QStringLiteral("DnsCheck"),
                                       QStringLiteral("LoadSettings"), QStringLiteral("allocatePicBuffer 5"),
                                       QStringLiteral("emptyViewers"), QStringLiteral("FillOverlayList")}));
        // After the load the window measures 655 by 468, and no prompt was asked.
        QCOMPARE(w.size(), QSize(655, 468));
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void failingStepAsksAndRetryGoesOn()
    {
        MainFixture f;
        MainHooks h = f.recordingHooks();
        int dnsRuns = 0;
        // A non-empty returned string marks the step as failed, and that string becomes the prompt
        // text after "error: ".
        h.DnsCheck = [&] {
            ++dnsRuns;
            return QStringLiteral("no network");
        };
        app().scriptedPrompts().answers << PromptAnswer::Retry;
        QVERIFY(f.make(h).Form_Load());
        // Retry does not rerun the failed step, since DnsCheck ran once; the load still goes on to
        // its last step.
        QCOMPARE(dnsRuns, 1);
        QCOMPARE(app().scriptedPrompts().asked, QStringList{QStringLiteral("error: no network")});
        QVERIFY(f.calls.contains(QStringLiteral("FillOverlayList")));
    }

    // Cancel after a failing InitImages ends the load: Form_Load returns false, and only
    // FillFontLists, the step before it, was recorded.
    void cancelEndsTheLoad()
    {
        MainFixture f;
        MainHooks h = f.recordingHooks();
        h.InitImages = [] { return QStringLiteral("out of memory"); };
        app().scriptedPrompts().answers << PromptAnswer::Cancel;
        QVERIFY(!f.make(h).Form_Load());
        QCOMPARE(f.calls, QStringList{QStringLiteral("FillFontLists")});
    }

    void knobsComeFromTheStoredAngles_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("jpegLabel");
        QTest::addColumn<QString>("userLabel");
        // With no file, the default angles 234 and 177 give 50 % and 20.
        QTest::newRow("no file: defaults") << QByteArray() << QStringLiteral("50 %") << QStringLiteral("20");
        // 270 is the middle of the travel, giving 60 %, and 60 is the high end, giving 100
        // viewers.
        QTest::newRow("stored") << QByteArray("[Options]\r\nJPG_Qualitaet=270\r\nUser_Max=60\r\n")
                                << QStringLiteral("60 %") << QStringLiteral("100");
        // 99999 does not fit 16 bits, so the jpeg angle stays at the low end, 120, giving 20 %;
        // User_Max is absent and keeps its default.
        QTest::newRow("beyond 16 bits keeps 120") << QByteArray("[Options]\r\nJPG_Qualitaet=99999\r\n")
                                                  << QStringLiteral("20 %") << QStringLiteral("20");
        // 400 wraps to 40 and -5 to 355, both on the travel: 280/300 gives 95 % and 235/300 gives
        // 79.
        QTest::newRow("outside the travel, still in range")
            << QByteArray("[Options]\r\nJPG_Qualitaet=400\r\nUser_Max=-5\r\n") << QStringLiteral("95 %")
            << QStringLiteral("79");
    }
    void knobsComeFromTheStoredAngles()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, jpegLabel);
        QFETCH(QString, userLabel);
        MainFixture f;
        if (!ini.isEmpty())
            f.writeIni(ini);
        MainHooks h = f.recordingHooks();
        // With this hook cleared, the window reads the two angles from the settings file itself.
        h.LoadSettings = nullptr;  // the window's own reading of the two angles
        MainWindow &w = f.loaded(h);
        QCOMPARE(w.label(QStringLiteral("lblJPG"))->text(), jpegLabel);
        QCOMPARE(w.label(QStringLiteral("lblUser"))->text(), userLabel);
        QCOMPARE(QString::number(app().JpegQuality) + QStringLiteral(" %"), jpegLabel);
    }

    void turningWritesTheAngleAndReleaseSpeaks()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        RotaryKnob *knob = w.knob(QStringLiteral("dreherjpg"));
        // Straight up from the centre (650, 652 twips), a little to the right.
        knob->pointerMoved(Qt::LeftButton, QPointF(651 / 15.0, 300 / 15.0));
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("JPG_Qualitaet")),
                 QStringLiteral("270"));
        QCOMPARE(app().JpegQuality, 60);
        // The write leaves the status line to the user.
        QVERIFY(!app().lblmenue.text().contains(QStringLiteral("JPG_Qualitaet")));
        // Right button: the hover changes, the knob does not turn.
        knob->pointerMoved(Qt::RightButton, QPointF(90, 43));
        // Moving with the right button keeps angle 270 and reports no hover on the point.
        QCOMPARE(knob->state().Angle, 270);
        QVERIFY(knob->pointHovered() == false);
        emit knob->released();
        QCOMPARE(f.voice->spoken.last(), QStringLiteral("J peg at 60 %"));
        RotaryKnob *viewers = w.knob(QStringLiteral("dreheruser"));
        // (30, 30) pixels is (450, 450) twips; whatever angle that gives is what must reach
        // User_Max.
        viewers->pointerMoved(Qt::LeftButton, QPointF(30, 30));
        emit viewers->released();
        QCOMPARE(f.voice->spoken.last(), QStringLiteral("max. User: ") + QString::number(app().UserLimit));
        QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("User_Max")),
                 QString::number(viewers->state().Angle));
    }

    // A knob writes its angle only when it changed; a write that fails (a settings file the
    // user made read-only) is told once per turn in the status line, as a failed save is, and
    // the file and its mode stay.
    void knobSaves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fails");
        QTest::newRow("writable") << 0600 << false;
        QTest::newRow("read-only, 0444") << 0444 << true;
        QTest::newRow("read-only, 0400") << 0400 << true;
    }
    void knobSaves()
    {
        QFETCH(int, mode);
        QFETCH(bool, fails);
        MainFixture f;
        const QByteArray original = "[Options]\r\nJPG_Qualitaet=234\r\n";
        f.writeIni(original);
        MainWindow &w = f.loaded();
        const QByteArray ini = QFile::encodeName(app().IniFile);
        // The mode is set after the load, so only the knob's own writes meet the read-only file.
        QCOMPARE(::chmod(ini.constData(), mode_t(mode)), 0);
        const QString failed = Messages::textIn("main", "Fehler26", "The settings file could not be written.");
        QVERIFY(!failed.isEmpty());
        int told = 0;
        QObject listening;
        // Counts every status-line change to exactly the failure text.
        connect(&app().lblmenue, &TextHolder::textChanged, &listening, [&](const QString &t) { told += t == failed; });
        RotaryKnob *knob = w.knob(QStringLiteral("dreherjpg"));
        // An inode that has not changed after a move is taken as proof that no write took place.
        const auto inode = [&] {
            struct stat st {};
            ::stat(ini.constData(), &st);
            return st.st_ino;
        };
        // Straight up (270), then to the left and back up: three changes, each point held.
        const QPointF up(651 / 15.0, 300 / 15.0), left(10, 43);
        // Starting from 234, the angle changes on the first up, the first left and the last up;
        // the repeated points leave it, and the file too.
        for (const QPointF &at : {up, up, up, left, left, up}) {
            const auto before = inode();
            const int angleBefore = knob->state().Angle;
            knob->pointerMoved(Qt::LeftButton, at);
            if (knob->state().Angle == angleBefore)
                QCOMPARE(inode(), before);  // nothing written
        }
        // Three failed writes in one turn are told only once.
        QCOMPARE(told, fails ? 1 : 0);
        emit knob->released();
        app().lblmenue.setText(QStringLiteral("OK"));  // the status line moved on meanwhile
        // After the release, a new turn through left and up tells the failure again, once for its
        // two changes.
        knob->pointerMoved(Qt::LeftButton, left);
        knob->pointerMoved(Qt::LeftButton, up);
        QCOMPARE(told, fails ? 2 : 0);  // the next turn tells again, once
        struct stat st {};
        QCOMPARE(::stat(ini.constData(), &st), 0);
        if (fails) {
            // On failure the permission bits and the file's bytes remain as they were set up.
            QCOMPARE(int(st.st_mode & 07777), mode);
            QFile file(app().IniFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), original);
        } else {
            QCOMPARE(IniFile::read(app().IniFile, QStringLiteral("Options"), QStringLiteral("JPG_Qualitaet")),
                     QString::number(knob->state().Angle));
        }
        ::chmod(ini.constData(), 0600);
    }

    void firstRunWritesDefaults()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        // With no settings file, the first activation counts as a first run and writes the
        // defaults.
        w.Form_Activate();
        QVERIFY(w.MainActivated());
        QCOMPARE(only(f.calls, {QStringLiteral("high_default"), QStringLiteral("enableEffect"),
                                QStringLiteral("SaveSettings")}),
                 (QStringList{QStringLiteral("high_default_btn_Click 0"), QStringLiteral("high_default_btn_Click 1"),
                              QStringLiteral("enableEffect 1"), QStringLiteral("SaveSettings 1")}));
        // The default user name is "12345" plus one digit from 0 to 8.
        const QString user = f.options.value(QStringLiteral("highend_txt(0)"));
        QCOMPARE(user.size(), 6);
        QVERIFY(user.startsWith(QStringLiteral("12345")));
        QVERIFY(user.at(5) >= u'0' && user.at(5) <= u'8');
        // The password has 8 characters, all taken from passwordAlphabet, and never contains the
        // user-name prefix.
        const QString password = f.options.value(QStringLiteral("highend_txt(1)"));
        QCOMPARE(password.size(), 8);
        QVERIFY(!password.contains(QStringLiteral("12345")));
        for (QChar c : password)
            QVERIFY(FirstRun::passwordAlphabet().contains(c));
        QCOMPARE(f.options.value(QStringLiteral("standard_txtbtn(0)")), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        QCOMPARE(f.options.value(QStringLiteral("standard_txtbtn(1)")), app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
        QCOMPARE(f.options.value(QStringLiteral("standard_txtbtn(2)")), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        // The two overlay lines are joined with CR LF.
        QCOMPARE(f.options.value(QStringLiteral("txtoverlay")), QStringLiteral("Corvala J9\r\n%DATE%, %TIME%"));
        // Start screen over: overlays allowed even without a working driver.
        QVERIFY(app().flags.OverlayAllowed);
        QVERIFY(!app().flags.UiBusy);
    }

    void filledBoxesKeepTheirValues()
    {
        MainFixture f;
        // A box that already holds a value keeps it through the first-run defaults.
        f.options.insert(QStringLiteral("highend_txt(1)"), QStringLiteral("mine"));
        MainWindow &w = f.loaded();
        w.Form_Activate();
        QCOMPARE(f.options.value(QStringLiteral("highend_txt(1)")), QStringLiteral("mine"));
    }

    void passwordsDiffer()
    {
        // Two calls give different passwords, so the default password is not fixed.
        QVERIFY(FirstRun::makeDefaultPassword() != FirstRun::makeDefaultPassword());
    }

    void existingFileSuppressesDefaults()
    {
        MainFixture f;
        // An empty file still counts as present: no defaults, no save, and no box is filled.
        f.writeIni(QByteArray());
        MainWindow &w = f.loaded();
        w.Form_Activate();
        QVERIFY(w.MainActivated());
        QVERIFY(only(f.calls, {QStringLiteral("SaveSettings"), QStringLiteral("high_default")}).isEmpty());
        QVERIFY(f.options.isEmpty());
    }

    void autostarter_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("started");
        const QByteArray on("[Options]\r\nAutostart=1\r\n");
        // Only exactly "/autostarter" together with Autostart=1 starts; letter case, a trailing
        // blank, extra words or the option off all prevent it.
        QTest::newRow("exact") << QStringLiteral("/autostarter") << on << true;
        QTest::newRow("letter case") << QStringLiteral("/Autostarter") << on << false;
        QTest::newRow("trailing blank") << QStringLiteral("/autostarter ") << on << false;
        QTest::newRow("more arguments") << QStringLiteral("/autostarter x") << on << false;
        QTest::newRow("no argument") << QString() << on << false;
        QTest::newRow("option off") << QStringLiteral("/autostarter") << QByteArray("[Options]\r\nAutostart=0\r\n") << false;
    }
    void autostarter()
    {
        QFETCH(QString, commandLine);
        QFETCH(QByteArray, ini);
        QFETCH(bool, started);
        MainFixture f;
        f.writeIni(ini);
        app().CommandLine = commandLine;
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        // A start clicks play, marks AutostartDone, minimises the window and shows play's pressed
        // picture.
        QCOMPARE(f.calls.contains(QStringLiteral("btn_play_Click 0")), started);
        QCOMPARE(w.AutostartDone, started);
        QCOMPARE(bool(w.windowState() & Qt::WindowMinimized), started);
        if (started)
            QCOMPARE(w.button(QStringLiteral("btn_play"))->currentPicture(), QStringLiteral("button_play_gedr.jpg"));
        // A second activation repeats nothing.
        const int before = int(f.calls.size());
        // A second activation adds no calls.
        w.Form_Activate();
        QCOMPARE(f.calls.size(), before);
    }

    void autostartMinimisedToTheTray_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("tray") << true << true;
        QTest::newRow("no tray: stays reachable") << false << false;
    }
    void autostartMinimisedToTheTray()
    {
        QFETCH(bool, trayAvailable);
        QFETCH(bool, hidden);
        // The fixture argument says whether a tray is available. The window minimises in both
        // rows, but hides only when a tray exists.
        MainFixture f(trayAvailable);
        f.writeIni("[Options]\r\nAutostart=1\r\nMinistart=1\r\n");
        app().CommandLine = QStringLiteral("/autostarter");
        MainWindow &w = f.loaded();
        w.show();
        w.Form_Activate();
        QCOMPARE(!w.isVisible(), hidden);
        QVERIFY(w.windowState() & Qt::WindowMinimized);
        QVERIFY(f.voice->spoken.contains(QStringLiteral("Minimized")));
        QVERIFY(f.calls.contains(QStringLiteral("btn_play_Click 0")));
    }

    void restoreAsksTheGate()
    {
        MainFixture f;
        MainHooks h = f.recordingHooks();
        bool admit = false;
        h.CheckRestorePassword = [&] { return admit; };
        MainWindow &w = f.loaded(h);
        w.show();
        // Minimising hides the window; restoring through the tray shows it only once
        // CheckRestorePassword admits.
        w.btn_mini_Click();
        QVERIFY(!w.isVisible());
        w.Tray1_RestoreClick();
        QVERIFY(!w.isVisible());
        admit = true;
        w.Tray1_RestoreClick();
        QVERIFY(w.isVisible());
        QVERIFY(!(w.windowState() & Qt::WindowMinimized));
        QCOMPARE(f.voice->spoken.last(), QStringLiteral("Maximized"));
    }

    void f1OpensTheHelpPage()
    {
        MainFixture f;
        MainWindow &w = f.loaded();
        // Key code 113 leads to no OpenOptionsWithPassword.
        w.Form_KeyDown(113);
        QVERIFY(f.calls.indexOf(QStringLiteral("OpenOptionsWithPassword")) < 0);
        // 112 opens the options through the password gate and then page 4, and the camera button
        // shows its dark picture.
        w.Form_KeyDown(112);
        QCOMPARE(only(f.calls, {QStringLiteral("OpenOptions"), QStringLiteral("pic_menue")}),
                 (QStringList{QStringLiteral("OpenOptionsWithPassword"), QStringLiteral("pic_menue_Click 4")}));
        QCOMPARE(w.button(QStringLiteral("camera"))->currentPicture(), QStringLiteral("Camera_dunkel.jpg"));
    }

    void exitRunsInOrder()
    {
        MainFixture f;
        MainHooks h = f.recordingHooks();
        bool stopFirst = false;
        // Records whether the stop was already requested when the preview is switched off.
        h.setCapturePreview = [&](bool on) {
            stopFirst = app().flags.StopRequested;
            f.calls << QStringLiteral("preview %1").arg(on);
        };
        // The stop's off-line upload must finish before the program ends.
        h.finishUploads = [&] { f.calls << QStringLiteral("finishUploads"); };
        MainWindow &w = f.loaded(h);
        f.calls.clear();
        w.btn_exit_Click();
        QVERIFY(stopFirst);
        // The tray icon goes first and endProgram last; finishUploads comes after StopWebcam.
        QCOMPARE(f.calls, (QStringList{QStringLiteral("tray removed"), QStringLiteral("preview 0"),
                                       QStringLiteral("StopWebcam"), QStringLiteral("finishUploads"),
                                       QStringLiteral("endProgram")}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
