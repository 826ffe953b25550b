// The desktop side of the notices as the program wires it: the voice list on the server page
// and the first run's stored voice, the new-viewer pop-up behind the picture server's
// admission (one at a time, the sound once), the tray menu's restore through the main window,
// and the request window with the main window locked while a listing request runs.
#include "mainwindow/helpers/MainTestKit.h"
#include "publish/tst_webrequestfakeserver.h"

#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "mainwindow/SkinButton.h"
#include "mainwindow/frmBrowser.h"
#include "mainwindow/frmMenue.h"
#include "mainwindow/frmPopup.h"
#include "platform/SoundPlayer.h"
#include "publish/ListingClient.h"
#include "publish/WebRequestWindow.h"
#include "server/EngineNotices.h"
#include "server/FrameSource.h"
#include "server/HttpListener.h"
#include "server/PictureServer.h"
#include "startup/DesktopNotices.h"
#include "startup/SettingsWiring.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

namespace {
// A still grey frame.
class StillFrames : public FrameSource {
public:
    // Every grab succeeds, and each currentJpeg call encodes a fresh 32 by 24 grey image at the
    // requested quality.
    bool grabFrame() override { return true; }
    QByteArray currentJpeg(int quality) override
    {
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPG", quality);
        return bytes;
    }
    QImage currentImage() const override { return {}; }
};

// One picture request from its own connection; true when an answer came.
bool fetchPicture(quint16 port)
{
    // Waits up to 10 s for the connection, sends a minimal request for /cv.jpg, then polls in 50
    // ms read waits for up to 20 s. It returns true on the first byte received, not on a complete
    // answer.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(10000))
        return false;
    s.write("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return QTest::qWaitFor([&] { return s.bytesAvailable() > 0 || s.waitForReadyRead(50); }, 20000);
}

void prepareSettings()
{
    // Clears the stored settings and the cached ini contents so reads go to the file, then copies
    // the language files under AppPath.
    SettingsStore::resetForTests();
    IniFile::clearCache();
    AppPaths::copyTree(QStringLiteral(J9_SOURCE_DIR "/data/Language"), app().AppPath + QStringLiteral("/Language"));
}

QString ini(const char *section, const char *key)
{
    return IniFile::read(app().IniFile, QString::fromLatin1(section), QString::fromLatin1(key));
}
} // namespace

class TestDesktopNotices : public QObject {
    Q_OBJECT
private slots:
    // Reporting a speech object with voices fills the voice list, selects the first voice and
    // enables the speak checkbox. Reporting no speech object leaves the page as it is. Reporting
    // an object with no voices unticks the checkbox and disables both controls.
    void voicesReachTheServerPage()
    {
        MainFixture f;
        prepareSettings();
        OptionsModel &m = settings().model();
        DesktopNotices::showSpeechEngines(true, {QStringLiteral("English"), QStringLiteral("German")});
        QCOMPARE(m.c(QStringLiteral("cmb_speakengines")).items().size(), 2);
        QCOMPARE(m.c(QStringLiteral("cmb_speakengines")).listIndex(), 0);
        QVERIFY(m.c(QStringLiteral("speakcheck")).isEnabled());
        DesktopNotices::showSpeechEngines(false, {});  // no speech object: left as it is
        QCOMPARE(m.c(QStringLiteral("cmb_speakengines")).items().size(), 2);
        m.c(QStringLiteral("speakcheck")).setValue(1);
        DesktopNotices::showSpeechEngines(true, {});  // an object without voices
        QCOMPARE(m.c(QStringLiteral("speakcheck")).intValue(), 0);
        QVERIFY(!m.c(QStringLiteral("speakcheck")).isEnabled());
        QVERIFY(!m.c(QStringLiteral("cmb_speakengines")).isEnabled());
    }

    void firstRunStoresTheFirstVoice()
    {
        MainFixture f;
        prepareSettings();
        DesktopNotices notices(std::make_unique<FakeSoundBackend>());
        MainHooks h = f.recordingHooks();
        SettingsWiring::wire(h, *f.speech);
        notices.wireMainHooks(h, [] {});
        MainWindow &w = f.loaded(h);
        w.Form_Activate();
        // On the first activation, the index of the first voice, 0, is written to the Options
        // section.
        QCOMPARE(ini("Options", "Speaker"), QStringLiteral("0"));
    }

    void newViewerShowsOnePopupAndOneSound()
    {
        MainFixture f;
        prepareSettings();
        // An empty beep.wav is enough for the path to exist; the fake backend only records which
        // file was played.
        QFile beep(app().AppPath + QStringLiteral("/beep.wav"));
        QVERIFY(beep.open(QIODevice::WriteOnly));
        beep.close();
        auto backend = std::make_unique<FakeSoundBackend>();
        FakeSoundBackend *sound = backend.get();
        DesktopNotices notices(std::move(backend));
        EngineNotices engineNotices;
        notices.wireEngine(engineNotices);
        settings().mirror.UserSound = 1;

        StillFrames frames;
        PictureServer server;
        ServerSettings s;
        // One buffered picture, filled before listening, lets the first request be answered at
        // once. Port 0 lets the system pick a free port.
        s.PicBufferCount = 1;
        s.UserTracker = 1;
        s.UserSound = 1;
        server.setSettings(s);
        server.setFrameSource(&frames);
        server.setNotices(&engineNotices);
        app().flags.ServerRunning = true;
        app().UserLimit = 10;
        server.capture().FillPictureBuffer();
        QVERIFY(server.listener().listen(QHostAddress::LocalHost, 0));

        QVERIFY(fetchPicture(server.listener().serverPort()));
        QVERIFY(notices.popup() && notices.popup()->isVisible());
        QVERIFY(app().flags.PopupShowing);
        QCOMPARE(sound->played, QStringList{app().AppPath + QStringLiteral("/beep.wav")});
        // A second viewer while the notice shows: no second notice, no sound.
        server.clearViewers();
        QVERIFY(fetchPicture(server.listener().serverPort()));
        QCOMPARE(sound->played.size(), 1);
        // The popup's timer closes it and clears PopupShowing.
        notices.popup()->Timer1_Timer();
        QVERIFY(!app().flags.PopupShowing);
        app().flags.ServerRunning = false;
    }

    void trayMenuRestoreGoesThroughTheMainWindow()
    {
        MainFixture f;
        prepareSettings();
        DesktopNotices notices(std::make_unique<FakeSoundBackend>());
        MainHooks h = f.recordingHooks();
        bool admit = false;
        h.CheckRestorePassword = [&] { return admit; };
        MainWindow *window = nullptr;
        // The lambda reads window only when the menu restores, after window has been set below.
        notices.wireMainHooks(h, [&] { window->Tray1_RestoreClick(); });
        MainWindow &w = f.loaded(h);
        window = &w;
        w.show();
        w.btn_mini_Click();
        QVERIFY(!w.isVisible());
        // The menu opens with its bottom-right corner at the click point, which the geometry check
        // confirms.
        w.Tray1_MenuClick(QPoint(700, 600));
        frmMenue *menu = notices.menu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->geometry().bottomRight() + QPoint(1, 1), QPoint(700, 600));
        const QPoint row0(60, menu->height() / 6);
        QTest::mouseMove(menu, row0);
        QTest::mouseRelease(menu, Qt::LeftButton, {}, row0);
        // CheckRestorePassword returned false, so the main window stays hidden and the restore
        // does not happen.
        QVERIFY(!w.isVisible());  // the gate refused
        admit = true;
        w.Tray1_MenuClick(QPoint(700, 600));
        QTest::mouseMove(menu, row0);
        QTest::mouseRelease(menu, Qt::LeftButton, {}, row0);
        QVERIFY(w.isVisible());
        QVERIFY(!menu->isVisible());
        // The main window's activation hides a menu that is still up.
        w.Tray1_MenuClick(QPoint(700, 600));
        w.Form_Activate();
        QVERIFY(!menu->isVisible());
    }

    // While a listing request runs, the main window's stop button is disabled and the request
    // window shows a countdown that can be cancelled. The timer checks all of this from inside the
    // running request, then cancels it. Afterwards the request has failed and the stop button is
    // enabled again.
    void listingRequestLocksTheWindowAndShowsTheCountdown()
    {
        MainFixture f;
        prepareSettings();
        MainWindow &w = f.loaded();
        w.show();
        WebRequestFakeServer service;
        service.setPage("/j9/what.php4", {200, {}, "text/html", true});
        QNetworkAccessManager network;
        WebRequestWindow requestWindow(&network);
        requestWindow.setMainWindowVisible([&w] { return w.isVisible(); });
        ListingEnv env;
        env.serviceHost = [&service] { return service.base(); };
        env.fetchTitle = ListingEnv::throughRequestWindow(requestWindow);
        env.machineId = [] { return QStringLiteral("1234"); };
        env.serverPort = [] { return 3080; };
        env.showMessages = [] { return false; };
        frmBrowser *browser = DesktopNotices::wireRequestWindow(requestWindow, env, &w);
        ListingClient client(env, {});

        bool stopEnabled = true;
        bool cancelEnabled = false;
        bool browserShown = false;
        int progress = -1;
        // Fires while ListingOffline is still blocking, so that call must run the event loop
        // during its wait.
        QTimer::singleShot(300, [&] {
            SkinButton *stop = w.button(QStringLiteral("btn_stop"));
            stopEnabled = stop->isEnabled();
            // A stop pressed now must not reach the server.
            w.MaskColor = 0;
            QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
            browserShown = browser->isVisible();
            cancelEnabled = browser->cancelButton()->isEnabled();
            progress = browser->progressBar()->value();
            browser->cancelButton()->click();
        });
        // The cancel pressed in the timer makes the listing call return false.
        QVERIFY(!client.ListingOffline(QStringLiteral("user"), QStringLiteral("pass")));
        QVERIFY(!stopEnabled);
        QVERIFY(!f.calls.contains(QStringLiteral("btn_stop_Click 0")));
        QVERIFY(browserShown);
        QVERIFY(cancelEnabled);
        QVERIFY(progress > 0 && progress <= 100);
        QVERIFY(w.button(QStringLiteral("btn_stop"))->isEnabled());
    }
};

QTEST_MAIN(TestDesktopNotices)
#include "tst_desktopnotices.moc"
