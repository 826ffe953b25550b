// The page the server hands out at `/` while the fast script writes a new one onto a full
// disk: the old page stays whole and is served as it was, and the event log says why.
#include "helpers/ServerRig.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/helpers/FileSizeLimit.h"
#include "publish/Publisher.h"
#include "server/HttpAnswers.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A page of about `bytes` bytes, as a user's template with its own text would be.
QByteArray page(const QByteArray &title, int bytes)
{
    QByteArray text = "<html><head><title>" + title + "</title></head><body>\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "<p>Line " + QByteArray::number(i) + " of the camera page at %%ip%%.</p>\n";
    return text + "</body></html>\n";
}

} // namespace

class TestServedPageFullDisk : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }

    // The limit lies below the new page, and below or above the old page's size: the old page
    // is whole either way.
    void fullDiskKeepsTheServedPage_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("nothing of the new page fits") << 1;
        QTest::newRow("the first 4 KB fit") << 4096;
        QTest::newRow("all but the end fits") << 12000;
    }
    void fullDiskKeepsTheServedPage()
    {
        QFETCH(int, limit);
        ServerSettings s = ServerRig::settings(1);
        s.FastHtmlFile = QStringLiteral("cam.html");
        ServerRig rig(s);
        const QString templatePath = rig.dir.filePath(QStringLiteral("pages/cam.html"));
        writeFile(templatePath, page("old", 6000));
        Publisher publisher{PublishEnv()};
        publisher.RunFastScript(templatePath, false);
        TestClient client(rig.port);
        client.get("/");
        auto answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        const QByteArray old = answer->body;
        QVERIFY(old.contains("<title>old</title>") && old.endsWith("</html>\n"));

        writeFile(templatePath, page("new", 16000));
        {
            const FileSizeLimit disk{rlim_t(limit)};
            publisher.RunFastScript(templatePath, false);
        }
        client.get("/");
        answer = client.read();
        QVERIFY(answer);
        QCOMPARE(answer->status, 200);
        QCOMPARE(answer->body, old);
        QCOMPARE(QDir(rig.dir.filePath(QStringLiteral("htdocs/temp"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("cam.html")});
        QCOMPARE(app().log().messages().filter(QStringLiteral("cannot write")).size(), 1);

        // With room again, the new page replaces it whole.
        publisher.RunFastScript(templatePath, false);
        client.get("/");
        answer = client.read();
        QVERIFY(answer);
        QVERIFY(answer->body.contains("<title>new</title>") && answer->body.endsWith("</html>\n"));
    }
};

QTEST_GUILESS_MAIN(TestServedPageFullDisk)
#include "tst_servedpagefulldisk.moc"
