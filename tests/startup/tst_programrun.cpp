// The real program, started as the desktop's autostart entry starts it, serves the camera
// picture and the viewer page on 127.0.0.1 and ends cleanly on SIGTERM.
#include "common/AppPaths.h"
#include "common/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>


namespace {
[[maybe_unused]] int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

struct Answer {
    int status = 0;
    QByteArray body;
};

[[maybe_unused]] Answer fetch(QNetworkAccessManager &net, const QString &url, int timeoutMs)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = net.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    if (reply->isFinished()) {
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
    }
    reply->abort();
    reply->deleteLater();
    return a;
}
} // namespace

class TestProgramRun : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesSettingsAndEndsOnSigterm()
    {
        QTemporaryDir dir;
        for (const char *sub : {"Language", "htdocs"})
            AppPaths::copyTree(QStringLiteral(J9_OUTPUT_DIR "/") + QString::fromLatin1(sub),
                               dir.filePath(QString::fromLatin1(sub)));
        QProcess program;
        program.setProcessEnvironment(environment(dir.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(J9_OUTPUT_DIR "/J9_Server"), {});
        QVERIFY(program.waitForStarted(10000));
        // The first activation writes the defaults; the file appears once the window is up.
        const QString ini = dir.filePath(QStringLiteral("Webcam.ini"));
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(ini) && waited.elapsed() < 60000 && program.state() == QProcess::Running)
            QTest::qWait(100);
        QVERIFY(QFile::exists(ini));
        // The report is written before the window shows; it names this machine's processor.
        QFile report(dir.filePath(QStringLiteral("System.dat")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray reportText = report.readAll();
        QVERIFY(reportText.startsWith("*** "));
        QVERIFY(reportText.endsWith("\r\n\r\n"));
        QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
        if (cpuinfo.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
                if (line.startsWith("model name")) {
                    QVERIFY2(reportText.contains(line.mid(line.indexOf(':') + 1).trimmed()), reportText.constData());
                    break;
                }
            }
        }
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void autostartServesAndExits()
    {
        QTemporaryDir dir;
        for (const char *sub : {"Language", "htdocs", "Bitmaps"})
            AppPaths::copyTree(QStringLiteral(J9_OUTPUT_DIR "/") + QString::fromLatin1(sub),
                               dir.filePath(QString::fromLatin1(sub)));
        const int port = freePort();
        QVERIFY(port > 0);
        QFile ini(dir.filePath(QStringLiteral("Webcam.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Bound to the loopback address as the manual second address, with the fast script on so
        // that the server hands out the viewer page.
        ini.write(QStringLiteral("[Options]\r\nAutostart=1\r\nMinistart=0\r\nServerPort=%1\r\nSollsound=0\r\n"
                                 "usesecondip=1\r\nmanusecondip=1\r\nsecondip=127.0.0.1\r\n"
                                 "[Fast]\r\nactiv=1\r\nhtmlfile=%2\r\n")
                      .arg(port)
                      .arg(dir.filePath(QStringLiteral("htdocs/J9webcam.html")))
                      .toUtf8());
        ini.close();

        QProcess program;
        program.setProcessEnvironment(environment(dir.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(J9_OUTPUT_DIR "/J9_Server"), {QStringLiteral("/autostarter")});
        QVERIFY(program.waitForStarted(10000));

        QNetworkAccessManager net;
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        Answer picture;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && program.state() == QProcess::Running) {
            picture = fetch(net, base + QStringLiteral("cv.jpg"), 3000);
            if (picture.status == 200)
                break;
            QTest::qWait(250);
        }
        QCOMPARE(picture.status, 200);
        QVERIFY(picture.body.startsWith("\xFF\xD8"));

        const Answer page = fetch(net, base + QStringLiteral("J9webcam.html"), 5000);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("<html") || page.body.contains("<HTML"));

        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A new user's first hour: the first run on an empty program folder, then only the autostart
    // switch and a port set by hand, then a start as the desktop's autostart entry does it. The
    // server must listen on the address the first run chose and serve the picture. The program
    // chooses among the computer's own addresses, so this runs in a network namespace that
    // holds only the loopback: the test talks to nothing but 127.0.0.1.
    void freshInstallListensAfterAutostart()
    {
        if (!qEnvironmentVariableIsSet("J9_TEST_LOOPBACK_ONLY")) {
            runInLoopbackNamespace(QStringLiteral("freshInstallListensAfterAutostart"));
            return;
        }
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Webcam.ini"));
        {
            QProcess first;
            first.setProcessEnvironment(environment(dir.path()));
            first.setProcessChannelMode(QProcess::ForwardedChannels);
            first.start(QStringLiteral(J9_OUTPUT_DIR "/J9_Server"), {});
            QVERIFY(first.waitForStarted(10000));
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(ini) && waited.elapsed() < 90000 && first.state() == QProcess::Running)
                QTest::qWait(100);
            QVERIFY(QFile::exists(ini));
            QTest::qWait(500);
            first.terminate();
            QVERIFY(first.waitForFinished(30000));
            QCOMPARE(first.exitCode(), 0);
        }
        const int port = freePort();
        QVERIFY(port > 0);
        IniFile::clearCache();
        QVERIFY(IniFile::write(ini, QStringLiteral("Options"), QStringLiteral("Autostart"), QStringLiteral("1")));
        QVERIFY(IniFile::write(ini, QStringLiteral("Options"), QStringLiteral("ServerPort"), QString::number(port)));

        QProcess program;
        program.setProcessEnvironment(environment(dir.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(J9_OUTPUT_DIR "/J9_Server"), {QStringLiteral("/autostarter")});
        QVERIFY(program.waitForStarted(10000));
        QNetworkAccessManager net;
        Answer picture;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 90000 && program.state() == QProcess::Running) {
            picture = fetch(net, QStringLiteral("http://127.0.0.1:%1/cv.jpg").arg(port), 3000);
            if (picture.status == 200)
                break;
            QTest::qWait(250);
        }
        QCOMPARE(picture.status, 200);
        QVERIFY(picture.body.startsWith("\xFF\xD8"));
        // What a browser pointed at the server fetches: the viewer page, its style sheet.
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        const Answer root = fetch(net, base, 5000);
        QCOMPARE(root.status, 200);
        QVERIFY(root.body.contains("cv.jpg"));
        QVERIFY(root.body.contains("style.css"));
        QVERIFY(!root.body.contains("%%"));
        QCOMPARE(fetch(net, base + QStringLiteral("J9webcam.html"), 5000).body, root.body);
        const Answer style = fetch(net, base + QStringLiteral("style.css"), 5000);
        QCOMPARE(style.status, 200);
        QVERIFY(!style.body.isEmpty());
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
    }

private:
    // Runs one test function of this program again inside a new network namespace with only
    // the loopback up; skipped where namespaces cannot be made (no privilege).
    static void runInLoopbackNamespace(const QString &function)
    {
        if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("true")}) != 0)
            QSKIP("no network namespace can be made here");
        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("J9_TEST_LOOPBACK_ONLY"), QStringLiteral("1"));
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::ForwardedChannels);
        inner.start(QStringLiteral("unshare"),
                    {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("ip link set lo up && exec \"$0\" \"$@\""), QCoreApplication::applicationFilePath(),
                     function});
        QVERIFY(inner.waitForStarted(10000));
        QVERIFY(inner.waitForFinished(280000));
        QCOMPARE(inner.exitStatus(), QProcess::NormalExit);
        QCOMPARE(inner.exitCode(), 0);
    }

    static QProcessEnvironment environment(const QString &appPath)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("J9_SPEECH"), QStringLiteral("off"));
        env.insert(QStringLiteral("J9_PROMPTS"), QStringLiteral("auto"));
        env.insert(QStringLiteral("J9_TESTPATTERN"), QStringLiteral("on"));
        env.insert(QStringLiteral("J9_APP_PATH"), appPath);
        return env;
    }
};

QTEST_MAIN(TestProgramRun)
#include "tst_programrun.moc"
