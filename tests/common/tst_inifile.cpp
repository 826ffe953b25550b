#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/AppState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestIniFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString p = m_dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }

private slots:
    void init() { IniFile::clearCache(); AppState::resetForTests(); }

    void lookup_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QByteArray legacy = "; comment\r\n[Options]\r\nPort = 3080 \r\nport=9999\r\n[options]\r\nport=1\r\n";
        QTest::newRow("crlf, trimmed") << legacy << "Options" << "Port" << "3080";
        QTest::newRow("case-insensitive section and key") << legacy << "OPTIONS" << "PORT" << "3080";
        QTest::newRow("first match wins") << legacy << "options" << "port" << "3080";
        QTest::newRow("missing key") << legacy << "Options" << "nokey" << "";
        QTest::newRow("missing section") << legacy << "Nope" << "Port" << "";
        QTest::newRow("lf file") << QByteArray("[a]\nk=v\n") << "A" << "K" << "v";
        QTest::newRow("value with equals") << QByteArray("[a]\nk=x=y\n") << "a" << "k" << "x=y";
        QTest::newRow("comment line not a key") << QByteArray("[a]\n;k=1\nk=2\n") << "a" << "k" << "2";
        QTest::newRow("cp1252 legacy") << QByteArray("[a]\nk=Gr\xfc\xdf\x80\n") << "a" << "k"
                                      << QString::fromUtf8("Grüß€");
        QTest::newRow("utf8") << QByteArray("[a]\nk=Grüß\n") << "a" << "k" << QString::fromUtf8("Grüß");
        QTest::newRow("300 chars read as 254") << (QByteArray("[a]\nk=") + QByteArray(300, 'x') + "\n") << "a"
                                               << "k" << QString(254, u'x');
    }
    void lookup()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString p = writeFile(QStringLiteral("lookup.ini"), file);
        app().lblmenue.setText(QStringLiteral("OK"));
        QCOMPARE(ReadIni(p, section, key), expected);
        // The status line is the user's; a read leaves no trace there.
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    }

    void writeKeepsEverythingElse()
    {
        const QString p = writeFile(QStringLiteral("keep.ini"),
                                    "; top comment\r\n[options]\r\nport=3080\r\nodd line\r\n\r\n[Unknown]\r\nx=1\r\n");
        app().lblmenue.setText(QStringLiteral("OK"));
        QVERIFY(WriteIni(p, QStringLiteral("Options"), QStringLiteral("Port"), QStringLiteral("8080")));
        QVERIFY(WriteIni(p, QStringLiteral("Options"), QStringLiteral("newkey"), QStringLiteral("n")));
        QVERIFY(WriteIni(p, QStringLiteral("Fresh"), QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("; top comment\r\n[options]\r\nPort=8080\r\nodd line\r\nnewkey=n\r\n\r\n"
                                         "[Unknown]\r\nx=1\r\n\r\n[Fresh]\r\na=b\r\n"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    void writeNeverInjectsLines()
    {
        const QString p = m_dir.filePath(QStringLiteral("inject.ini"));
        WriteIni(p, QStringLiteral("Highend"), QStringLiteral("pass"), QStringLiteral("x\r\n[Options]\r\nport=1"));
        QCOMPARE(ReadIni(p, QStringLiteral("Options"), QStringLiteral("port")), QString());
        QCOMPARE(ReadIni(p, QStringLiteral("Highend"), QStringLiteral("pass")), QStringLiteral("x[Options]port=1"));
    }

    void missingFileReadsEmptyAndWriteCreates()
    {
        const QString p = m_dir.filePath(QStringLiteral("new.ini"));
        app().lblmenue.setText(QStringLiteral("OK"));
        QCOMPARE(ReadIni(p, QStringLiteral("a"), QStringLiteral("b")), QString());
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        QVERIFY(WriteIni(p, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
        QCOMPARE(ReadIni(p, QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("c"));
        QCOMPARE(WriteIni(m_dir.filePath(QStringLiteral("no/such/dir.ini")), QStringLiteral("a"),
                          QStringLiteral("b"), QStringLiteral("c")), 0);
    }

    void externalChangeIsSeen()
    {
        const QString p = writeFile(QStringLiteral("ext.ini"), "[a]\nk=1\n");
        QCOMPARE(IniFile::read(p, QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
        writeFile(QStringLiteral("ext.ini"), "[a]\nk=22\n");
        QCOMPARE(IniFile::read(p, QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("22"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
