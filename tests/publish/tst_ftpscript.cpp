#include "publish/FtpScript.h"

#include <QTest>

class TestFtpScript : public QObject {
    Q_OBJECT
private slots:
    void splitWords_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain") << QByteArray("put /a/b.html b.html") << QStringList{"put", "/a/b.html", "b.html"};
        QTest::newRow("escaped blank") << QByteArray("put /a/my\\ cam.html my\\ cam.html")
                                       << QStringList{"put", "/a/my cam.html", "my cam.html"};
        QTest::newRow("quoted") << QByteArray("put \"/a/my cam.html\"  x") << QStringList{"put", "/a/my cam.html", "x"};
        QTest::newRow("tabs") << QByteArray("\tput\ta\tb ") << QStringList{"put", "a", "b"};
        QTest::newRow("empty") << QByteArray("") << QStringList{};
    }
    void splitWords()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, values);
        QStringList got;
        for (const FtpScript::Word &w : FtpScript::splitWords(line))
            got << w.value;
        QCOMPARE(got, values);
    }

    void temporaryName_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("temporary");
        // No leading dot: some servers refuse such names.
        QTest::newRow("name") << "offline.jpg" << "offline.jpg.j9upload";
        QTest::newRow("in a folder") << "cam/J9webcam.html" << "cam/J9webcam.html.j9upload";
        QTest::newRow("absolute") << "/htdocs/my cam.html" << "/htdocs/my cam.html.j9upload";
    }
    void temporaryName()
    {
        QFETCH(QString, target);
        QFETCH(QString, temporary);
        QCOMPARE(FtpScript::temporaryName(target), temporary);
    }

    // A script as the standard script writes it, and a user's own lines: only uploads with a
    // target of their own change in the first pass. The later passes keep the lines that open
    // and shape the session and put their own commands where the uploads were; the user's other
    // lines ran once and are not repeated.
    void stagesUploadsAndBuildsLaterPasses()
    {
        const QByteArray script = "open ftp.example.com\r\nuser cam se\\ cret\r\nbinary\r\ncd www\r\n"
                                  "put /t/offline.jpg offline.jpg\r\nsend /t/my\\ page.html my\\ page.html\r\n"
                                  "put /t/notes.txt\r\nmput *.gif\r\nchmod 644 offline.jpg\r\nbye\r\n";
        const FtpScript::Plan plan = FtpScript::stageUploads(script);
        QCOMPARE(plan.firstPass, QByteArray("open ftp.example.com\r\nuser cam se\\ cret\r\nbinary\r\ncd www\r\n"
                                            "put /t/offline.jpg offline.jpg.j9upload\n"
                                            "send /t/my\\ page.html my\\ page.html.j9upload\n"
                                            "put /t/notes.txt\r\nmput *.gif\r\nchmod 644 offline.jpg\r\nbye\r\n"));
        QCOMPARE(plan.uploads.size(), 2);
        QCOMPARE(plan.uploads[1].temporary, QStringLiteral("my page.html.j9upload"));
        QCOMPARE(plan.uploads[1].local, QStringLiteral("/t/my page.html"));
        QCOMPARE(plan.uploads[1].target, QStringLiteral("my page.html"));

        const auto rename = [&](int i) {
            const FtpScript::Upload &u = plan.uploads.at(i);
            return QList<QByteArray>{FtpScript::command("rename", {u.temporaryRaw, u.targetRaw})};
        };
        QCOMPARE(FtpScript::laterPass(plan, rename),
                 QByteArray("open ftp.example.com\nuser cam se\\ cret\nbinary\ncd www\n"
                            "rename offline.jpg.j9upload offline.jpg\n"
                            "rename my\\ page.html.j9upload my\\ page.html\nbye\n"));
        // A picture that did not arrive whole is removed; the page still goes up.
        const auto pageOnly = [&](int i) {
            const FtpScript::Upload &u = plan.uploads.at(i);
            return i == 0 ? QList<QByteArray>{FtpScript::command("delete", {u.temporaryRaw})} : rename(i);
        };
        QCOMPARE(FtpScript::laterPass(plan, pageOnly),
                 QByteArray("open ftp.example.com\nuser cam se\\ cret\nbinary\ncd www\n"
                            "delete offline.jpg.j9upload\n"
                            "rename my\\ page.html.j9upload my\\ page.html\nbye\n"));
        QCOMPARE(FtpScript::laterPass(plan, [](int) { return QList<QByteArray>(); }), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestFtpScript)
#include "tst_ftpscript.moc"
