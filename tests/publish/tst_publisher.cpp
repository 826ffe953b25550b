/*
 * Exercises Publisher and FtpRunner in a temporary application folder, where page templates are
 * filled into htdocs/temp and then opened or uploaded. Uploads go through an FTP client program:
 * either a shell script that plays the client, or a real client against pyftpdlib servers started
 * by Python on free loopback ports. Each slot starts from AppState::resetForTests and a fresh
 * QTemporaryDir holding copies of the shipped htdocs files. Each Publisher is built from env(),
 * which fixes port 3080, a 640x480 capture and reload number 4711, and records opened pages
 * instead of opening them. Results are read from local and server files, the event log, scripted
 * prompts and FtpRunner's finished signal, whose second argument tells success.
 */
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/TextHolder.h"
#include "common/helpers/FileSizeLimit.h"
#include "publish/Publisher.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a test can compare against it
// to assert that no file exists on the server.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first. A failed QVERIFY here only returns from this helper; the
// failure is still recorded for the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Binds port 0 so the system picks a port, then closes the server on return. The port was free
// when it was handed out, but nothing keeps it reserved.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Every test that starts a Python server checks for this path first and skips when it is absent.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Tries to connect for up to 10 s, each attempt allowed 200 ms with a 100 ms pause between tries.
// Returns false if the port never accepts.
bool waitForPort(quint16 port)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// pyftpdlib on 127.0.0.1 with one user whose home is `root`. With `storeDelayS` each upload
// waits that long before it is answered, as a slow line would.
bool startFtpServer(QProcess &server, quint16 port, const QString &root, const QString &password,
                    double storeDelayS = 0)
{
    // Given to the interpreter with -c; port, root, password and delay arrive in argv. The single
    // user camuser gets every permission on root. The ftp_STOR override sleeps before each store,
    // so with a delay of 1.0 every upload takes at least a second.
    static const char *const kSlowServer =
        "import sys, time\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "port, root, password, delay = int(sys.argv[1]), sys.argv[2], sys.argv[3], float(sys.argv[4])\n"
        "class Slow(FTPHandler):\n"
        "    def ftp_STOR(self, file, mode='w'):\n"
        "        time.sleep(delay)\n"
        "        return FTPHandler.ftp_STOR(self, file, mode)\n"
        "authorizer = DummyAuthorizer()\n"
        "authorizer.add_user('camuser', password, root, perm='elradfmw')\n"
        "Slow.authorizer = authorizer\n"
        "FTPServer(('127.0.0.1', port), Slow).serve_forever()\n";
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(kPython, {QStringLiteral("-c"), QString::fromLatin1(kSlowServer), QString::number(port), root,
                           password, QString::number(storeDelayS)});
    // Succeeds only when the process started and the port accepts connections, so callers may
    // connect right away.
    return server.waitForStarted() && waitForPort(port);
}

// pyftpdlib whose data channel takes `bytesPerSecond`, in small reads, as a slow line would.
bool startThrottledFtpServer(QProcess &server, quint16 port, const QString &root, int bytesPerSecond)
{
    // The data channel reads and writes at most `rate` bytes per second, in buffers of 256 bytes.
    // The login password is fixed to 'pw', which matches inputs("pw").
    static const char *const kThrottled =
        "import sys\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "port, root, rate = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])\n"
        "class Slow(ThrottledDTPHandler):\n"
        "    read_limit = rate\n"
        "    write_limit = rate\n"
        "    ac_in_buffer_size = 256\n"
        "authorizer = DummyAuthorizer()\n"
        "authorizer.add_user('camuser', 'pw', root, perm='elradfmw')\n"
        "FTPHandler.authorizer = authorizer\n"
        "FTPHandler.dtp_handler = Slow\n"
        "FTPServer(('127.0.0.1', port), FTPHandler).serve_forever()\n";
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(kPython, {QStringLiteral("-c"), QString::fromLatin1(kThrottled), QString::number(port), root,
                           QString::number(bytesPerSecond)});
    return server.waitForStarted() && waitForPort(port);
}

// One of the servers of ftp_servers.py, answering as a kind of rented web space does.
bool startServerOfKind(QProcess &server, const QString &kind, quint16 port, const QString &root)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script in the source tree chooses its behaviour from `kind`; its password is always
    // "pw".
    server.start(kPython, {QStringLiteral(J9_SOURCE_DIR "/tests/publish/ftp_servers.py"), kind, QString::number(port),
                           root, QStringLiteral("pw")});
    return server.waitForStarted() && waitForPort(port);
}

QStringList logMessages()
{
    return app().log().messages();
}

} // namespace

// m_opened collects every target passed to shellOpen, and m_root is the temporary folder that also
// serves as the application path.
class TestPublisher : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_opened;
    QString m_root;

    PublishEnv env()
    {
        PublishEnv e;
        e.serverPort = [] { return 3080; };
        e.captureWidth = [] { return 640; };
        e.captureHeight = [] { return 480; };
        e.shellOpen = [this](const QString &t) { m_opened << t; };
        e.random100000 = [] { return 4711; };
        return e;
    }

private slots:
    void init()
    {
        // Resets state before setting the path, so no flag, prompt or log row carries over from
        // the previous slot.
        AppState::resetForTests();
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path();
        app().setAppPath(m_root);
        m_opened.clear();
        QDir().mkpath(m_root + QStringLiteral("/htdocs"));
        // Only these five files are copied. style.css is left out, so tests that need it copy it
        // themselves.
        for (const char *name : {"J9webcam.html", "script.txt", "offline.jpg", "fast_Test_Server_d.html",
                                 "fast_Test_Server_e.html"})
            QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/") + QLatin1String(name),
                        m_root + QStringLiteral("/htdocs/") + QLatin1String(name));
    }

    void fastScriptStoppedUsesLoopbackAndKeepsOfflineBlock()
    {
        writeFile(m_root + QStringLiteral("/tpl/page.html"),
                  "<!-- APPLET Start //-->L<!-- APPLET Ende //-->%%ip%% %%groesse_w%%x%%groesse_h%%"
                  "<!-- OFFLINE Start //-->O<!-- OFFLINE Ende //-->");
        Publisher p(env());
        p.RunFastScript(m_root + QStringLiteral("/tpl/page.html"), true);
        QCOMPARE(readAll(m_root + QStringLiteral("/htdocs/temp/page.html")),
                 QByteArray("127.0.0.1:3080 640x480<!-- OFFLINE Start //-->O<!-- OFFLINE Ende //-->"));
        // The preview opens the served address, not the file path, with the reload number from
        // random100000.
        QCOMPARE(m_opened, QStringList{QStringLiteral("http://127.0.0.1:3080/page.html?reload=4711")});
        QVERIFY(!app().flags.UiBusy);
    }

    void fastScriptMissingTemplateWarnsAndWritesNothing()
    {
        Publisher p(env());
        p.RunFastScript(m_root + QStringLiteral("/nope.html"), false);
        // The prompt text is compared exactly, and no page is written to htdocs/temp.
        QCOMPARE(app().scriptedPrompts().asked, QStringList{m_root + QStringLiteral("/nope.html dont exists !")});
        QVERIFY(!QFile::exists(m_root + QStringLiteral("/htdocs/temp/nope.html")));
        QVERIFY(!app().flags.UiBusy);
    }

    void testPagesPutLoopbackForPendingAddress()
    {
        // ServerRunning is set while CurrentIp holds "IP 1"; the page is expected to carry the
        // loopback address with port 3080 instead.
        app().flags.ServerRunning = true;
        app().CurrentIp = QStringLiteral("IP 1");
        app().LanguageName = QStringLiteral("deutsch");  // not exactly "Deutsch": English page
        Publisher p(env());
        p.fast_Camtest_btn_Click(m_root + QStringLiteral("/htdocs/offline.jpg"));
        const QByteArray en = readAll(m_root + QStringLiteral("/htdocs/temp/fast_Test_Server_e.html"));
        // With the server running, the OFFLINE block is removed from the test page.
        QVERIFY(en.contains("<td>%%ip%%</td><td>127.0.0.1:3080</td>"));
        QVERIFY(!en.contains("OFFLINE Start"));
        // The test page is opened as a local file path, unlike the fast script's preview, which
        // opens a URL.
        QCOMPARE(m_opened, QStringList{m_root + QStringLiteral("/htdocs/temp/fast_Test_Server_e.html")});
        // The chosen picture is copied next to the page in htdocs/temp.
        QCOMPARE(readAll(m_root + QStringLiteral("/htdocs/temp/offline.jpg")),
                 readAll(m_root + QStringLiteral("/htdocs/offline.jpg")));
        QCOMPARE(app().scriptedPrompts().asked.size(), 1);  // "Fehler25"
    }

    // The off-line picture box may name the processed copy itself (htdocs/temp/offline.jpg):
    // both runs that copy it must keep the picture.
    void offlinePictureCopiedOntoItselfIsKept()
    {
        // The picture box names the file that both runs write to. Its bytes must survive the test
        // pages and the standard script unchanged.
        const QString temp = m_root + QStringLiteral("/htdocs/temp");
        QDir().mkpath(temp);
        const QString picture = temp + QStringLiteral("/offline.jpg");
        QVERIFY(QFile::copy(m_root + QStringLiteral("/htdocs/offline.jpg"), picture));
        const QByteArray bytes = readAll(picture);
        Publisher p(env());
        // The program "true" exits at once with code 0, so the upload finishes without any network
        // access.
        p.ftp().setProgram(QStringLiteral("true"));
        p.fast_Camtest_btn_Click(picture);
        QCOMPARE(readAll(picture), bytes);
        StandardScriptInputs in{QStringLiteral("127.0.0.1"), QStringLiteral("u"), QStringLiteral("p"), QString(),
                                picture, m_root + QStringLiteral("/htdocs/J9webcam.html"), false};
        QVERIFY(p.RunStandardScript(in));
        QCOMPARE(readAll(picture), bytes);
        // Waits for the client to end before the slot ends and the temporary folder is removed.
        QTRY_VERIFY(p.ftp().isIdle());
    }

    void escapeWord_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "user" << QByteArray("user") << true;
        QTest::newRow("blank quote backslash") << "p a\"s\\s" << QByteArray("p\\ a\\\"s\\\\s") << true;
        QTest::newRow("line break refused") << "a\nb" << QByteArray("a\nb") << false;
        QTest::newRow("nul refused") << QString::fromUtf16(u"a\0b", 3) << QByteArray("a\0b", 3) << false;
    }
    void escapeWord()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, escaped);
        QFETCH(bool, ok);
        // Starts as true, so the rows expecting false prove that escapeWord clears it.
        bool isOk = true;
        QCOMPARE(FtpRunner::escapeWord(value, &isOk), escaped);
        QCOMPARE(isOk, ok);
    }

    void lineBreakInValueUploadsNothing()
    {
        Publisher p(env());
        // The user value carries CRLF followed by a second command. The run is refused before any
        // client starts, and the runner stays idle.
        StandardScriptInputs in{QStringLiteral("127.0.0.1"), QStringLiteral("u\r\nquote site"), QStringLiteral("x"),
                                QString(), m_root + QStringLiteral("/htdocs/offline.jpg"),
                                m_root + QStringLiteral("/htdocs/J9webcam.html"), false};
        QVERIFY(!p.RunStandardScript(in));
        QVERIFY(p.ftp().isIdle());
    }

    // A page that cannot be written here (a full disk) is not uploaded: the page left in the
    // folder by the last run (the off-line page of the stop, while the camera runs) would go
    // up in its place. No client starts, the log says which file, and the run is no success.
    void unwrittenPageIsNotUploaded_data()
    {
        // limit is the file size cap in bytes applied through FileSizeLimit. With 4096 the
        // 1000-byte picture fits but the page of over 20000 bytes does not; with 1 neither fits,
        // so both names appear in the failure.
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("atTheEnd");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the start's page") << true << false << false << 4096
                                          << "FTP upload (on-line) not started: J9webcam.html could not be written";
        QTest::newRow("the stop's page") << false << false << false << 4096
                                         << "FTP upload (off-line) not started: J9webcam.html could not be written";
        QTest::newRow("the program's end") << false << false << true << 4096
                                           << "FTP upload (off-line) not started: J9webcam.html could not be written";
        QTest::newRow("the test run's page") << true << true << false << 4096
                                             << "FTP upload (test) not started: J9webcam.html could not be written";
        QTest::newRow("page and picture") << true << false << false << 1
                                          << "FTP upload (on-line) not started: J9webcam.html, offline.jpg could not be written";
    }
    void unwrittenPageIsNotUploaded()
    {
        QFETCH(bool, running);
        QFETCH(bool, testRun);
        QFETCH(bool, atTheEnd);
        QFETCH(int, limit);
        QFETCH(QString, failure);
        const QString temp = m_root + QStringLiteral("/htdocs/temp/");
        const QByteArray oldPage = "<html>the off-line page of the last stop</html>\n";
        // Stands for the page a previous run left in htdocs/temp. It must still be there unchanged
        // after the failed write.
        writeFile(temp + QStringLiteral("J9webcam.html"), oldPage);
        // A page larger than the room left, and a small picture that fits.
        QByteArray page = "<html><!-- APPLET Start //-->on line<!-- APPLET Ende //-->"
                          "<!-- OFFLINE Start //-->off line<!-- OFFLINE Ende //-->\n";
        // Repeats placeholder lines until the template passes 20000 bytes, well above the
        // 4096-byte cap.
        while (page.size() < 20000)
            page += "<p>%%ip%% %%groesse_w%%x%%groesse_h%%</p>\n";
        writeFile(m_root + QStringLiteral("/tpl/J9webcam.html"), page + "</html>\n");
        writeFile(m_root + QStringLiteral("/pictures/offline.jpg"), QByteArray(1000, 'j'));
        const QString started = m_root + QStringLiteral("/client-started");
        const QString client = m_root + QStringLiteral("/fake-ftp");
        // The fake client creates a marker file when it runs and discards its input. A missing
        // marker proves that no client started.
        writeFile(client, "#!/bin/sh\ntouch '" + started.toUtf8() + "'\ncat >/dev/null\n");
        // The owner needs execute permission so the runner can start the script.
        QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        app().flags.ServerRunning = running;
        // The event log closes with the program: its end's failure goes to the system log too.
        app().flags.StopRequested = atTheEnd;
        // At the program's end the failure is also a Qt warning; ignoreMessage expects exactly
        // that line.
        if (atTheEnd)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(failure));
        Publisher p(env());
        p.ftp().setProgram(client);
        // Counts finished signals. It must stay at zero, because a run that never started sends
        // none.
        QSignalSpy done(&p.ftp(), &FtpRunner::finished);
        StandardScriptInputs in = inputs(QStringLiteral("pw"));
        in.pageTemplate = m_root + QStringLiteral("/tpl/J9webcam.html");
        in.offlinePicture = m_root + QStringLiteral("/pictures/offline.jpg");
        {
            // The cap holds only while `disk` lives in this block. The retry below runs without
            // it.
            const FileSizeLimit disk{rlim_t(limit)};
            // The test run goes through std_vorschau_btn_Click and shows the failure in a prompt.
            // The other rows check that RunStandardScript reports false.
            if (testRun)
                p.std_vorschau_btn_Click(in);
            else
                QVERIFY(!p.RunStandardScript(in));
        }
        QVERIFY(p.ftp().isIdle());
        // A short wait, so a finished signal emitted late would still be counted.
        QTest::qWait(50);
        QCOMPARE(done.size(), 0);
        QVERIFY(!QFile::exists(started));
        QCOMPARE(readAll(temp + QStringLiteral("J9webcam.html")), oldPage);
        const QStringList log = logMessages();
        QVERIFY2(log.contains(QStringLiteral("cannot write %1J9webcam.html (File too large)").arg(temp)),
                 qPrintable(log.join(u'\n')));
        // Exactly one FTP upload line, and it names the mode and every unwritten file.
        QCOMPARE(log.filter(QStringLiteral("FTP upload")), QStringList{failure});
        QCOMPARE(app().scriptedPrompts().asked, testRun ? QStringList{failure} : QStringList());
        QVERIFY(!app().flags.UiBusy);

        // With room again the same run goes up.
        app().flags.StopRequested = false;
        // With the cap gone, the same inputs succeed: the client starts and finishes once.
        QVERIFY(p.RunStandardScript(in));
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(QFile::exists(started));
    }

    // The fast script's preview and the test pages open only a page that was written: an older
    // one would pass for it.
    void unwrittenPagesAreNotOpened()
    {
        // A 20000-byte template under a 1-byte cap cannot be written by either call.
        writeFile(m_root + QStringLiteral("/tpl/page.html"), QByteArray(20000, 'p'));
        Publisher p(env());
        {
            const FileSizeLimit disk{rlim_t(1)};
            p.RunFastScript(m_root + QStringLiteral("/tpl/page.html"), true);
            p.fast_Camtest_btn_Click(m_root + QStringLiteral("/htdocs/offline.jpg"));
        }
        // Nothing is opened, neither the preview URL nor a test page.
        QCOMPARE(m_opened, QStringList());
        // Three failed writes are logged across the two calls.
        QCOMPARE(logMessages().filter(QStringLiteral("cannot write")).size(), 3);
        // After the cap is lifted, the same call writes the page and opens its preview.
        p.RunFastScript(m_root + QStringLiteral("/tpl/page.html"), true);
        QCOMPARE(m_opened, QStringList{QStringLiteral("http://127.0.0.1:3080/page.html?reload=4711")});
    }

    // A cleared folder of processed pages gets the shipped style sheet back with the next page
    // written there, whichever page it is; one that is there stays as it is.
    void clearedFolderGetsTheStyleSheetBack_data()
    {
        // Each writer runs twice: once with htdocs/temp/style.css absent, and once with an edited
        // copy already there.
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("present");
        for (const char *writer : {"fast script", "test pages", "standard script"}) {
            QTest::newRow(writer) << QString::fromLatin1(writer) << false;
            QTest::newRow(QByteArray(writer) + ", one there") << QString::fromLatin1(writer) << true;
        }
    }
    void clearedFolderGetsTheStyleSheetBack()
    {
        QFETCH(QString, writer);
        QFETCH(bool, present);
        const QString shipped = m_root + QStringLiteral("/htdocs/style.css");
        // init does not copy style.css, so it is placed in htdocs here as the shipped source.
        QVERIFY(QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/style.css"), shipped));
        const QString served = m_root + QStringLiteral("/htdocs/temp/style.css");
        const QByteArray own = "body { background: teal; } /* edited here */\n";
        if (present)
            writeFile(served, own);
        Publisher p(env());
        p.ftp().setProgram(QStringLiteral("true"));
        if (writer == QLatin1String("fast script")) {
            p.RunFastScript(m_root + QStringLiteral("/htdocs/J9webcam.html"), false);
        } else if (writer == QLatin1String("test pages")) {
            p.fast_Camtest_btn_Click(m_root + QStringLiteral("/htdocs/offline.jpg"));
        } else {
            QVERIFY(p.RunStandardScript(inputs(QStringLiteral("pw"))));
            QTRY_VERIFY(p.ftp().isIdle());
        }
        // An existing sheet keeps its edited content. A missing one is recreated byte for byte
        // from the shipped copy.
        QCOMPARE(readAll(served), present ? own : readAll(shipped));
    }

    void writeScript(quint16 port)
    {
        // The port is written into the open line, and the placeholders are left for the publisher
        // to fill. The two put lines each carry a local and a remote name.
        writeFile(m_root + QStringLiteral("/htdocs/script.txt"),
                  QByteArray("open %%ftp%% ") + QByteArray::number(port)
                      + "\nuser %%user%% %%pass%%\nbinary\ncd %%pfad%%\nput %%von1%% %%von2%%\nput %%von3%% %%von4%%\nbye\n");
    }

    StandardScriptInputs inputs(const QString &password) const
    {
        // Fixed to loopback, user camuser, the login folder, the shipped offline picture and page
        // template, and false for the last field.
        return {QStringLiteral("127.0.0.1"), QStringLiteral("camuser"), password, QString(),
                m_root + QStringLiteral("/htdocs/offline.jpg"), m_root + QStringLiteral("/htdocs/J9webcam.html"), false};
    }

    // tnftp ends with code 0 after a refused connection or login: the failure must still be
    // logged (one line, without the password or the command), reported as failed, and shown
    // by the test run. While the program ends, the line also goes to standard error, as the
    // event log closes with the window.
    void failedUploadsAreLoggedAndShown_data()
    {
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<QString>("expected");
        const QString refused = QStringLiteral("FTP upload (%1) failed: cannot connect (Connection refused)");
        const QString login = QStringLiteral("FTP upload (%1) failed: login refused (530 Authentication failed.)");
        QTest::newRow("closed port") << false << false << false << refused.arg(QStringLiteral("off-line"));
        QTest::newRow("closed port, test run") << false << true << false << refused.arg(QStringLiteral("test"));
        QTest::newRow("closed port, at exit") << false << false << true << refused.arg(QStringLiteral("off-line"));
        QTest::newRow("login refused") << true << false << false << login.arg(QStringLiteral("off-line"));
        QTest::newRow("login refused, test run") << true << true << false << login.arg(QStringLiteral("test"));
        QTest::newRow("login refused, at exit") << true << false << true << login.arg(QStringLiteral("off-line"));
    }
    void failedUploadsAreLoggedAndShown()
    {
        QFETCH(bool, serverUp);
        QFETCH(bool, testRun);
        QFETCH(bool, atExit);
        QFETCH(QString, expected);
        // Only rows with a server need Python. The closed-port rows connect to a port that was
        // freed and then left unused.
        if (serverUp && !QFile::exists(kPython))
            QSKIP("Debian's python3 is not installed");
        const quint16 port = freePort();
        QProcess server;
        if (serverUp) {
            QDir().mkpath(m_root + QStringLiteral("/ftproot"));
            // The server expects "right" while the client sends wr0ng-Secret, so the login is
            // refused.
            QVERIFY(startFtpServer(server, port, m_root + QStringLiteral("/ftproot"), QStringLiteral("right")));
        }
        writeScript(port);
        const QString password = QStringLiteral("wr0ng-Secret");
        Publisher p(env());
        QSignalSpy done(&p.ftp(), &FtpRunner::finished);
        if (atExit) {
            // As the exit button does: the stop's upload, then the wait for it.
            app().flags.StopRequested = true;
            // At exit the failure line must appear as a Qt warning. In the other rows
            // failOnWarning makes any such warning fail the test.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
        } else {
            QTest::failOnWarning(QRegularExpression(QStringLiteral("FTP upload")));
        }
        if (testRun)
            p.std_vorschau_btn_Click(inputs(password));
        else
            QVERIFY(p.RunStandardScript(inputs(password)));
        // Waits up to 30 s and must report that the upload ended within the bound.
        if (atExit)
            QVERIFY(p.finishUploadsAtExit(30000));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        // The second argument of finished is false: the client's exit code does not count as
        // success.
        QCOMPARE(done.first().at(1).toBool(), false);
        const QStringList failures = logMessages().filter(QStringLiteral("FTP upload ("));
        QCOMPARE(failures, QStringList{expected});
        QCOMPARE(p.ftp().lastFailure(), expected);
        // A transcript is kept even when the run failed.
        QVERIFY(!p.ftp().lastTranscript().isEmpty());
        if (testRun) {
            QTRY_COMPARE(app().scriptedPrompts().asked.size(), 1);
            const QString shown = app().scriptedPrompts().asked.first();
            // The prompt starts with the logged line followed by CRLF, and the password appears
            // nowhere in it.
            QVERIFY2(shown.startsWith(expected + QStringLiteral("\r\n")), qPrintable(shown));
            QVERIFY(!shown.contains(password));
        } else {
            QTest::qWait(50);
            QVERIFY(app().scriptedPrompts().asked.isEmpty());
        }
        // Neither the password nor the user command line may reach any log row.
        QVERIFY(!logMessages().join(u'|').contains(password));
        QVERIFY(!logMessages().join(u'|').contains(QStringLiteral("user camuser")));
        if (serverUp) {
            server.kill();
            server.waitForFinished();
        }
    }

    // The program's end waits for the off-line upload, also with StopRequested set, and shows
    // the seconds left; past its bound it ends the client and logs the cut.
    void exitWaitsForTheUpload_data()
    {
        QTest::addColumn<int>("boundMs");
        QTest::addColumn<bool>("finished");
        QTest::newRow("finishes within the bound") << 30000 << true;
        QTest::newRow("cut at the bound") << 300 << false;
    }
    void exitWaitsForTheUpload()
    {
        QFETCH(int, boundMs);
        QFETCH(bool, finished);
        if (!QFile::exists(kPython))
            QSKIP("Debian's python3 is not installed");
        const QString ftpRoot = m_root + QStringLiteral("/ftproot");
        QDir().mkpath(ftpRoot);
        const quint16 port = freePort();
        QProcess server;
        // Each store is delayed by 1 s, so two puts take at least two seconds.
        QVERIFY(startFtpServer(server, port, ftpRoot, QStringLiteral("pw"), 1.0));
        writeScript(port);
        QStringList progress;
        QObject listening;
        // Collects every text set on lblDriver while the program's end waits.
        connect(&app().lblDriver, &TextHolder::textChanged, &listening, [&](const QString &t) { progress << t; });
        Publisher p(env());
        QVERIFY(p.RunStandardScript(inputs(QStringLiteral("pw"))));
        // Set after the upload started, as the exit button does before the wait.
        app().flags.StopRequested = true;
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(p.finishUploadsAtExit(boundMs), finished);
        QVERIFY(p.ftp().isIdle());
        const QStringList log = logMessages();
        if (finished) {
            QVERIFY(waited.elapsed() >= 1500);  // two uploads of a second each
            QCOMPARE(readAll(ftpRoot + QStringLiteral("/offline.jpg")), readAll(m_root + QStringLiteral("/htdocs/offline.jpg")));
            QVERIFY(readAll(ftpRoot + QStringLiteral("/J9webcam.html")).contains("OFFLINE Start"));
            // The first progress text uses the whole bound in seconds: 30000 ms shows "30 s left".
            QVERIFY(progress.contains(QStringLiteral("FTP upload: %1 s left").arg(boundMs / 1000)));
            QVERIFY(log.filter(QStringLiteral("cut")).isEmpty());
        } else {
            // A 300 ms bound ends the wait well before the uploads could finish. The progress text
            // still shows "1 s left" for it.
            QVERIFY(waited.elapsed() < 5000);
            QVERIFY(progress.contains(QStringLiteral("FTP upload: 1 s left")));
            QCOMPARE(log.filter(QStringLiteral("cut")), QStringList{QStringLiteral("FTP upload (off-line) cut: not finished in time")});
        }
        QVERIFY(log.contains(QStringLiteral("waiting for the FTP upload to finish")));
        server.kill();
        server.waitForFinished();
    }

    // The shipped script, told the test server's port, as the program's start and end run it.
    void useShippedScript(quint16 port)
    {
        QByteArray script = readAll(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/script.txt"));
        // The shipped script must begin with an open line without a port; the port is appended to
        // that line only.
        QVERIFY(script.startsWith("open %%ftp%%\n"));
        script.replace("open %%ftp%%\n", "open %%ftp%% " + QByteArray::number(port) + '\n');
        writeFile(m_root + QStringLiteral("/htdocs/script.txt"), script);
        // Puts the shipped processed style sheet into htdocs/temp, where the upload takes it from.
        QDir().mkpath(m_root + QStringLiteral("/htdocs/temp"));
        QFile::copy(QStringLiteral(J9_SOURCE_DIR "/data/htdocs/temp/style.css"),
                    m_root + QStringLiteral("/htdocs/temp/style.css"));
    }

    // An upload cut at the program's end leaves every file on the web space whole: the old
    // one, or none where there was none. One that finishes leaves the new files and nothing
    // else, the style sheet the page links among them.
    void cutUploadLeavesWholeFiles_data()
    {
        QTest::addColumn<int>("bytesPerSecond");
        QTest::addColumn<int>("boundMs");
        QTest::addColumn<bool>("oldFiles");
        QTest::addColumn<bool>("finished");
        // At 1000 bytes per second, a 1500 ms bound cuts the upload. At 1000000 bytes per second,
        // a 30 s bound lets it finish.
        QTest::newRow("cut, old files there") << 1000 << 1500 << true << false;
        QTest::newRow("cut, nothing there") << 1000 << 1500 << false << false;
        QTest::newRow("finished") << 1000000 << 30000 << true << true;
    }
    void cutUploadLeavesWholeFiles()
    {
        QFETCH(int, bytesPerSecond);
        QFETCH(int, boundMs);
        QFETCH(bool, oldFiles);
        QFETCH(bool, finished);
        if (!QFile::exists(kPython))
            QSKIP("Debian's python3 is not installed");
        const QString ftpRoot = m_root + QStringLiteral("/ftproot");
        QDir().mkpath(ftpRoot);
        const QStringList names{QStringLiteral("J9webcam.html"), QStringLiteral("offline.jpg"), QStringLiteral("style.css")};
        if (oldFiles) {
            for (const QString &name : names)
                writeFile(ftpRoot + u'/' + name, "old " + name.toUtf8() + QByteArray(3000, 'o'));
        }
        const quint16 port = freePort();
        QProcess server;
        QVERIFY(startThrottledFtpServer(server, port, ftpRoot, bytesPerSecond));
        useShippedScript(port);
        app().flags.ServerRunning = finished;  // the start's upload, or the end's
        Publisher p(env());
        QVERIFY(p.RunStandardScript(inputs(QStringLiteral("pw"))));
        QCOMPARE(p.finishUploadsAtExit(boundMs), finished);
        const QString temp = m_root + QStringLiteral("/htdocs/temp/");
        // A cut run must leave each remote file either its old content or missing, never partly
        // written.
        for (const QString &name : names) {
            const QByteArray remote = readAll(ftpRoot + u'/' + name);
            // A style sheet already there is the site owner's: it stays.
            if (finished && !(oldFiles && name == QLatin1String("style.css")))
                QCOMPARE(remote, readAll(temp + name));
            else
                QCOMPARE(remote, oldFiles ? "old " + name.toUtf8() + QByteArray(3000, 'o') : QByteArray("<missing>"));
        }
        if (finished) {
            // A finished run started with the server running, so the uploaded page has no OFFLINE
            // block.
            QVERIFY(!readAll(ftpRoot + QStringLiteral("/J9webcam.html")).contains("OFFLINE Start"));
            // Hidden files are listed as well, so any temporary file left behind would make the
            // list differ.
            QCOMPARE(QDir(ftpRoot).entryList(QDir::Files | QDir::Hidden), QStringList({names[0], names[1], names[2]}));
        }
        server.kill();
        server.waitForFinished();
    }

    // The shipped script against servers that answer as rented web space does, each run twice
    // over files already there, some also over the temporary files a killed run left. After
    // every run each file on the server is the new one, whole, where the server lets it be put
    // in place (for a style sheet the owner put there, the owner's); elsewhere the old one,
    // whole. Nothing of the upload is left anywhere on the server, nothing lands outside the
    // remote folder, and the log names each file that did not reach its place.
    void serversOfEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ownerStyle");
        QTest::addColumn<bool>("leftovers");  // a killed run's temporary files are there
        QTest::addColumn<QString>("folder");  // the remote folder; it must exist ("" is the login folder)
        QTest::addColumn<QStringList>("placed");    // the files that are new after each run
        QTest::addColumn<QStringList>("failures");  // each run's failure lines, after "failed: "
        const QString page = QStringLiteral("J9webcam.html"), picture = QStringLiteral("offline.jpg"),
                      sheet = QStringLiteral("style.css");
        const QStringList all{page, picture, sheet};
        // In these rows all three files are placed and no failure is logged.
        QTest::newRow("Linux server") << "plain" << false << false << "" << all << QStringList();
        QTest::newRow("no rename over an existing file") << "norename" << false << false << "" << all << QStringList();
        QTest::newRow("stores confirmed with 250") << "reply250" << false << false << "" << all << QStringList();
        QTest::newRow("no names beginning with a dot") << "nodot" << false << false << "" << all << QStringList();
        // The data connection ends after 20000 of 52080 bytes. The size check keeps the old
        // picture, and only that one file fails.
        QTest::newRow("data connection closed early, 226")
            << "cutdata" << false << false << "" << QStringList{page, sheet}
            << QStringList{QStringLiteral("offline.jpg did not arrive whole (20000 of 52080 bytes); the old file stays")};
        QTest::newRow("no SIZE, sizes from the listing") << "nosize" << false << false << "" << all << QStringList();
        // A style sheet put there by the owner is never replaced, so only the page and the picture
        // count as placed.
        QTest::newRow("owner's style sheet") << "plain" << true << false << "" << QStringList{page, picture} << QStringList();
        QTest::newRow("owner's style sheet, no rename over")
            << "norename" << true << false << "" << QStringList{page, picture} << QStringList();
        QTest::newRow("owner's style sheet, no SIZE") << "nosize" << true << false << "" << QStringList{page, picture} << QStringList();
        QTest::newRow("no overwrite, a killed run's leftovers") << "nooverwrite" << false << true << "" << all << QStringList();
        QTest::newRow("no overwrite, leftovers, owner's style sheet")
            << "nooverwrite" << true << true << "" << QStringList{page, picture} << QStringList();
        // Every rename is refused, so nothing is placed and each file gets its own failure line.
        const QString noRename = QStringLiteral("%1 could not be put in place (550 Rename/move failure)");
        QTest::newRow("no renaming at all, leftovers")
            << "norenaming" << false << true << "" << QStringList()
            << QStringList{noRename.arg(picture), noRename.arg(sheet), noRename.arg(page)};
        const QString full = QStringLiteral("%1 did not arrive (552 Disk quota exceeded.); the old file stays");
        QTest::newRow("disk full") << "diskfull" << false << false << "" << QStringList()
                                   << QStringList{full.arg(picture), full.arg(sheet), full.arg(page)};
        const QString notPut = QStringLiteral("%1 was not put in place; the old file stays");
        QTest::newRow("a quota refuses the picture")
            << "quota" << false << true << "" << QStringList{page, sheet} << QStringList{full.arg(picture)};
        // The cd into www fails, so nothing is uploaded, and each file is reported as not put in
        // place.
        QTest::newRow("remote folder missing")
            << "plain" << false << false << "www" << QStringList()
            << QStringList{QStringLiteral("remote folder www refused (550 No such file or directory.); nothing was uploaded"),
                           notPut.arg(picture), notPut.arg(sheet), notPut.arg(page)};
    }
    void serversOfEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ownerStyle);
        QFETCH(bool, leftovers);
        QFETCH(QString, folder);
        QFETCH(QStringList, placed);
        QFETCH(QStringList, failures);
        if (!QFile::exists(kPython))
            QSKIP("Debian's python3 is not installed");
        const QString ftpRoot = m_root + QStringLiteral("/ftproot");
        QDir().mkpath(ftpRoot);
        const QByteArray oldPage = "old page";
        const QByteArray oldPicture = "old picture" + QByteArray(3000, 'o');
        const QByteArray ownerSheet = "body { color: maroon; } /* the owner's */\n";
        writeFile(ftpRoot + QStringLiteral("/J9webcam.html"), oldPage);
        writeFile(ftpRoot + QStringLiteral("/offline.jpg"), oldPicture);
        if (ownerStyle)
            writeFile(ftpRoot + QStringLiteral("/style.css"), ownerSheet);
        if (leftovers) {
            // Leftovers a killed run may have left, using the .j9upload suffix; none may remain
            // after a run.
            for (const char *name : {"J9webcam.html.j9upload", "offline.jpg.j9upload", "style.css.j9upload"})
                writeFile(ftpRoot + u'/' + QLatin1String(name), "a killed run's part");
        }
        // A picture of 52,080 bytes, as a camera's off-line picture may be.
        QByteArray picture("\xff\xd8\xff\xe0", 4);
        // Fills the picture one byte at a time up to exactly 52080 bytes, the size the cutdata row
        // reports.
        for (int i = 0; picture.size() < 52080; ++i)
            picture += char(i * 7919 >> 3);
        picture.resize(52080);
        writeFile(m_root + QStringLiteral("/pictures/offline.jpg"), picture);
        const quint16 port = freePort();
        QProcess server;
        QVERIFY(startServerOfKind(server, kind, port, ftpRoot));
        useShippedScript(port);
        StandardScriptInputs in = inputs(QStringLiteral("pw"));
        in.offlinePicture = m_root + QStringLiteral("/pictures/offline.jpg");
        in.remoteFolder = folder;
        const QString temp = m_root + QStringLiteral("/htdocs/temp/");
        // Two runs over the same server: the first with the server running, the second stopped.
        // Each uses a fresh Publisher and a cleared log, so the second run replaces the first
        // run's files.
        for (const bool running : {true, false}) {
            app().log().clear();
            app().flags.ServerRunning = running;  // the start's page, then the end's
            Publisher p(env());
            QSignalSpy done(&p.ftp(), &FtpRunner::finished);
            QVERIFY(p.RunStandardScript(in));
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 60000);
            const QString transcript = p.ftp().lastTranscript();
            QCOMPARE(done.first().at(1).toBool(), failures.isEmpty());
            const QByteArray page = readAll(ftpRoot + QStringLiteral("/J9webcam.html"));
            if (placed.contains(QStringLiteral("J9webcam.html"))) {
                QCOMPARE(page, readAll(temp + QStringLiteral("J9webcam.html")));
                // The OFFLINE block appears only in the page of the stopped run.
                QCOMPARE(page.contains("OFFLINE Start"), !running);
            } else {
                QCOMPARE(page, oldPage);
            }
            QCOMPARE(readAll(ftpRoot + QStringLiteral("/offline.jpg")),
                     placed.contains(QStringLiteral("offline.jpg")) ? picture : oldPicture);
            const QByteArray sheet = readAll(ftpRoot + QStringLiteral("/style.css"));
            if (ownerStyle)
                QCOMPARE(sheet, ownerSheet);
            else
                QCOMPARE(sheet, placed.contains(QStringLiteral("style.css")) ? readAll(temp + QStringLiteral("style.css"))
                                                                              : QByteArray("<missing>"));
            // Everything on the server, in every folder: the files and no temporary one.
            QStringList onServer;
            // Walks subfolders and hidden entries too, so any stray file or folder appears in the
            // list.
            QDirIterator it(ftpRoot, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                onServer << QDir(ftpRoot).relativeFilePath(it.next());
            onServer.sort();
            QStringList expected{QStringLiteral("J9webcam.html"), QStringLiteral("offline.jpg")};
            if (ownerStyle || placed.contains(QStringLiteral("style.css")))
                expected << QStringLiteral("style.css");
            // The sorted list must equal exactly the expected names.
            QCOMPARE(onServer, expected);
            QStringList expectedLines;
            for (const QString &detail : failures)
                expectedLines << QStringLiteral("FTP upload (%1) failed: %2")
                                     .arg(running ? QStringLiteral("on-line") : QStringLiteral("off-line"), detail);
            const QStringList logged = logMessages().filter(QStringLiteral("FTP upload"));
            QVERIFY2(logged == expectedLines, qPrintable(logged.join(u'\n') + u'\n' + transcript));
            // The user command, which carries the password, never reaches the log.
            QVERIFY(!logMessages().join(u'|').contains(QStringLiteral("user camuser")));
        }
        server.kill();
        server.waitForFinished();
    }

    // A client that began the transfers but never saw the server confirm one: nothing was
    // stored, and the log says so for each file instead of letting the run pass.
    void aRunThatStoredNothingSaysSo()
    {
        const QString client = m_root + QStringLiteral("/fake-ftp");
        // The fake client prints a login and two store starts with 150, but no completion reply
        // for either, then says goodbye.
        writeFile(client, "#!/bin/sh\ncat >/dev/null\n"
                          "printf '220 ready.\\n230 Login successful.\\n"
                          "local: /t/offline.jpg remote: offline.jpg.j9upload\\n150 Ok.\\n"
                          "local: /t/J9webcam.html remote: J9webcam.html.j9upload\\n150 Ok.\\n221 Goodbye.\\n'\n");
        QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FtpRunner runner;
        runner.setProgram(client);
        QSignalSpy done(&runner, &FtpRunner::finished);
        // The script text goes in as it is, with a mode label that appears in each log line.
        runner.run("open h\nuser u p\nput /t/offline.jpg offline.jpg\nput /t/J9webcam.html J9webcam.html\nbye\n",
                   QStringLiteral("on-line"));
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().at(1).toBool(), false);
        // Exactly two lines, one for each file that was sent but never confirmed.
        QCOMPARE(logMessages(),
                 (QStringList{QStringLiteral("FTP upload (on-line) failed: offline.jpg was sent, but the server did not "
                                             "confirm it as stored; the old file stays"),
                              QStringLiteral("FTP upload (on-line) failed: J9webcam.html was sent, but the server did not "
                                             "confirm it as stored; the old file stays")}));
        QVERIFY(runner.isIdle());
    }

    // A store cut by the time-out still ends with the clean-up: the temporary names go before
    // the store and again after it, and the log names each file that did not reach its place.
    void aTimedOutStoreStillRemovesItsFiles()
    {
        const QString client = m_root + QStringLiteral("/fake-ftp");
        const QString passes = m_root + QStringLiteral("/passes.txt");
        // When called with -d, the script appends its input to passes.txt and fakes a login.
        // Otherwise it discards its input, prints the start of one store and then sleeps 60 s, so
        // only the time-out can end it.
        writeFile(client, "#!/bin/sh\n"
                          "case \"$*\" in *-d*) cat >>'" + passes.toUtf8() + "'\n"
                          "  printf '220 ready.\\n---> PASS XXXX\\n230 Login successful.\\n'; exit 0;; esac\n"
                          "cat >/dev/null\n"
                          "printf '220 ready.\\n230 Login successful.\\nlocal: /t/offline.jpg remote: offline.jpg.j9upload\\n'\n"
                          "exec sleep 60\n");
        QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FtpRunner runner;
        runner.setProgram(client);
        // A one-second time-out, well below the client's 60 s sleep.
        runner.setTimeoutMs(1000);
        QSignalSpy done(&runner, &FtpRunner::finished);
        runner.run("open h\nuser u p\nput /t/offline.jpg offline.jpg\nput /t/J9webcam.html J9webcam.html\nbye\n",
                   QStringLiteral("on-line"));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        QCOMPARE(done.first().at(1).toBool(), false);
        const QByteArray clear = "open h\nuser u p\ndelete offline.jpg.j9upload\ndelete J9webcam.html.j9upload\nbye\n";
        // The clean-up script deletes both temporary names; it ran twice, once before the store
        // and once after the time-out.
        QCOMPARE(readAll(passes), clear + clear);
        // The time-out is logged first. The picture sent without confirmation and the page never
        // stored each get their own line.
        QCOMPARE(logMessages(),
                 (QStringList{QStringLiteral("FTP upload (on-line) failed: timed out"),
                              QStringLiteral("FTP upload (on-line) failed: offline.jpg was sent, but the server did not "
                                             "confirm it as stored; the old file stays"),
                              QStringLiteral("FTP upload (on-line) failed: J9webcam.html was not put in place; the old "
                                             "file stays")}));
        QVERIFY(runner.isIdle());
    }

    // A real upload to a local FTP server with a password that needs escaping.
    void uploadsPageAndPicture()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            QSKIP("Debian's python3 is not installed");
        const QString ftpRoot = m_root + QStringLiteral("/ftproot");
        QDir().mkpath(ftpRoot + QStringLiteral("/cam"));
        // Contains blanks, a double quote, a backslash and an apostrophe, all of which escapeWord
        // or the shell would otherwise split or change.
        const QString password = QStringLiteral("se cr\"et\\pw 'x");
        const quint16 port = freePort();
        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // pyftpdlib's module mode with -w for write access, -d as root, and one user with this
        // password.
        server.start(python, {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                              QStringLiteral("-w"), QStringLiteral("-d"), ftpRoot, QStringLiteral("-u"),
                              QStringLiteral("camuser"), QStringLiteral("-P"), password});
        QVERIFY(server.waitForStarted());
        // Waits up to 10 s until the server accepts connections.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, port);
                return s.waitForConnected(200);
            }(),
            10000);

        app().flags.ServerRunning = true;
        // With the server running, the uploaded page must carry this address with port 3080 in its
        // picture link.
        app().CurrentIp = QStringLiteral("192.0.2.7");
        Publisher p(env());
        QSignalSpy done(&p.ftp(), &FtpRunner::finished);
        QString transcript;
        connect(&p.ftp(), &FtpRunner::transcript, this, [&](const QString &t) { transcript += t; });
        StandardScriptInputs in{QStringLiteral("127.0.0.1 ") + QString::number(port), QStringLiteral("camuser"),
                                password, QStringLiteral("cam"), m_root + QStringLiteral("/htdocs/offline.jpg"),
                                m_root + QStringLiteral("/htdocs/J9webcam.html"), false};
        // The server name carries the port as a second word: it must not be escaped into one.
        in.ftpServer = QStringLiteral("127.0.0.1");
        QFile script(m_root + QStringLiteral("/htdocs/script.txt"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The port goes into the script's open line; the script is written here instead of using
        // the shipped one.
        script.write(QByteArray("open %%ftp%% ") + QByteArray::number(port)
                     + "\nuser %%user%% %%pass%%\nbinary\ncd %%pfad%%\nput %%von1%% %%von2%%\nput %%von3%% %%von4%%\nbye\n");
        script.close();

        QVERIFY(p.RunStandardScript(in));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        // On failure the collected transcript is printed, to show where the session stopped.
        QVERIFY2(done.first().at(1).toBool(), qPrintable(transcript));
        QCOMPARE(readAll(ftpRoot + QStringLiteral("/cam/J9webcam.html")),
                 readAll(m_root + QStringLiteral("/htdocs/temp/J9webcam.html")));
        QVERIFY(readAll(ftpRoot + QStringLiteral("/cam/J9webcam.html")).contains("http://192.0.2.7:3080/cv.jpg"));
        QCOMPARE(readAll(ftpRoot + QStringLiteral("/cam/offline.jpg")), readAll(m_root + QStringLiteral("/htdocs/offline.jpg")));
        // The password never lands in a file of htdocs/temp nor on the client's command line.
        for (const QFileInfo &fi : QDir(m_root + QStringLiteral("/htdocs/temp")).entryInfoList(QDir::Files))
            QVERIFY2(!readAll(fi.filePath()).contains(password.toUtf8()), qPrintable(fi.fileName()));
        // The fragment "cr" of the password must not appear in the client's arguments, so the
        // password reaches the client only through its input.
        QVERIFY(!p.ftp().lastArguments().join(u' ').contains(QStringLiteral("cr")));
        server.kill();
        server.waitForFinished();
    }
};

// Runs the slots without widgets; the publisher is used only through its methods and signals.
QTEST_GUILESS_MAIN(TestPublisher)
#include "tst_publisher.moc"
