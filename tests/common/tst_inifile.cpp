/*
 * Tests the INI layer: ReadIni and WriteIni, IniFile's cache, state and failure reporting, and
 * IniDocument, which parses bytes and writes them back. Lookups ignore case in section and key,
 * trim the value and take the first match. Each line decodes as UTF-8 when it is valid and
 * otherwise byte by byte as Windows-1252. A write changes only the key's line and keeps comments,
 * unknown lines, line ends and a byte-order mark. init clears the cache and AppState before each
 * test, so no test reads what an earlier one cached or shown.
 */
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/AppState.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestIniFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The bytes are written exactly as given, with no line-end translation; the file closes when f
    // leaves scope.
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
        // Port appears three times: with blanks in [Options], again as port in the same section,
        // and in a second section spelled [options]. Only the first counts.
        const QByteArray legacy = "; comment\r\n[Options]\r\nPort = 3080 \r\nport=9999\r\n[options]\r\nport=1\r\n";
        QTest::newRow("crlf, trimmed") << legacy << "Options" << "Port" << "3080";
        QTest::newRow("case-insensitive section and key") << legacy << "OPTIONS" << "PORT" << "3080";
        QTest::newRow("first match wins") << legacy << "options" << "port" << "3080";
        QTest::newRow("missing key") << legacy << "Options" << "nokey" << "";
        QTest::newRow("missing section") << legacy << "Nope" << "Port" << "";
        QTest::newRow("lf file") << QByteArray("[a]\nk=v\n") << "A" << "K" << "v";
        QTest::newRow("value with equals") << QByteArray("[a]\nk=x=y\n") << "a" << "k" << "x=y";
        QTest::newRow("comment line not a key") << QByteArray("[a]\n;k=1\nk=2\n") << "a" << "k" << "2";
        // The bytes FC DF 80 do not form valid UTF-8, so the line falls back to Windows-1252,
        // where they are ü, ß and €.
        QTest::newRow("cp1252 legacy") << QByteArray("[a]\nk=Gr\xfc\xdf\x80\n") << "a" << "k"
                                      << QString::fromUtf8("Grüß€");
        QTest::newRow("utf8") << QByteArray("[a]\nk=Grüß\n") << "a" << "k" << QString::fromUtf8("Grüß");
        // A value read is cut to its first 254 characters.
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
        // The key matches the existing port line of [options] without regard to case. The line is
        // rewritten with the caller's spelling, Port=8080, while the header keeps its own.
        QVERIFY(WriteIni(p, QStringLiteral("Options"), QStringLiteral("Port"), QStringLiteral("8080")));
        // A new key goes after the section's last non-blank line, here after odd line and before
        // the blank line.
        QVERIFY(WriteIni(p, QStringLiteral("Options"), QStringLiteral("newkey"), QStringLiteral("n")));
        // A missing section is added at the end after a blank line, with CRLF like the rest of the
        // file.
        QVERIFY(WriteIni(p, QStringLiteral("Fresh"), QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("; top comment\r\n[options]\r\nPort=8080\r\nodd line\r\nnewkey=n\r\n\r\n"
                                         "[Unknown]\r\nx=1\r\n\r\n[Fresh]\r\na=b\r\n"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(p).constData(), &st), 0);
        // The written file is readable and writable by its owner alone.
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    void writeNeverInjectsLines()
    {
        const QString p = m_dir.filePath(QStringLiteral("inject.ini"));
        // CR and LF are removed from a value, so it cannot start a section of its own; the pieces
        // between them stay joined.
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
        // Writing into a folder that does not exist fails and returns 0.
        QCOMPARE(WriteIni(m_dir.filePath(QStringLiteral("no/such/dir.ini")), QStringLiteral("a"),
                          QStringLiteral("b"), QStringLiteral("c")), 0);
    }

    // A file the program wrote in UTF-8, with one line edited by hand in another encoding: each
    // line reads in its own encoding, and a write changes the written line alone. Writing a key
    // with the value it already has (a save writes every key of its block) changes nothing.
    void mixedEncodingRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Latin-1 umlauts") << QByteArray("street=Stra\xdf" "e 5, K\xf6ln") << "street"
                                         << QString::fromUtf8("Straße 5, Köln");
        QTest::newRow("Windows-1252 euro and dash") << QByteArray("price=5 \x80 \x96 net") << "price"
                                                    << QString::fromUtf8("5 € – net");
        // The lone C3 is cut-short UTF-8, so the line falls back to Windows-1252 and reads as Ã.
        // In the next row 81, which is unassigned there, maps to U+0081.
        QTest::newRow("UTF-8 cut short") << QByteArray("cut=M\xc3") << "cut" << QString::fromUtf8("MÃ");
        QTest::newRow("byte unassigned in 1252") << QByteArray("odd=a\x81z") << "odd" << QString::fromUtf16(u"a\u0081z");
        QTest::newRow("UTF-8 like the rest") << QByteArray("sun=\xe2\x98\x80") << "sun" << QString::fromUtf8("☀");
    }
    void mixedEncodingRoundTrip()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // One section mixes a valid UTF-8 line with the row's line in its own encoding, and the
        // HomePage line has blanks around =.
        const QByteArray before = "[Options]\r\nServerPort=3080\r\n[Services]\r\nname=J\xc3\xbcrgen M\xc3\xbcller \xe2\x80\x93 "
                                  "Stra\xc3\x9f" "e 5 \xe2\x98\x80\r\n"
                                  + line + "\r\nHomePage = http://example.org/\r\n";
        const QString p = writeFile(QStringLiteral("mixed.ini"), before);
        const QString services = QStringLiteral("Services");
        const QString name = QString::fromUtf8("Jürgen Müller – Straße 5 ☀");
        QCOMPARE(ReadIni(p, services, QStringLiteral("name")), name);
        QCOMPARE(ReadIni(p, services, key), value);
        // Writing back the value just read must leave that line's bytes as they were, whatever
        // their encoding.
        QVERIFY(WriteIni(p, services, key, value));
        // The value equals the one on file, so the line with its blanks around = stays as written.
        QVERIFY(WriteIni(p, services, QStringLiteral("HomePage"), QStringLiteral("http://example.org/")));
        QVERIFY(WriteIni(p, QStringLiteral("Options"), QStringLiteral("ServerPort"), QStringLiteral("8080")));
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected = before;
        // Only the ServerPort line may differ from the bytes first written.
        expected.replace("ServerPort=3080", "ServerPort=8080");
        QCOMPARE(f.readAll(), expected);
        // With the cache cleared, the reads below parse the rewritten file from disk.
        IniFile::clearCache();
        QCOMPARE(ReadIni(p, services, QStringLiteral("name")), name);
        QCOMPARE(ReadIni(p, services, key), value);
    }

    // Line ends and a byte-order mark stay as they were; a line added after a last line without
    // a line end gives that line the file's own.
    void lineEndsStay_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        // The last line had no line end, and its rewritten form gets none either.
        QTest::newRow("no final line end") << QByteArray("[a]\r\nk=1") << QByteArray("[a]\r\nk=2");
        QTest::newRow("mixed line ends") << QByteArray("[a]\nx=1\r\nk=1\ry=2\n") << QByteArray("[a]\nx=1\r\nk=2\ry=2\n");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[a]\nk=1\n") << QByteArray("\xef\xbb\xbf[a]\nk=2\n");
        // j=1 gains CRLF, the ending the file uses, before k=2 is added after it.
        QTest::newRow("new key after a last line without end") << QByteArray("[a]\r\nj=1")
                                                               << QByteArray("[a]\r\nj=1\r\nk=2\r\n");
    }
    void lineEndsStay()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        const IniDocument doc = IniDocument::fromBytes(file);
        // A document parsed and written back untouched gives the same bytes.
        QCOMPARE(doc.toBytes(), file);
        IniDocument changed = doc;
        changed.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
        QCOMPARE(changed.toBytes(), written);
    }

    // The cap is on the bytes of the file: one byte more and the file is not read at all, and a
    // save never replaces it.
    void sizeCap_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("read");
        // At exactly kMaxFileBytes the file is read; one byte more and it is refused.
        QTest::newRow("at the cap") << IniFile::kMaxFileBytes << true;
        QTest::newRow("one byte above") << IniFile::kMaxFileBytes + 1 << false;
        // resize makes a 64 MiB file of NUL bytes far above the cap.
        QTest::newRow("sparse 64 MB") << (qint64(64) << 20) << false;
    }
    void sizeCap()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, read);
        const QByteArray head = "[a]\nk=v\n;";
        const QString p = writeFile(QStringLiteral("big.ini"), head);
        {
            QFile f(p);
            QVERIFY(f.resize(bytes));  // the rest reads as NUL bytes, in the comment line
        }
        // A refused file reads as an empty value, the same as a missing key.
        QCOMPARE(IniFile::read(p, QStringLiteral("a"), QStringLiteral("k")), read ? QStringLiteral("v") : QString());
        QCOMPARE(IniFile::state(p), read ? IniFile::FileState::Readable : IniFile::FileState::Unreadable);
        // A refused read leaves a failure with its reason, here TooLarge; a file within the cap
        // leaves none.
        const auto failure = IniFile::takeUnreportedFailure(p);
        QCOMPARE(failure.has_value(), !read);
        if (failure)
            QCOMPARE(failure->reason, IniFile::Refusal::TooLarge);
        // write fails on a refused file and keeps its head and size unchanged.
        QCOMPARE(IniFile::write(p, QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("w")), read);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(head.size()), read ? QByteArray("[a]\nk=w\n;") : head);
        // The size stays the same after a write, since w has as many bytes as v.
        QCOMPARE(f.size(), bytes);
    }

    void externalChangeIsSeen()
    {
        const QString p = writeFile(QStringLiteral("ext.ini"), "[a]\nk=1\n");
        QCOMPARE(IniFile::read(p, QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("1"));
        // The cached value must not be returned once the file on disk has changed; here the new
        // bytes are also one longer.
        writeFile(QStringLiteral("ext.ini"), "[a]\nk=22\n");
        QCOMPARE(IniFile::read(p, QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("22"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
