/*
 * Drives the whole server engine through EngineRig and checks what starting and stopping leave
 * behind. Starts and stops go through ServerControl's button handlers. The checks cover the app
 * flags, the listener, the capture and server timers, the order of event-log lines, the listing
 * requests recorded by a WebRequestFakeServer, and the uploads recorded in rig.ftpRuns. Each test
 * writes the rig's ini before calling build, so the engine starts from those settings. The static
 * helpers build ini text, write the fast template and read back the listing requests the fake saw.
 */
#include "helpers/EngineRig.h"
#include "helpers/ServerTestKit.h"
#include "publish/tst_webrequestfakeserver.h"

#include "capture/CaptureSettings.h"
#include "capture/PictureSaving.h"
#include "server/HttpListener.h"
#include "server/NetUtils.h"
#include "server/PictureServer.h"
#include "server/StatusMeters.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

// The whole server on the real engine: the test-pattern camera, the frame road, the ring
// buffer, the listener on 127.0.0.1, the page scripts and the listing service (a fake on
// 127.0.0.1), started and stopped through the buttons' logic.
class TestServerEngine : public QObject {
    Q_OBJECT

    static int indexOf(const QStringList &log, const QString &message, int from = 0)
    {
        // Linear scan from `from` for an exact match, so passing an earlier hit plus one makes
        // each later lookup prove order. If an earlier message is missing, its -1 plus one
        // restarts the next search at 0, and the caller's ip >= 0 check still fails.
        for (int i = from; i < log.size(); ++i)
            if (log.at(i) == message)
                return i;
        // -1 means the message is not in the log at or after `from`.
        return -1;
    }

    // The listing service and the reachability page, answered at once.
    static void serveListing(WebRequestFakeServer &fake)
    {
        // Both paths the engine calls are given pages. Only the listing path is counted later by
        // listingWhats; the reachability page is served so the start does not stall on it.
        fake.setTitlePage("/j9/what.php4", "ok");
        fake.setTitlePage("/dummy.html", "dummy");
    }

    static QStringList listingWhats(const WebRequestFakeServer &fake)
    {
        // Collects the `what` value of each listing request in the order the fake recorded them,
        // skipping other paths. Example: targets "/dummy.html" then "/j9/what.php4?what=newip"
        // give {"newip"}.
        QStringList whats;
        for (const QByteArray &target : fake.targets()) {
            // A target is a path with an optional query, so QUrl treats it as relative and query()
            // is the text after '?'.
            const QUrlQuery query(QUrl(QString::fromLatin1(target)).query());
            // startsWith rather than equality, because the recorded target still carries its query
            // string.
            if (target.startsWith("/j9/what.php4"))
                whats << query.queryItemValue(QStringLiteral("what"));
        }
        // An empty list means no listing request reached the fake.
        return whats;
    }

    static QByteArray scriptsOn(EngineRig &rig, const QString &fastTemplate)
    {
        // The path ends with a slash, so file names are appended directly. For a rig dir /tmp/x
        // this gives htmlfile=/tmp/x/htdocs/J9webcam.html.
        const QByteArray htdocs = rig.dir.filePath(QStringLiteral("htdocs/")).toUtf8();
        return "[Fast]\r\nactiv=1\r\nhtmlfile=" + fastTemplate.toUtf8()
            + "\r\n[Highend]\r\nactiv=1\r\nuser=cam\r\npass=secret\r\n"
              "[Standard]\r\nactiv=1\r\nserver=127.0.0.1\r\nuser=u\r\npass=p\r\nhtmlfile="
            + htdocs + "J9webcam.html\r\noffpic=" + htdocs + "offline.jpg\r\n";
    }

    static QString writeFastTemplate(EngineRig &rig)
    {
        // The template lives in the rig dir, outside htdocs, so its output in htdocs/temp can be
        // told apart from it.
        const QString path = rig.dir.filePath(QStringLiteral("fast.html"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The %%ip%% placeholder is what the fast script replaces with the announced address.
        f.write("<html><img src=\"http://%%ip%%/cv.jpg\"></html>\n");
        return path;
    }

    // Where the fast script's output is expected: present after a completed start, absent after a
    // start stopped during the fill.
    static QString fastPage(EngineRig &rig) { return rig.dir.filePath(QStringLiteral("htdocs/temp/fast.html")); }

private slots:
    // Scripted prompt answers are shared app state, so clearing them keeps one test's answers out
    // of the next.
    void cleanup() { ScriptedPrompts &p = app().scriptedPrompts(); p.answers.clear(); }

    void startServesPicturesAndStopEndsListening()
    {
        EngineRig rig;
        rig.writeIni();
        rig.build();
        // The settings mirror must carry the rig's port, or the client below would connect
        // elsewhere.
        QCOMPARE(settings().mirror.ServerPort, int(rig.port));

        // The checks right after the click expect the start to be complete when the handler
        // returns.
        rig.control().btn_play_Click(0);
        QVERIFY(app().flags.ServerRunning);
        QVERIFY(app().flags.ServerStarted);
        QVERIFY(!app().flags.ServerSwitching);
        HttpListener &listener = rig.engine->pictureServer().listener();
        QVERIFY(listener.isListening());
        QCOMPARE(listener.serverPort(), rig.port);
        // The announced address is the one the listener is bound to.
        QCOMPARE(app().CurrentIp, QStringLiteral("127.0.0.1"));
        // addressText turns the bound QHostAddress into the same text form as CurrentIp, so the
        // two compare directly.
        QCOMPARE(HttpListener::addressText(listener.serverAddress()), app().CurrentIp);
        QVERIFY(rig.engine->pictureServer().capture().Timer1().isActive());
        QVERIFY(rig.engine->pictureServer().Timer2().isActive());
        // No script is active: the question was asked, and the default answer leaves the
        // server running.
        QCOMPARE(app().scriptedPrompts().asked.size(), 1);
        // On failure the message lists every question asked, joined by '|'.
        QVERIFY2(app().scriptedPrompts().asked.first().startsWith(QStringLiteral("The Cam-Server was started.")),
                 qPrintable(app().scriptedPrompts().asked.join(u'|')));

        TestClient client(rig.port);
        QVERIFY(client.connected());
        client.get("/cv.jpg");
        const std::optional<HttpAnswer> answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        // The body must decode as a JPEG; 160x120 is the size the test-pattern camera produces in
        // this rig.
        const QImage picture = QImage::fromData(answer->body, "JPG");
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(160, 120));

        // The rate the capture last showed goes back to 0 with the stop.
        rig.engine->meters().setPicsPerSecondText(QStringLiteral("12.5"));
        // The rate is set by hand first, so the "0" checked next can only come from the stop.
        rig.control().btn_stop_Click(0);
        QCOMPARE(rig.engine->meters().picsPerSecondText(), QStringLiteral("0"));
        QVERIFY(!app().flags.ServerRunning);
        QVERIFY(!app().flags.ServerStarted);
        QVERIFY(!listener.isListening());
        QVERIFY(!rig.engine->pictureServer().capture().Timer1().isActive());
        QVERIFY(!rig.engine->pictureServer().Timer2().isActive());
        // The open client sees the server close its connection, and a new one is refused once the
        // listener is gone.
        QVERIFY(client.waitClosed());
        TestClient late(rig.port);
        QVERIFY(!late.connected());

        const QStringList log = rig.logMessages();
        // Chained searches: each message must follow the previous one, and the other log lines may
        // sit between them.
        const int ip = indexOf(log, QStringLiteral("Webcam IP: 127.0.0.1"));
        const int started = indexOf(log, QStringLiteral("Webcam started"), ip + 1);
        const int stopping = indexOf(log, QStringLiteral("stopping J9-Server please wait"), started + 1);
        const int offline = indexOf(log, QStringLiteral("Offline."), stopping + 1);
        QVERIFY2(ip >= 0 && started > ip && stopping > started && offline > stopping, qPrintable(log.join(u'|')));
    }

    void eachStartTakesTheNextListenerAndTheAddressCheckKeepsIt()
    {
        EngineRig rig;
        rig.writeIni();
        rig.build();
        rig.control().btn_play_Click(0);
        // listenerIndex counts starts: 1 after the first play, 2 after the second, even with a
        // stop in between.
        QCOMPARE(rig.control().listenerIndex(), 1);
        // The periodic check finds the address the server is bound to: no restart.
        rig.engine->netUtils().CheckIP(false);
        // A restart would log the stopping line, so its absence shows the check kept the running
        // listener.
        QVERIFY(!rig.logMessages().contains(QStringLiteral("stopping J9-Server please wait")));
        QVERIFY(rig.engine->pictureServer().listener().isListening());

        rig.control().btn_stop_Click(0);
        rig.control().btn_play_Click(0);
        QCOMPARE(rig.control().listenerIndex(), 2);
        QVERIFY(rig.engine->pictureServer().listener().isListening());
        rig.control().btn_stop_Click(0);
    }

    void scriptsRunAtStartAndOfflineNoticesAtStop()
    {
        WebRequestFakeServer services;
        serveListing(services);
        EngineRig rig;
        // The [Services] section points the listing host at the fake, so every listing request
        // lands in its recorded targets.
        rig.writeIni({}, scriptsOn(rig, writeFastTemplate(rig)) + "[Services]\r\nServiceHost=" + services.base().toUtf8() + "\r\n");
        rig.build();
        // The default off-line picture is derived from the service host: base plus
        // "/j9/offline.jpg".
        QCOMPARE(settings().hooks.defaultOfflinePicture, services.base() + QStringLiteral("/j9/offline.jpg"));

        rig.control().btn_play_Click(0);
        QVERIFY(app().flags.ServerStarted);
        QVERIFY(QFile::exists(fastPage(rig)));
        // Scripts are active: no question.
        QVERIFY2(app().scriptedPrompts().asked.isEmpty(), qPrintable(app().scriptedPrompts().asked.join(u'|')));
        // Exactly one listing request at start, reporting the new address.
        QCOMPARE(listingWhats(services), QStringList{QStringLiteral("newip")});
        rig.control().btn_stop_Click(0);
        // Uploads finish after the stop returns, so the test waits for both: "on-line" from the
        // start, then "off-line" from the stop.
        QVERIFY(waitUntil([&] { return rig.ftpRuns.size() == 2; }));
        QCOMPARE(rig.ftpRuns, (QStringList{QStringLiteral("on-line"), QStringLiteral("off-line")}));
        QCOMPARE(listingWhats(services), (QStringList{QStringLiteral("newip"), QStringLiteral("offline")}));
    }

    // The program's end tells the listing service that the camera is off line, over a new
    // connection (the service closes each one after its answer), and waits for the answer
    // with the upload; a service that does not answer in time is logged as not told.
    void exitWaitsForTheOfflineNotice_data()
    {
        // The same exit is run with the service answering and with it silent.
        QTest::addColumn<bool>("answers");
        QTest::newRow("the service answers") << true;
        QTest::newRow("the service is silent") << false;
    }
    void exitWaitsForTheOfflineNotice()
    {
        QFETCH(bool, answers);
        WebRequestFakeServer services;
        serveListing(services);
        EngineRig rig;
        rig.writeIni({}, scriptsOn(rig, writeFastTemplate(rig)) + "[Services]\r\nServiceHost=" + services.base().toUtf8() + "\r\n");
        rig.build();
        rig.control().btn_play_Click(0);
        QCOMPARE(listingWhats(services), QStringList{QStringLiteral("newip")});
        QVERIFY(waitUntil([&] { return rig.ftpRuns.size() == 1; }));
        // The fake closes the start's connection after answering; waiting past that makes the
        // exit's notice need a fresh connection.
        QTest::qWait(700);  // the service has closed the start's connection
        // The page is swapped for one that never answers, so the exit's notice can only time out.
        if (!answers)
            services.setPage("/j9/what.php4", {200, {}, "text/html", true});
        // As the exit button does.
        app().flags.StopRequested = true;
        // Setting StopRequested first makes StopWebcam take the exit path, as the exit button
        // does.
        QVERIFY(rig.control().StopWebcam());
        // finishAtExit returns whether the notice was answered within the limit. 500 ms is enough
        // to show the silent case gives up.
        QCOMPARE(rig.control().finishAtExit(answers ? 10000 : 500), answers);
        // The fake records the request even when it never answers, so "offline" appears in both
        // rows.
        QCOMPARE(listingWhats(services), (QStringList{QStringLiteral("newip"), QStringLiteral("offline")}));
        const QStringList log = rig.logMessages();
        QVERIFY(log.contains(QStringLiteral("waiting for the listing's off-line notice")));
        QCOMPARE(log.contains(QStringLiteral("listing request \"offline\" not sent: the program ended first")), !answers);
        // A silent service is logged as "not sent", never as "failed".
        QVERIFY(log.filter(QStringLiteral("listing request")).filter(QStringLiteral("failed")).isEmpty());
        QCOMPARE(rig.ftpRuns, (QStringList{QStringLiteral("on-line"), QStringLiteral("off-line")}));
    }

    void stopDuringTheFillRunsNoStartScripts()
    {
        WebRequestFakeServer services;
        serveListing(services);
        EngineRig rig;
        rig.writeIni({}, scriptsOn(rig, writeFastTemplate(rig)) + "[Services]\r\nServiceHost=" + services.base().toUtf8() + "\r\n");
        rig.build();
        // The stop button is pressed while the first picture of the fill is taken.
        bool stopQueued = false;
        // Watches the status text; on the first fill picture it queues the stop. stopQueued keeps
        // a repeated text from queueing a second stop.
        QObject::connect(&app().lblDriver, &TextHolder::textChanged, &app().lblDriver, [&](const QString &text) {
            if (!stopQueued && text == QStringLiteral("fill buffer pic: 1")) {
                stopQueued = true;
                // A zero-delay timer runs the stop from the event loop while the fill is still in
                // progress, not inside the signal emission.
                QTimer::singleShot(0, &app().lblDriver, [&rig] { rig.control().btn_stop_Click(0); });
            }
        });

        // Play returns only after the queued stop has run, so everything after sees a stopped
        // server.
        rig.control().btn_play_Click(0);
        QVERIFY(stopQueued);
        QVERIFY(!app().flags.ServerRunning);
        QVERIFY(!app().flags.ServerStarted);
        QVERIFY(!app().flags.ServerSwitching);
        QVERIFY(!rig.engine->pictureServer().listener().isListening());
        QVERIFY(!rig.engine->pictureServer().capture().Timer1().isActive());
        QVERIFY(!rig.engine->pictureServer().Timer2().isActive());
        // The fast script never ran, because the start did not finish.
        QVERIFY(!QFile::exists(fastPage(rig)));
        // The stop itself still tells the listing service and uploads the off-line page.
        QVERIFY2(waitUntil([&] { return !rig.ftpRuns.isEmpty(); }), qPrintable(rig.logMessages().join(u'|')));
        // The short wait gives a stray "on-line" upload time to appear before the list is checked
        // for exactly one entry.
        QTest::qWait(50);
        QCOMPARE(rig.ftpRuns, QStringList{QStringLiteral("off-line")});
        QCOMPARE(listingWhats(services), QStringList{QStringLiteral("offline")});
        const QStringList log = rig.logMessages();
        QVERIFY(!log.contains(QStringLiteral("Webcam started")));
        const int stopping = indexOf(log, QStringLiteral("stopping J9-Server please wait"));
        QVERIFY(stopping >= 0 && indexOf(log, QStringLiteral("Offline."), stopping + 1) > stopping);
    }

    // A start that cannot listen is a failed start: it says why, never "Webcam started", runs
    // no publishing, and leaves play available; once the cause is gone, play starts.
    void listenFailureIsAFailedStart_data()
    {
        // options adds ini entries, hosts is the list the rig offers as this computer's addresses,
        // portTaken occupies the port first, and loggedAddress is the address the failure line
        // starts with.
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<QString>("loggedAddress");

        const QStringList local{QStringLiteral("127.0.0.1")};
        // The second address is typed in but is not among the hosts, so binding fails while the
        // log names the first host.
        QTest::newRow("typed second address not on this computer")
            << QByteArray("usesecondip=1\r\nmanusecondip=1\r\nsecondip=192.0.2.1\r\n") << local << false
            << QStringLiteral("127.0.0.1");
        // The only host is the stored choice, yet it cannot be bound, so that address is the one
        // logged.
        QTest::newRow("chosen local address gone") << QByteArray() << QStringList{QStringLiteral("192.0.2.1")} << false
                                                   << QStringLiteral("192.0.2.1");
        QTest::newRow("port taken by another program") << QByteArray() << local << true << QStringLiteral("127.0.0.1");
    }

    void listenFailureIsAFailedStart()
    {
        QFETCH(QByteArray, options);
        QFETCH(QStringList, hosts);
        QFETCH(bool, portTaken);
        QFETCH(QString, loggedAddress);
        EngineRig rig;
        rig.hosts = hosts;
        rig.writeIni(options, "[Fast]\r\nactiv=1\r\n");
        // Created in every row but listening only when the port must be taken; reset frees the
        // port for the retry.
        auto other = std::make_unique<QTcpServer>();
        if (portTaken)
            QVERIFY(other->listen(QHostAddress(QStringLiteral("127.0.0.1")), rig.port));
        rig.build();
        // The spies are attached after build, so they count only the emissions of this play click.
        QSignalSpy tray(&rig.control(), &ServerControl::trayStateChanged);
        QSignalSpy play(&rig.control(), &ServerControl::playPictureChanged);

        rig.control().btn_play_Click(0);
        QVERIFY(!app().flags.ServerRunning);
        QVERIFY(!app().flags.ServerStarted);
        QVERIFY(!app().flags.ServerSwitching);
        QVERIFY(!rig.control().playLatched());
        QVERIFY(!rig.engine->pictureServer().listener().isListening());
        QVERIFY(!rig.engine->pictureServer().capture().Timer1().isActive());
        // The tray state changes twice and ends at 0; the play button gets its unpressed picture
        // back.
        QCOMPARE(tray.count(), 2);
        QCOMPARE(tray.last().first().toInt(), 0);
        QCOMPARE(play.last().first().toString(), QStringLiteral("button_play.jpg"));
        const QStringList log = rig.logMessages();
        QVERIFY2(!log.contains(QStringLiteral("Webcam started")), qPrintable(log.join(u'|')));
        // Exactly one line starts with the address and ": ", which is the reason for the failure.
        // The address is escaped because its dots are regex wildcards.
        QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(loggedAddress) + QStringLiteral(": "))).size(), 1);
        QCOMPARE(log.last(), QStringLiteral("Webcam not started: the server could not listen."));
        // The status text shows the same final message as the log.
        QCOMPARE(app().lblDriver.text(), log.last());
        // No on-line page for a server nobody can reach.
        QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("htdocs/temp/J9webcam.html"))));

        // Only the taken-port row can be cured inside the test, by closing the other listener.
        if (!portTaken)
            return;
        other.reset();
        rig.control().btn_play_Click(0);
        QVERIFY(app().flags.ServerRunning);
        QVERIFY(rig.engine->pictureServer().listener().isListening());
        QVERIFY(rig.logMessages().contains(QStringLiteral("Webcam started")));
        rig.control().btn_stop_Click(0);
    }

    // The stored choice is the "IP n" entry: the start serves on the first real address.
    void placeholderAddressListensOnTheFirstAddress()
    {
        EngineRig rig;
        // usefirstip=1 stores the placeholder choice; the log names it "IP 2", and the start falls
        // back to 127.0.0.1.
        rig.writeIni("usefirstip=1\r\n");
        rig.build();
        rig.control().btn_play_Click(0);
        QVERIFY(rig.engine->pictureServer().listener().isListening());
        QCOMPARE(app().CurrentIp, QStringLiteral("127.0.0.1"));
        const QStringList log = rig.logMessages();
        QCOMPARE(log.filter(QStringLiteral("IP 2 is not an address of this computer; listening on 127.0.0.1")).size(), 1);
        QVERIFY(log.contains(QStringLiteral("Webcam started")));
        rig.control().btn_stop_Click(0);
    }

    void stopAbandonsTheHiddenBrowsersRequest()
    {
        WebRequestFakeServer services;
        // The reachability page never answers, so the hidden browser stays waiting until something
        // stops it.
        services.setPage("/dummy.html", {200, {}, "text/html", true});  // never answers
        EngineRig rig;
        rig.writeIni({}, "[Services]\r\nServiceHost=" + services.base().toUtf8() + "\r\n");
        rig.build();
        // Marks the server as running without a play click, so the stop click has something to
        // stop.
        app().flags.ServerRunning = true;
        rig.engine->webRequests().hidden().setTiming({1000});
        // The stop is queued 50 ms ahead and runs while CheckInternet is waiting on the silent
        // page. The checks after the call see its effects.
        QTimer::singleShot(50, rig.engine.get(), [&rig] { rig.control().btn_stop_Click(0); });
        rig.engine->netUtils().CheckInternet();
        WebRequestHidden &hidden = rig.engine->webRequests().hidden();
        QVERIFY(!hidden.isBusy());
        QCOMPARE(hidden.WebReply, QStringLiteral("-1"));
        // A reply of "-1" with count-down left shows the request was abandoned by the stop, not
        // ended by running out of time.
        QVERIFY(hidden.WebReplyCountdown > 0);  // answered before its count-down ran out
        QVERIFY(!app().flags.ServerRunning);
    }

    void loadingTheSettingsRefreshesEveryPart()
    {
        EngineRig rig;
        rig.writeIni("SavePicture=1\r\nMovement=1\r\n");
        rig.build();
        // Each part's copy of the settings must match the loaded mirror right after build.
        QCOMPARE(rig.engine->pictureServer().settings().PicBufferCount, settings().mirror.PicBufferCount);
        QCOMPARE(rig.engine->captureSettings().SavePicture, 1);
        QCOMPARE(rig.engine->captureSettings().Movement, 1);
        QVERIFY(rig.engine->meterLayout().markerVisible);
        QCOMPARE(rig.engine->saving().savePath(), settings().mirror.SavePath);

        QSignalSpy laidOut(rig.engine.get(), &ServerEngine::meterLayoutChanged);
        // The ini is rewritten and reloaded without rebuilding, so each part must pick up the new
        // values through LoadSettings.
        rig.writeIni("maxpicbuffer=7\r\nSavePicture=0\r\n");
        LoadSettings();
        // One reload lays out the meters exactly once.
        QCOMPARE(laidOut.count(), 1);
        QCOMPARE(rig.engine->pictureServer().settings().PicBufferCount, settings().mirror.PicBufferCount);
        QCOMPARE(rig.engine->captureSettings().SavePicture, 0);
        QVERIFY(!rig.engine->meterLayout().markerVisible);
    }

    // A kill between a page's or a picture's write and its rename leaves its hidden temporary
    // file; the program's start removes those in the served folder and in the picture folder,
    // and keeps the look-alikes. A cleared served folder gets the shipped style sheet back,
    // one that is there stays.
    void startUpRemovesCutOffWritesAndRestoresTheStyleSheet_data()
    {
        QTest::addColumn<bool>("styleSheetThere");
        QTest::newRow("served folder cleared") << false;
        QTest::newRow("style sheet there") << true;
    }
    void startUpRemovesCutOffWritesAndRestoresTheStyleSheet()
    {
        QFETCH(bool, styleSheetThere);
        EngineRig rig;
        rig.writeIni();
        const QString temp = rig.dir.filePath(QStringLiteral("htdocs/temp/"));
        const QString pictures = rig.dir.filePath(QStringLiteral("my picture/"));
        // Writes a file with owner-only read and write (0600), the mode of a write cut before its
        // final mode was set.
        const auto put = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        };
        // A write cut before it gave the file its final mode, and one cut after (0644).
        const QStringList cutOff{temp + QStringLiteral(".J9webcam.html.J9_Server-save-aB3dEf"),
                                 pictures + QStringLiteral(".2026.12.15 12-00-00.jpg.J9_Server-save-Zz9Zz9"),
                                 temp + QStringLiteral(".J9webcam.html.J9_Server-save-gcO1eo"),
                                 pictures + QStringLiteral(".2026.12.15 16-31-54.jpg.J9_Server-save-gcO1eo")};
        // Each look-alike differs from a leftover in one way: no leading dot, a suffix one
        // character short, an extra ".bak", or a plain picture name. The start must keep them all.
        const QStringList lookAlikes{temp + QStringLiteral("J9webcam.html.J9_Server-save-aB3dEf"),
                                     temp + QStringLiteral(".J9webcam.html.J9_Server-save-aB3dE"),
                                     pictures + QStringLiteral(".2026.12.15 12-00-00.jpg.J9_Server-save-Zz9Zz9.bak"),
                                     pictures + QStringLiteral("2026.12.15 12-00-01.jpg")};
        // Every file holds the same bytes, so only the name and the mode can decide what the start
        // removes.
        for (const QString &path : cutOff + lookAlikes)
            put(path, "<html>cut</html>");
        // The last two leftovers get 0644, a write cut after its final mode was set; they must go
        // too.
        for (const QString &path : cutOff.mid(2))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                    | QFile::ReadOther));
        // The shipped style sheet is put in htdocs, the copy the start restores into a cleared
        // temp folder.
        QVERIFY(QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/style.css"),
                            rig.dir.filePath(QStringLiteral("htdocs/style.css"))));
        const QByteArray own = "body { color: navy; } /* the user's own */\n";
        // A user's own sheet in temp must survive the start unchanged.
        if (styleSheetThere)
            put(temp + QStringLiteral("style.css"), own);
        rig.build();
        for (const QString &path : cutOff) {
            QVERIFY2(!QFile::exists(path), qPrintable(path));
            // Each removed leftover is logged with its full path.
            QVERIFY(rig.logMessages().contains(QStringLiteral("Removed the leftover of an interrupted write: ") + path));
        }
        for (const QString &path : lookAlikes)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        // The number of "leftover" log lines equals the number of leftovers, so no look-alike was
        // logged as removed.
        QCOMPARE(rig.logMessages().filter(QStringLiteral("leftover")).size(), cutOff.size());
        QFile served(temp + QStringLiteral("style.css"));
        QVERIFY(served.open(QIODevice::ReadOnly));
        QFile shipped(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/style.css"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        // A cleared folder must hold a byte-for-byte copy of the shipped sheet; otherwise the
        // user's own is kept.
        QCOMPARE(served.readAll(), styleSheetThere ? own : shipped.readAll());
    }

    void teardownGivesTheSettingsHooksBack()
    {
        EngineRig rig;
        rig.writeIni();
        int prunes = 0;
        // The hook is replaced before build; the engine installs its own, so the counter stays 0
        // while the engine lives.
        settings().hooks.pruneSavedPictures = [&prunes] { ++prunes; };
        rig.build();
        QCOMPARE(prunes, 0);  // the engine prunes now
        QVERIFY(&settings().listing() != nullptr);
        // Destroying the engine must restore the hook set before build, so calling it again
        // increments the test's counter.
        rig.engine.reset();
        settings().hooks.pruneSavedPictures();
        QCOMPARE(prunes, 1);
        // Without the engine the listing requests fail at once again.
        QVERIFY(!settings().listing().ListingNewIP(QStringLiteral("u"), QStringLiteral("p")));
    }
};

// Runs the tests with a non-GUI application object; the moc include supplies the meta-object code
// for this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(TestServerEngine)
#include "tst_serverengine.moc"
