// Standard clients against the server on 127.0.0.1: Python's http.client and curl must read
// every answer as the server means it. They run as processes while the server goes on serving
// in this thread; each is bounded by its own time limit, far above what a sound answer takes.

#include "helpers/ServerRig.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runClient(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Four requests on one http.client connection object, which opens a new connection only
// when an answer said "close"; one line per answer: status, Connection header, body length.
const char *const kPythonClient = R"(
import http.client, sys
port, mode = int(sys.argv[1]), sys.argv[2]
class Http10(http.client.HTTPConnection):
    _http_vsn = 10
    _http_vsn_str = 'HTTP/1.0'
connection = (Http10 if mode.startswith('1.0') else http.client.HTTPConnection)('127.0.0.1', port, timeout=10)
headers = {'close': {'Connection': 'close'}, '1.0 keep-alive': {'Connection': 'keep-alive'}}.get(mode, {})
for path in ['/cv.jpg', '/style.css', '/cv.jpg', '/nothing']:
    connection.request('GET', path, headers=headers)
    answer = connection.getresponse()
    body = answer.read()
    print(answer.status, answer.getheader('Connection'), len(body))
)";

} // namespace

class TestHttpClients : public QObject {
    Q_OBJECT

    QString m_python;
    QString m_curl;

    // A body of two kilobytes, for the requests that send one.
    static QString bodyFile(QTemporaryFile &file)
    {
        if (!file.open())
            return {};
        file.write(QByteArray(2048, 'b'));
        file.close();
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        // Debian's interpreter: the one first on the path may be another.
        m_python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStandardPaths::findExecutable(QStringLiteral("python3"));
        m_curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    }
    void init() { AppState::resetForTests(); }

    // http.client trusts the Connection header: an answer that says keep-alive on a connection
    // the server then closes makes its next request fail.
    void pythonFollowsTheConnectionHeader_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("connection");  // what every answer says; empty: as each answer has it
        QTest::newRow("HTTP/1.1") << QStringLiteral("1.1") << QByteArray();
        QTest::newRow("HTTP/1.1, close") << QStringLiteral("close") << QByteArray("close");
        QTest::newRow("HTTP/1.0") << QStringLiteral("1.0") << QByteArray("close");
        QTest::newRow("HTTP/1.0, keep-alive") << QStringLiteral("1.0 keep-alive") << QByteArray("keep-alive");
    }
    void pythonFollowsTheConnectionHeader()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, connection);
        if (m_python.isEmpty())
            QSKIP("python3 is not installed");
        ServerRig rig(ServerRig::settings(1));
        const Run run = runClient(m_python, {QStringLiteral("-c"), QString::fromLatin1(kPythonClient),
                                             QString::number(rig.port), mode});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        const QList<QByteArray> statuses{"200", "404", "200", "404"};  // no style sheet written yet
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].split(' ');
            QCOMPARE(fields.value(0), statuses[i]);
            if (!connection.isEmpty())
                QCOMPARE(fields.value(1), connection);
        }
    }

    // curl waits for "100 Continue" before it sends a body; a method the server does not serve
    // and an expectation it does not know are refused before the body, at once.
    void curlGetsItsAnswersAtOnce_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("continued");
        const QString expect = QStringLiteral("Expect: 100-continue");
        QTest::newRow("GET with a body") << QStringList{"-X", "GET", "-H", expect} << QByteArray("200") << true;
        QTest::newRow("POST") << QStringList{"-H", expect} << QByteArray("501") << false;
        QTest::newRow("unknown expectation") << QStringList{"-X", "GET", "-H", "Expect: 200-ok"}
                                             << QByteArray("417") << false;
    }
    void curlGetsItsAnswersAtOnce()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, status);
        QFETCH(bool, continued);
        if (m_curl.isEmpty())
            QSKIP("curl is not installed");
        ServerRig rig(ServerRig::settings(1));
        QTemporaryFile body;
        const QString bodyPath = bodyFile(body);
        QVERIFY(!bodyPath.isEmpty());
        // Left waiting, curl would give up after 20 s, long before it stops waiting for leave.
        const QStringList arguments = QStringList{"-sS", "-v", "--http1.1", "--expect100-timeout", "60",
                                                  "--max-time", "20", "-o", "/dev/null", "-w", "%{http_code}",
                                                  "--data-binary", "@" + bodyPath}
            + options + QStringList{QStringLiteral("http://127.0.0.1:%1/cv.jpg").arg(rig.port)};
        const Run run = runClient(m_curl, arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, status);
        QCOMPARE(run.err.contains("< HTTP/1.1 100 Continue"), continued);
    }

    // Two pictures in one curl run: the kept connection carries both, and after an answer
    // that says "close" curl connects anew without a failure.
    void curlReusesOnlyAKeptConnection_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("connects");
        QTest::newRow("kept") << QStringList() << QByteArray("1 0 ");
        QTest::newRow("close") << QStringList{"-H", "Connection: close"} << QByteArray("1 1 ");
    }
    void curlReusesOnlyAKeptConnection()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, connects);
        if (m_curl.isEmpty())
            QSKIP("curl is not installed");
        ServerRig rig(ServerRig::settings(1));
        const QString url = QStringLiteral("http://127.0.0.1:%1/cv.jpg").arg(rig.port);
        const Run run = runClient(m_curl, QStringList{"-sS", "--http1.1", "--max-time", "20", "-o", "/dev/null",
                                                      "-o", "/dev/null", "-w", "%{num_connects} "}
                                              + options + QStringList{url, url});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, connects);
    }
};

QTEST_GUILESS_MAIN(TestHttpClients)
#include "tst_httpclients.moc"
