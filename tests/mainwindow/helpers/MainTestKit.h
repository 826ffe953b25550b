/*
 * Gives the main window's tests one shared record: each fake and each recording hook appends a
 * line to the fixture's calls, so a test can check the order of server, tray and engine steps in a
 * single list. The fixture resets the program state, points the program folder at a temporary
 * folder and puts the instant clock in as the wait clock before any window exists. make builds the
 * window over the fixture's server, speech and tray. loaded also runs Form_Load and then turns
 * speech on. The destructor takes the clock out again.
 */
#pragma once
// Fakes and a fixture for the main window's tests: a server control, a tray and a wait clock
// that record what they are asked, and recording hooks for the engine parts.

#include "common/AppState.h"
#include "common/Waits.h"
#include "mainwindow/MainHooks.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TrayIcon.h"
#include "platform/speech/Speech.h"
#include "engine/ServerControl.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class FakeServerControl : public ServerControl {
public:
    // The list is not owned here and must outlive the fake; the fixture passes its own calls.
    QStringList *calls;
    explicit FakeServerControl(QStringList *record) : calls(record) {}
    bool StopWebcam() override
    {
        *calls << QStringLiteral("StopWebcam");
        // Stopping always reports success, so the window's stop path never meets a failed stop.
        return true;
    }
    void btn_play_Click(quint32 maskColor) override
    {
        *calls << QStringLiteral("btn_play_Click %1").arg(maskColor);
    }
    void btn_stop_Click(quint32 maskColor) override
    {
        *calls << QStringLiteral("btn_stop_Click %1").arg(maskColor);
    }
};

class FakeTray : public TrayIcon {
public:
    FakeTray(bool available, QStringList *record) : m_available(available), calls(record) {}
    bool isAvailable() const override { return m_available; }
    void showIcon() override
    {
        m_shown = true;
        *calls << QStringLiteral("tray shown");
    }
    // Unlike showIcon this records nothing, and it marks the icon shown only when the tray is
    // available; the return value tells the window whether it may go to the tray.
    bool readyForWindow() override
    {
        if (m_available)
            m_shown = true;
        return m_available;
    }
    void removeIcon() override
    {
        m_shown = false;
        *calls << QStringLiteral("tray removed");
    }
    // The fields are public so a test can switch availability or the record after construction.
    bool m_available;
    QStringList *calls;
};

// Waits pass at once: sleeping moves the clock on instead of the test's time.
class InstantClock : public WaitClock {
public:
    qint64 monotonicMs() override { return m_ms; }
    // Derived from the same counter, so 1500 ms reads as 1.5 seconds.
    double secondsSinceMidnight() override { return double(m_ms) / 1000.0; }
    // At least 1 ms is added, so sleepMs(0) still moves the clock; a wait loop polling monotonicMs
    // then ends instead of spinning.
    void sleepMs(int ms) override { m_ms += qMax(1, ms); }

private:
    qint64 m_ms = 0;
};

// A main window over a fresh program state in a temporary program folder.
struct MainFixture {
    QTemporaryDir dir;
    QStringList calls;
    InstantClock clock;
    // A non-owning pointer into the backend that speech owns, valid while speech lives.
    FakeSpeechBackend *voice = nullptr;
    std::unique_ptr<Speech> speech;
    std::unique_ptr<FakeServerControl> server;
    std::unique_ptr<FakeTray> tray;
    // Declared after server, speech and tray, so it is destroyed before the objects it holds raw
    // pointers to.
    std::unique_ptr<MainWindow> window;
    QHash<QString, QString> options;

    explicit MainFixture(bool trayAvailable = true)
    {
        // The reset comes before setAppPath so the temporary folder is not overwritten by a fresh
        // state.
        AppState::resetForTests();
        app().setAppPath(dir.path());
        setWaitClock(&clock);
        // The fake backend offers one voice, so speech has something to select.
        auto backend = std::make_unique<FakeSpeechBackend>(QStringList{QStringLiteral("voice")});
        voice = backend.get();
        speech = std::make_unique<Speech>(std::move(backend));
        server = std::make_unique<FakeServerControl>(&calls);
        tray = std::make_unique<FakeTray>(trayAvailable, &calls);
    }
    // Without this the global wait clock would point at this fixture's clock after it is
    // destroyed.
    ~MainFixture() { setWaitClock(nullptr); }

    // Hooks that record their calls in order.
    MainHooks recordingHooks()
    {
        MainHooks h;
        // Each call gives a hook that records its own name and returns an empty string; the name
        // is captured by value, so every hook keeps its own.
        auto step = [this](const QString &name) {
            return [this, name] {
                calls << name;
                return QString();
            };
        };
        h.FillFontLists = step(QStringLiteral("FillFontLists"));
        h.InitImages = step(QStringLiteral("InitImages"));
        h.ListDialupEntries = step(QStringLiteral("ListDialupEntries"));
        h.DnsCheck = step(QStringLiteral("DnsCheck"));
        h.LoadSettings = step(QStringLiteral("LoadSettings"));
        h.FillOverlayList = step(QStringLiteral("FillOverlayList"));
        h.emptyViewers = step(QStringLiteral("emptyViewers"));
        h.allocatePicBuffer = [this](int count) {
            calls << QStringLiteral("allocatePicBuffer %1").arg(count);
            return QString();
        };
        // Options live in the fixture's hash; a name never set reads as an empty string.
        h.optionText = [this](const QString &name) { return options.value(name); };
        h.setOptionText = [this](const QString &name, const QString &text) { options.insert(name, text); };
        h.high_default_btn_Click = [this](int i) { calls << QStringLiteral("high_default_btn_Click %1").arg(i); };
        h.enableEffect = [this](int e) { calls << QStringLiteral("enableEffect %1").arg(e); };
        h.SaveSettings = [this](bool force) { calls << QStringLiteral("SaveSettings %1").arg(force); };
        // A fixed id keeps any text derived from it the same in every run.
        h.machineId = [] { return QStringLiteral("12345"); };
        h.setCapturePreview = [this](bool on) { calls << QStringLiteral("preview %1").arg(on); };
        h.OpenOptionsWithPassword = [this] { calls << QStringLiteral("OpenOptionsWithPassword"); };
        h.pic_menue_Click = [this](int page) { calls << QStringLiteral("pic_menue_Click %1").arg(page); };
        h.loadPopup = [this] { calls << QStringLiteral("loadPopup"); };
        h.ShowReadme = [this] { calls << QStringLiteral("ShowReadme"); };
        h.endProgram = [this] { calls << QStringLiteral("endProgram"); };
        return h;
    }

    // A second call replaces the window, and the previous one is destroyed.
    MainWindow &make(MainHooks hooks)
    {
        window = std::make_unique<MainWindow>(std::move(hooks), server.get(), speech.get(), tray.get());
        return *window;
    }
    MainWindow &make() { return make(recordingHooks()); }

    // Loads the window and lets it speak.
    MainWindow &loaded(MainHooks hooks)
    {
        MainWindow &w = make(std::move(hooks));
        w.Form_Load();
        // Set after Form_Load returns, so speech is on for what the test does next whatever the
        // load left in SpeechOn.
        speech->SpeechOn = 1;
        return w;
    }
    MainWindow &loaded() { return loaded(recordingHooks()); }

    void writeIni(const QByteArray &content) const
    {
        // After setAppPath this path lies inside the temporary folder; the bytes are written as
        // given, so a test controls line endings exactly.
        QFile f(app().IniFile);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
};
