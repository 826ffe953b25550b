// Ending the program while the server runs publishes the off-line page: the real program,
// started by its autostart entry with the standard script active, uploads its page to a slow
// FTP server on 127.0.0.1; SIGTERM ends it, and the page on the server must then be the
// off-line one (the end waits for the upload instead of killing the FTP client).
#include "common/AppPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Binds a listener on an ephemeral localhost port and returns that port, or 0 if listening failed.
// The probe closes when it goes out of scope, so the port is free again for the FTP server or the
// program to take.
int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A missing or unreadable file reads as an empty array, so the checks below treat a page not yet
// uploaded as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pyftpdlib whose every upload waits `delay` seconds before it is answered, as a slow line
// would.
const char *const kSlowServer =
    "import sys, time\n"
    "from pyftpdlib.authorizers import DummyAuthorizer\n"
    "from pyftpdlib.handlers import FTPHandler\n"
    "from pyftpdlib.servers import FTPServer\n"
    "port, root, delay = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])\n"
    "class Slow(FTPHandler):\n"
    "    def ftp_STOR(self, file, mode='w'):\n"
    "        time.sleep(delay)\n"
    "        return FTPHandler.ftp_STOR(self, file, mode)\n"
    "authorizer = DummyAuthorizer()\n"
    "authorizer.add_user('cam', 'pw', root, perm='elradfmw')\n"
    "Slow.authorizer = authorizer\n"
    "FTPServer(('127.0.0.1', port), Slow).serve_forever()\n";

} // namespace

class TestExitUpload : public QObject {
    Q_OBJECT
private slots:
    void endingTheProgramUploadsTheOfflinePage()
    {
        // The slow FTP server needs this interpreter, so without it the test is skipped rather
        // than failed.
        if (!QFile::exists(kPython))
            QSKIP("Debian's python3 is not installed");
        QTemporaryDir dir;
        // The program's Language, htdocs and Bitmaps folders are copied from the build output into
        // the temporary folder.
        for (const char *sub : {"Language", "htdocs", "Bitmaps"})
            AppPaths::copyTree(QStringLiteral(J9_OUTPUT_DIR "/") + QString::fromLatin1(sub),
                               dir.filePath(QString::fromLatin1(sub)));
        const QString ftpRoot = dir.filePath(QStringLiteral("ftproot"));
        QVERIFY(QDir().mkpath(ftpRoot));
        const int ftpPort = freePort();
        QProcess ftp;
        ftp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -c, Python sets sys.argv[0] to "-c", so the port, the root and the 1.5 s delay
        // arrive as argv[1] to argv[3], as the server script reads them.
        ftp.start(kPython, {QStringLiteral("-c"), QString::fromLatin1(kSlowServer), QString::number(ftpPort), ftpRoot,
                            QStringLiteral("1.5")});
        QVERIFY(ftp.waitForStarted());
        // Polls for up to 10 s, each try waiting 200 ms to connect, so nothing is uploaded before
        // pyftpdlib listens.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(ftpPort));
                return s.waitForConnected(200);
            }(),
            10000);

        // The shipped script names no port: this one does.
        QFile script(dir.filePath(QStringLiteral("htdocs/script.txt")));
        // Only the port is written literally; every other field keeps the %%name%% form, and the
        // two put lines carry the page and the picture.
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("open %%ftp%% " + QByteArray::number(ftpPort)
                     + "\nuser %%user%% %%pass%%\nbinary\ncd %%pfad%%\nput %%von1%% %%von2%%\nput %%von3%% %%von4%%\nbye\n");
        script.close();
        const QString htdocs = dir.filePath(QStringLiteral("htdocs/"));
        QFile ini(dir.filePath(QStringLiteral("Webcam.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The server port comes from a second freePort() call made while the FTP server already
        // listens, so it cannot be ftpPort. htmlfile and offpic point into the copied htdocs
        // through the trailing slash of htdocs.
        ini.write(QStringLiteral("[Options]\r\nAutostart=1\r\nMinistart=0\r\nServerPort=%1\r\nSollsound=0\r\n"
                                 "usesecondip=1\r\nmanusecondip=1\r\nsecondip=127.0.0.1\r\n"
                                 "[Standard]\r\nactiv=1\r\nserver=127.0.0.1\r\nuser=cam\r\npass=pw\r\n"
                                 "htmlfile=%2J9webcam.html\r\noffpic=%2offline.jpg\r\n")
                      .arg(freePort())
                      .arg(htdocs)
                      .toUtf8());
        ini.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("J9_SPEECH"), QStringLiteral("off"));
        env.insert(QStringLiteral("J9_PROMPTS"), QStringLiteral("auto"));
        env.insert(QStringLiteral("J9_TESTPATTERN"), QStringLiteral("on"));
        env.insert(QStringLiteral("J9_APP_PATH"), dir.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(J9_OUTPUT_DIR "/J9_Server"), {QStringLiteral("/autostarter")});
        QVERIFY(program.waitForStarted(10000));

        // The start uploads the on-line page (without the off-line block), then the picture.
        const QString page = ftpRoot + QStringLiteral("/J9webcam.html");
        QElapsedTimer waited;
        waited.start();
        // Waits up to 60 s and stops early if the program exits. The picture is uploaded after the
        // page, so its arrival means the on-line page is already on the server.
        while (waited.elapsed() < 60000 && program.state() == QProcess::Running
               && !QFile::exists(ftpRoot + QStringLiteral("/offline.jpg")))
            QTest::qWait(100);
        QVERIFY(QFile::exists(ftpRoot + QStringLiteral("/offline.jpg")));
        QVERIFY(!readAll(page).isEmpty());
        // The page must be the on-line one: not empty and without the OFFLINE Start block.
        QVERIFY(!readAll(page).contains("OFFLINE Start"));

        // On Unix this sends SIGTERM. Every STOR waits 1.5 s on the server, so the end must
        // outlast that upload; a normal exit with code 0 shows the signal was handled rather than
        // fatal.
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // On failure the message shows the page as it is on the server.
        QVERIFY2(readAll(page).contains("OFFLINE Start"), readAll(page).constData());
        // The server runs serve_forever() and never ends by itself, so it is killed.
        ftp.kill();
        ftp.waitForFinished();
    }
};

// The test drives the program only through a process and files, so no GUI application object is
// made here.
QTEST_GUILESS_MAIN(TestExitUpload)
#include "tst_exitupload.moc"
