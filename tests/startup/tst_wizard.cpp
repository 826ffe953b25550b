// The set-up wizard: captions, colour boxes, the step sequence, the network detection, the
// finish on the options model, and a real finish that saves and starts the server.
#include "server/helpers/EngineRig.h"

#include "common/Ini.h"
#include "common/OptionsModel.h"
#include "controls/my_button.h"
#include "startup/WizardFlow.h"
#include "startup/WizardWiring.h"
#include "startup/frmWizard_D.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// A program folder of its own and hooks that record what the wizard asked of the engine.
struct WizardRig {
    // Becomes the program folder in the constructor, so each rig starts with an empty folder of
    // its own.
    QTemporaryDir dir;
    QHash<QString, QString> texts;  // "section/key"
    // Returned by driverEntries; current is what currentDriver reports, and selected records every
    // selectDriver call in order.
    QStringList drivers{QStringLiteral("Camera A"), QStringLiteral("Camera B")};
    int current = 0;
    QList<int> selected;
    // Count the driver and capture test pictures the wizard asked for.
    int driverPictures = 0;
    int capturePictures = 0;
    // Returned by localAddresses, which also writes chosenAddress to its out-parameter as the
    // preselected index.
    QStringList addresses{QStringLiteral("192.0.2.10"), QStringLiteral("198.51.100.7")};
    int chosenAddress = 0;
    // What the Internet address look-up answers.
    QString internet = QStringLiteral("203.0.113.5");
    // Count the saveSettings and wizardexit calls.
    int saves = 0;
    int exits = 0;

    // The ini cache, app state and settings store are all reset before the path is set, so nothing
    // from an earlier test's folder is left.
    WizardRig()
    {
        IniFile::clearCache();
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(dir.path());
    }

    // Every hook captures this, so the rig has to outlive any flow or window built from these
    // hooks.
    WizardHooks hooks()
    {
        WizardHooks h;
        h.languageText = [this](const QString &s, const QString &k) { return texts.value(s + u'/' + k); };
        h.driverEntries = [this] { return drivers; };
        h.currentDriver = [this] { return current; };
        h.selectDriver = [this](int i) { selected << i; };
        // The driver picture is red and the capture picture blue, both 8 x 6 and non-null, so each
        // can be told apart and counted.
        h.driverTestPicture = [this] {
            ++driverPictures;
            QImage i(8, 6, QImage::Format_RGB32);
            i.fill(Qt::red);
            return i;
        };
        h.captureTestPicture = [this] {
            ++capturePictures;
            QImage i(8, 6, QImage::Format_RGB32);
            i.fill(Qt::blue);
            return i;
        };
        h.isOnline = [] { return true; };
        h.localAddresses = [this](int &sel) {
            sel = chosenAddress;
            return addresses;
        };
        h.internetAddress = [this] { return internet; };
        h.saveSettings = [this] { ++saves; };
        h.wizardexit = [this] { ++exits; };
        return h;
    }
};

// Presses Next until the flow reaches step; the loop has no other exit, so the caller must make
// sure Next can advance, which for instance it cannot while ServerRunning is set.
void stepTo(WizardFlow &flow, int step)
{
    while (flow.step() < step)
        flow.Command2_Click();
}

} // namespace

class TestWizard : public QObject {
    Q_OBJECT

private slots:
    // The recorded prompts are cleared after each function so that the next one's comparison of
    // asked texts starts empty.
    void cleanup() { app().scriptedPrompts().asked.clear(); }

    void captions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("languageText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty key keeps the design text")
            << "Label7" << "" << "Drücken Sie bitte 'Weiter' um den richtigen Webcamtreiber zu wählen.";
        QTest::newRow("set key renames the page") << "Frame1" << "Driver step" << "Driver step";
        // A design text made of several pieces is returned as one string, with the spacing between
        // the pieces kept.
        QTest::newRow("missing key, joined design text")
            << "Label14" << ""
            << "Warten Sie bitte, bis die Konfiguration abgeschlossen ist.   Schlaegt die Konfiguration fehl, sind Sie "
               "entweder nicht Online, oder haben eine Firewall aktiviert die die Konfiguration verhindert.";
        QTest::newRow("button") << "Command1" << "Cancel" << "Cancel";
    }

    void captions()
    {
        QFETCH(QString, key);
        QFETCH(QString, languageText);
        QFETCH(QString, shown);
        WizardRig rig;
        rig.texts.insert(QStringLiteral("wizard/") + key, languageText);
        WizardFlow flow(rig.hooks());
        flow.Form_Load();
        QCOMPARE(flow.caption(key), shown);
        // The design text of Label6 keeps its run of 158 spaces before "Zuerst" as it is.
        QVERIFY(WizardFlow::designText(QStringLiteral("Label6")).contains(QString(158, u' ') + QStringLiteral("Zuerst")));
    }

    // The program's own wiring: the captions come from the chosen language's file, also
    // those the settings load does not keep in memory.
    void captionsFromTheLanguageFile_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("frame2");
        QTest::addColumn<QString>("command1");
        QTest::newRow("English") << QByteArray("English") << "Step 1 / 5" << "Cancel";
        QTest::newRow("Deutsch") << QByteArray("Deutsch") << "Schritt 1 / 5" << "Abbrechen";
    }

    // Uses the real engine's language file: the two captions must follow whichever language the
    // settings file names.
    void captionsFromTheLanguageFile()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, frame2);
        QFETCH(QString, command1);
        EngineRig rig;
        rig.writeIni("Language=" + language + "\r\n");
        rig.build();
        QCOMPARE(app().LanguageName, QString::fromLatin1(language));
        WizardFlow flow(WizardWiring::hooks(*rig.engine));
        flow.Form_Load();
        QCOMPARE(flow.caption(QStringLiteral("Frame2")), frame2);
        QCOMPARE(flow.caption(QStringLiteral("Command1")), command1);
    }

    void colourBoxes()
    {
        WizardRig rig;
        // The stored isyuv2=1 makes Form_Load tick YUV2 and leave UYVY clear; entering step 2
        // starts the picture timer.
        WriteIni(app().IniFile, QStringLiteral("wizard"), QStringLiteral("isyuv2"), QStringLiteral("1"));
        WizardFlow flow(rig.hooks());
        flow.Form_Load();
        QVERIFY(flow.yuv2Ticked());
        QVERIFY(!flow.uyvyTicked());
        stepTo(flow, 2);
        QVERIFY(flow.timerOn());

        // UYVY unticks YUV2, whose handler writes its "0" and stops the pictures.
        flow.isuyvy_chk_Click(true);
        QVERIFY(flow.uyvyTicked());
        QVERIFY(!flow.yuv2Ticked());
        QCOMPARE(ReadIni(app().IniFile, "wizard", "isuyvy"), QStringLiteral("1"));
        QCOMPARE(ReadIni(app().IniFile, "wizard", "isyuv2"), QStringLiteral("0"));
        QVERIFY(app().flags.IsUyvy && !app().flags.IsYuv2);

        // A plain UYVY click leaves the refresh running; a YUV2 click stops it.
        flow.isuyvy_chk_Click(false);
        WizardFlow other(rig.hooks());
        other.Form_Load();
        stepTo(other, 2);
        other.isuyvy_chk_Click(true);
        QVERIFY(other.timerOn());
        // Ticking YUV2 stops the timer and writes the reverse pair, isyuv2=1 and isuyvy=0.
        other.yuv2_chk_Click(true);
        QVERIFY(!other.timerOn());
        QCOMPARE(ReadIni(app().IniFile, "wizard", "isyuv2"), QStringLiteral("1"));
        QCOMPARE(ReadIni(app().IniFile, "wizard", "isuyvy"), QStringLiteral("0"));
    }

    void stepsForward()
    {
        WizardRig rig;
        // With current 1, entering the driver step selects driver 1 exactly once.
        rig.current = 1;
        WizardFlow flow(rig.hooks());
        flow.Form_Load();
        QCOMPARE(flow.step(), 1);
        flow.Command2_Click();
        // Entering the driver step chooses the current driver and shows both pictures at once.
        QCOMPARE(flow.step(), 2);
        QCOMPARE(rig.selected, QList<int>{1});
        QCOMPARE(rig.driverPictures, 1);
        QCOMPARE(rig.capturePictures, 1);
        QVERIFY(!flow.driverPicture().isNull() && !flow.capturePicture().isNull());
        // A timer tick fetches one more driver picture.
        flow.Timer1_Timer(true);
        QCOMPARE(rig.driverPictures, 2);
        // Leaving the driver step stops the picture timer.
        flow.Command2_Click();
        QVERIFY(!flow.timerOn());
        // Entering step 4 runs the network detection, which fills online and the rig's addresses.
        flow.Command2_Click();
        QCOMPARE(flow.step(), 4);
        QVERIFY(flow.online());
        QCOMPARE(flow.addresses(), rig.addresses);
        flow.Command2_Click();
        QCOMPARE(flow.step(), 5);
        QCOMPARE(flow.nextCaption(), QStringLiteral("Finish"));
        // On the last step Next becomes Finish and the start-after-finish box is ticked by
        // default.
        QVERIFY(flow.startAfterFinish());
    }

    void nextRefusedWhileServing()
    {
        WizardRig rig;
        WizardFlow flow(rig.hooks());
        flow.Form_Load();
        stepTo(flow, 2);
        // While the camera is serving, Next stays on step 2, stops the timer and shows one prompt.
        app().flags.ServerRunning = true;
        flow.Command2_Click();
        QCOMPARE(flow.step(), 2);
        QVERIFY(!flow.timerOn());
        QCOMPARE(app().scriptedPrompts().asked, QStringList{QStringLiteral("Cam is sending, please press stop !")});
        // Cleared again so the shared flag is not left set for later functions.
        app().flags.ServerRunning = false;
    }

    void matchInternetIP_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("internet");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("router");
        QTest::addColumn<QString>("shown");
        const QStringList two{QStringLiteral("192.0.2.10"), QStringLiteral("203.0.113.5")};
        // The Internet address equals local address 1, so that one is selected and no router is
        // assumed.
        QTest::newRow("direct: own address") << two << 0 << "203.0.113.5" << 1 << false << "203.0.113.5";
        // An Internet address not among the local ones means a router; the selection falls back to
        // index 0 instead of the preselected 1.
        QTest::newRow("behind a router") << two << 1 << "198.51.100.1" << 0 << true << "198.51.100.1";
        QTest::newRow("no Internet address") << two << 1 << "" << 0 << false << "";
        // An answer that is not an address is treated like no answer: no router and an empty text.
        QTest::newRow("page answered no address") << two << 1 << "<html>" << 0 << false << "";
        // Without local addresses the selection is -1, but the router is still assumed from the
        // Internet address.
        QTest::newRow("no local address") << QStringList() << -1 << "198.51.100.1" << -1 << true << "198.51.100.1";
    }

    void matchInternetIP()
    {
        QFETCH(QStringList, addresses);
        QFETCH(int, chosen);
        QFETCH(QString, internet);
        QFETCH(int, selected);
        QFETCH(bool, router);
        QFETCH(QString, shown);
        WizardRig rig;
        rig.addresses = addresses;
        rig.chosenAddress = chosen;
        rig.internet = internet;
        WizardFlow flow(rig.hooks());
        // DetectNetwork is called without Form_Load; afterwards the wizard's buttons must be
        // enabled again.
        flow.DetectNetwork();
        QCOMPARE(flow.selectedAddress(), selected);
        QCOMPARE(flow.routerIp(), router);
        QCOMPARE(flow.internetText(), shown);
        QVERIFY(flow.commandsEnabled());
    }

    void finishOnTheModel_data()
    {
        QTest::addColumn<QString>("internet");
        QTest::addColumn<bool>("router");
        QTest::addColumn<int>("secondIp");
        QTest::addColumn<QString>("txtip");
        // Only a ticked router box with a text that is an address sets chksecondip to 1 and copies
        // the text into txtip; otherwise txtip keeps its 10.9.9.9.
        QTest::newRow("behind a router") << "198.51.100.1" << true << 1 << "198.51.100.1";
        QTest::newRow("router unticked by hand") << "198.51.100.1" << false << 0 << "10.9.9.9";
        QTest::newRow("edited into no address") << "my router" << true << 0 << "10.9.9.9";
        QTest::newRow("emptied") << "" << true << 0 << "10.9.9.9";
    }

    void finishOnTheModel()
    {
        QFETCH(QString, internet);
        QFETCH(bool, router);
        QFETCH(int, secondIp);
        QFETCH(QString, txtip);
        WizardRig rig;
        OptionsModel &model = settings().model();
        // Three address entries with the first ticked; the finish must leave only the address
        // selected in the wizard (index 1) ticked.
        OptionControl &ips = model.c(QStringLiteral("txtip1"));
        for (const char *a : {"192.0.2.10", "198.51.100.7", "IP 3"})
            ips.addItem(QString::fromLatin1(a));
        ips.setTicked(0, true);
        model.c(QStringLiteral("txtip")).setText(QStringLiteral("10.9.9.9"));
        OptionControl &drivers = model.c(QStringLiteral("cbDriver"));
        for (const QString &d : rig.drivers)
            drivers.addItem(d);
        drivers.setListIndex(0);

        WizardFlow flow(rig.hooks());
        flow.Form_Load();
        stepTo(flow, 2);
        flow.Combo1_Click(1);  // the wizard's driver, not the one the main window shows
        stepTo(flow, 4);
        flow.setSelectedAddress(1);
        flow.setInternetText(internet);
        flow.setRouterIp(router);
        stepTo(flow, 5);
        // At step 5 Next is Finish, which writes the model and saves once.
        flow.Command2_Click();

        QVERIFY(!ips.isTicked(0) && ips.isTicked(1) && !ips.isTicked(2));
        QCOMPARE(model.c(QStringLiteral("chksecondip")).intValue(), secondIp);
        QCOMPARE(model.c(QStringLiteral("txtip")).text(), txtip);
        // The finish switches the fast script on, with htdocs/J9webcam.html in the program folder
        // as its page.
        QCOMPARE(model.c(QStringLiteral("fast_scriptactiv_chk")).intValue(), 1);
        QCOMPARE(model.c(QStringLiteral("standard_txtbtn(2)")).text(), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        // The wizard's driver 1 replaces the model's index 0.
        QCOMPARE(drivers.listIndex(), 1);
        QCOMPARE(rig.saves, 1);
        // The start request is set because the start box is ticked by default on the last step.
        QVERIFY(app().flags.WizardStartRequest);
    }

    void cancelSavesNothing()
    {
        WizardRig rig;
        // The window is created on the heap and not deleted here: it deletes itself, which the
        // destroyed spy observes.
        auto *window = new frmWizard_D(rig.hooks());
        window->show();
        QSignalSpy destroyed(window, &QObject::destroyed);
        window->flow().Command2_Click();
        QVERIFY(window->page(2)->isVisible());
        QVERIFY(!window->page(1)->isVisible());
        QVERIFY(window->testPictureTimer()->isActive());
        // The click point (20, 10) lies inside the button, so it lands on it.
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, 5000);
        // Cancel saves nothing, calls wizardexit once and sets no start request.
        QCOMPARE(rig.saves, 0);
        QCOMPARE(rig.exits, 1);
        QVERIFY(!app().flags.WizardStartRequest);
    }

    // However the wizard ends, it is out of sight before the main window hears of it: the
    // server's start and its boxes come after.
    void hiddenBeforeItsEnd_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("finish") << "finish";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close button") << "close";
    }

    void hiddenBeforeItsEnd()
    {
        QFETCH(QString, way);
        WizardRig rig;
        WizardHooks h = rig.hooks();
        // A QPointer becomes null once the window deletes itself, so the wizardexit hook can test
        // it without touching a deleted object.
        QPointer<frmWizard_D> window;
        QList<bool> visibleAtExit;
        h.wizardexit = [&] { visibleAtExit << (window && window->isVisible()); };
        window = new frmWizard_D(h);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (way == u"finish") {
            stepTo(window->flow(), 5);
            QTest::mouseClick(window->nextButton(), Qt::LeftButton, {}, QPoint(20, 10));
        } else if (way == u"cancel") {
            QTest::mouseClick(window->cancelButton(), Qt::LeftButton, {}, QPoint(20, 10));
        } else {
            window->close();
        }
        // Waits until the window has deleted itself.
        QTRY_VERIFY(!window);
        // Exactly one wizardexit call, made while the window was already hidden, whichever way the
        // wizard ended.
        QCOMPARE(visibleAtExit, QList<bool>{false});
        QCOMPARE(app().flags.WizardStartRequest, way == u"finish");
    }

    // Without an address page the network step asks nobody: no box, no look-up, one line on
    // the page that says so, and no second address.
    void networkStepWithoutAddressPage_data()
    {
        QTest::addColumn<bool>("pageSetUp");
        QTest::newRow("address page set up") << true;
        QTest::newRow("no address page") << false;
    }

    void networkStepWithoutAddressPage()
    {
        QFETCH(bool, pageSetUp);
        WizardRig rig;
        rig.texts.insert(QStringLiteral("Program/WizardNoLookup"), QStringLiteral("Not looked up."));
        WizardHooks h = rig.hooks();
        int lookups = 0;
        h.internetAddress = [&] {
            ++lookups;
            return rig.internet;
        };
        // Whether an address page exists decides whether step 4 looks up the Internet address.
        h.internetLookupAvailable = [pageSetUp] { return pageSetUp; };
        frmWizard_D window(h);
        window.show();
        stepTo(window.flow(), 4);
        QCOMPARE(lookups, pageSetUp ? 1 : 0);
        QCOMPARE(app().scriptedPrompts().asked, QStringList());
        QCOMPARE(window.flow().internetText(), pageSetUp ? rig.internet : QString());
        // The router box is ticked only when the look-up ran and returned an address.
        QCOMPARE(window.routerBox()->isChecked(), pageSetUp);
        QCOMPARE(window.lookupNote()->isVisible(), !pageSetUp);
        QCOMPARE(window.lookupNote()->text(), pageSetUp ? QString() : QStringLiteral("Not looked up."));
        // The local addresses are listed in both cases.
        QCOMPARE(window.flow().addresses(), rig.addresses);
    }

    void windowFollowsTheFlow()
    {
        WizardRig rig;
        rig.texts.insert(QStringLiteral("wizard/Command2"), QStringLiteral("Next"));
        frmWizard_D window(rig.hooks());
        window.show();
        QCOMPARE(window.nextButton()->Caption(), QStringLiteral("Next"));
        QTest::mouseClick(window.nextButton(), Qt::LeftButton, {}, QPoint(20, 10));
        // Clicking the window's Next button moves the flow and shows page 2.
        QVERIFY(window.page(2)->isVisible());
        window.yuv2Box()->click();
        QVERIFY(window.flow().yuv2Ticked());
        window.uyvyBox()->click();
        // Clicking UYVY unticks the YUV2 box in the window and in the flow alike.
        QVERIFY(!window.yuv2Box()->isChecked());
        QVERIFY(!window.flow().yuv2Ticked());
        stepTo(window.flow(), 4);
        QCOMPARE(window.addressList()->count(), 2);
        // The router box starts ticked after detection, and clicking it clears routerIp in the
        // flow.
        QVERIFY(window.routerBox()->isChecked());
        window.routerBox()->click();
        QVERIFY(!window.flow().routerIp());
        stepTo(window.flow(), 5);
        QVERIFY(window.startBox()->isChecked());
        QCOMPARE(window.nextButton()->Caption(), QStringLiteral("Finish"));
    }

    // The real engine with the test pattern: the finish writes the settings file and the
    // wizard's end starts the server on 127.0.0.1.
    void finishStartsTheServer()
    {
        EngineRig rig;
        rig.writeIni();
        rig.build();
        {
            frmWizard_D *window = new frmWizard_D(WizardWiring::hooks(*rig.engine));
            window->show();
            WizardFlow &flow = window->flow();
            stepTo(flow, 2);
            // The capture picture from the test pattern arrives after a delay, so this waits up to
            // 10 s.
            QTRY_VERIFY_WITH_TIMEOUT(!flow.capturePicture().isNull(), 10000);
            QVERIFY(!flow.driverPicture().isNull());
            stepTo(flow, 5);
            // The rig offers only the loopback address.
            QCOMPARE(flow.addresses(), QStringList{QStringLiteral("127.0.0.1")});
            // The rig's settings set up no address page: nothing was looked up, nothing asked.
            QCOMPARE(app().scriptedPrompts().asked, QStringList());
            // Without an address page the lookup note carries a text.
            QVERIFY(!flow.lookupNote().isEmpty());
            QSignalSpy destroyed(window, &QObject::destroyed);
            flow.Command2_Click();
            // The finish makes the window delete itself; the block ends before the server is
            // checked.
            QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, 10000);
        }
        // The server starts only after the wizard's end, so the flag is polled.
        QTRY_VERIFY_WITH_TIMEOUT(app().flags.ServerRunning, 10000);
        QCOMPARE(ReadIni(app().IniFile, "Fast", "activ"), QStringLiteral("1"));
        QCOMPARE(ReadIni(app().IniFile, "Fast", "htmlfile"), app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
        // The finish writes 0 for both address switches.
        QCOMPARE(ReadIni(app().IniFile, "Options", "usefirstip"), QStringLiteral("0"));
        QCOMPARE(ReadIni(app().IniFile, "Options", "usesecondip"), QStringLiteral("0"));
        // The wizard's test bitmaps are not left in the program folder.
        QVERIFY(!QFile::exists(app().AppPath + QStringLiteral("/test1.bmp")));
        QVERIFY(!QFile::exists(app().AppPath + QStringLiteral("/test2.bmp")));

        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), rig.port);
        // A successful connection on rig.port shows the server is listening; the stop button then
        // shuts it down.
        QVERIFY(socket.waitForConnected(5000));
        rig.control().btn_stop_Click(0);
    }
};

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
