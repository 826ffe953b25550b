#pragma once
// The real server engine on a temporary program folder: the shipped language files, a settings
// file written by the test, the test-pattern camera (no real cameras), 127.0.0.1 as the
// computer's only address, no speech, a dial-up list that is always empty, and short waits.
// The FTP client is replaced by a program that succeeds at once, so the page scripts' runs
// can be counted without any network traffic.

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "platform/Dialup.h"
#include "publish/Publisher.h"
#include "publish/WebRequestHidden.h"
#include "publish/WebRequestWindow.h"
#include "publish/WebRequests.h"
#include "server/NetUtils.h"
#include "engine/ServerControl.h"
#include "engine/ServerEngine.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

class NoDialup : public Dialup {
public:
    DialupList listEntries() override { return {true, {}, {}}; }
    DialResult dial(const QString &) override { return {false, QStringLiteral("no dial-up in tests")}; }
};

struct EngineRig {
    QTemporaryDir dir;
    QTemporaryDir noCameras;
    QStringList hosts{QStringLiteral("127.0.0.1")};
    quint16 port = 0;
    std::unique_ptr<ServerEngine> engine;
    QStringList ftpRuns;  // labels of finished FTP runs: "on-line", "off-line"

    EngineRig()
    {
        IniFile::clearCache();
        AppState::resetForTests();
        SettingsStore::resetForTests();
        app().setAppPath(dir.path());
        copyData();
        port = freePort();
    }
    ~EngineRig() { engine.reset(); }

    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        return probe.serverPort();
    }

    void copyData()
    {
        for (const char *lang : {"English", "Deutsch"}) {
            const QString to = dir.filePath(QStringLiteral("Language/") + QLatin1String(lang));
            QDir().mkpath(to);
            QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + QLatin1String(lang)
                            + QStringLiteral("/language.ini"),
                        to + QStringLiteral("/language.ini"));
        }
        QDir().mkpath(dir.filePath(QStringLiteral("htdocs")));
        for (const char *file : {"script.txt", "J9webcam.html", "offline.jpg"})
            QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/") + QLatin1String(file),
                        dir.filePath(QStringLiteral("htdocs/") + QLatin1String(file)));
    }

    // [Options] with `options` first (the first of two equal keys wins), then the port, the
    // first address and a small buffer; then the further sections in `more`.
    void writeIni(const QByteArray &options = {}, const QByteArray &more = {})
    {
        const QByteArray text = "[Options]\r\n" + options + "ServerPort=" + QByteArray::number(port)
            + "\r\nLanguage=English\r\nLanguage_Index=0\r\nusefirstip=0\r\nmaxpicbuffer=3\r\nminpicbuffer=50\r\nmaxbufferspeed=500\r\n" + more;
        QFile f(dir.filePath(QStringLiteral("Webcam.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        IniFile::clearCache();
    }

    // The test pattern's mode as J9_TESTPATTERN gives it.
    void build(const QByteArray &pattern = "still,rgb24,160x120")
    {
        qputenv("J9_TESTPATTERN", pattern);
        ServerEngineOptions o;
        o.captureDeviceDir = noCameras.path();
        o.hostAddresses = [this] { return hosts; };
        o.dialup = [] { return std::make_unique<NoDialup>(); };
        engine = std::make_unique<ServerEngine>(o);
        qputenv("J9_TESTPATTERN", "on");
        engine->webRequests().window().setTiming({20, 100, 10});
        engine->webRequests().hidden().setTiming({20});
        engine->serverControl().setFrameWaitMs(2000);
        Publisher &publisher = engine->publisher();
        publisher.ftp().setProgram(QStringLiteral("true"));
        QObject::connect(&publisher.ftp(), &FtpRunner::finished, &publisher,
                         [this](const QString &label, bool) { ftpRuns << label; });
        // As the main window's load does: the lists the settings choose from come first.
        engine->netUtils().ListDialupEntries();
        engine->netUtils().DnsCheck();
        LoadSettings();
        app().flags.MainActivated = true;
    }

    ServerControl &control() { return engine->serverControl(); }

    QStringList logMessages() const
    {
        return app().log().messages();
    }
};
