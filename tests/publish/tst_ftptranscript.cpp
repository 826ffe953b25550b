/*
 * These tests drive FtpTranscript, which reads an ftp client's verbose output and decides whether
 * the run failed. Text is handed to feed() in arbitrary pieces, then finish() is called, and only
 * after that are failure(), lines(), stored(), sent(), refusals() and replies() read. The tests
 * show how a failure is classed: a connection problem, a refused login, an upload refusal naming
 * the remote file, or a refused command. With setCommandsShown(true), the "--->" lines are paired
 * with their final replies. One test checks that an overlong reply detail is cut short and
 * stripped of control characters.
 */
#include "publish/FtpTranscript.h"

#include <QTest>

// Transcripts as tnftp -v writes them (taken from runs against pyftpdlib and a closed port):
// the client ends with code 0 in every one of them, so the transcript is all there is.
class TestFtpTranscript : public QObject {
    Q_OBJECT
private slots:
    void failures_data()
    {
        QTest::addColumn<QByteArray>("transcript");
        // An empty expected text means failure() must be empty.
        QTest::addColumn<QString>("described");  // empty: no failure
        QTest::newRow("upload done") << QByteArray(
            "Connected to 127.0.0.1.\n220 pyftpdlib 1.5.7 ready.\n331 Username ok, send password.\n"
            "230 Login successful.\nRemote system type is UNIX.\nUsing binary mode to transfer files.\n"
            "200 Type set to: Binary.\n250 \"/cam\" is the current directory.\n"
            "local: /tmp/x/htdocs/temp/J9webcam.html remote: J9webcam.html\n"
            "229 Entering extended passive mode (|||60513|).\n150 File status okay. About to open data connection.\n"
            "226 Transfer complete.\n1201 bytes sent in 00:00 (5.26 KiB/s)\n221 Goodbye.\n")
                                     << QString();
        // The reason given in parentheses is the text after the quoted address in the client's own
        // message. The later "Not connected." lines do not replace it.
        QTest::newRow("connection refused") << QByteArray(
            "tnftp: Can't connect to `127.0.0.1:1': Connection refused\ntnftp: Can't connect to `127.0.0.1:1'\n"
            "Not connected.\nNot connected.\n")
                                            << QStringLiteral("cannot connect (Connection refused)");
        QTest::newRow("unknown host") << QByteArray(
            "tnftp: Can't lookup `nosuchhost.invalid:ftp': Name or service not known\nNot connected.\n")
                                      << QStringLiteral("cannot connect (Name or service not known)");
        // With no client message and no "Connected" line, the "Not connected." line itself becomes
        // the detail.
        QTest::newRow("no open at all") << QByteArray("Not connected.\nNot connected.\n")
                                        << QStringLiteral("cannot connect (Not connected.)");
        // A 421 right after connecting is a connect failure. Compare row 218, where the same code
        // after an upload is a refused command.
        QTest::newRow("service refused at the greeting") << QByteArray(
            "Connected to 127.0.0.1.\n421 Too many connections.\n")
                                                         << QStringLiteral("cannot connect (421 Too many connections.)");
        // Lines end in CRLF here. Only the first refusal, the 530 after the password, is reported;
        // the later 530s and the bind error do not replace it.
        QTest::newRow("login refused") << QByteArray(
            "Connected to 127.0.0.1.\r\n220 pyftpdlib 1.5.7 ready.\r\n331 Username ok, send password.\r\n"
            "530 Authentication failed.\r\nLogin failed.\r\n530 Log in with USER and PASS first.\r\n"
            "local: /etc/hostname remote: x\r\n530 Log in with USER and PASS first.\r\n"
            "tnftp: Can't bind for data connection: Address already in use\r\n221 Goodbye.\r\n")
                                       << QStringLiteral("login refused (530 Authentication failed.)");
        // A refusal that follows a "local: … remote: offline.jpg" line is charged to that remote
        // name.
        QTest::newRow("upload refused") << QByteArray(
            "220 ready.\n230 Login successful.\nlocal: /t/offline.jpg remote: offline.jpg\n"
            "229 Entering extended passive mode (|||1|).\n553 Could not create file.\n221 Goodbye.\n")
                                        << QStringLiteral("upload of offline.jpg refused (553 Could not create file.)");
        // A local open error from the client also counts as an upload refusal of the remote name
        // "y", with the text after the last colon as the detail.
        QTest::newRow("local file unreadable") << QByteArray(
            "220 ready.\n230 Login successful.\nlocal: /nonexist remote: y\n"
            "tnftp: Can't open `/nonexist': No such file or directory\n221 Goodbye.\n")
                                               << QStringLiteral("upload of y refused (No such file or directory)");
        // A 550 before any "local:" line is a plain command refusal. The 226 that comes later does
        // not clear it.
        QTest::newRow("folder refused") << QByteArray(
            "220 ready.\n230 Login successful.\n550 No such file or directory.\n"
            "local: /a remote: a\n226 Transfer complete.\n221 Goodbye.\n")
                                        << QStringLiteral("command refused (550 No such file or directory.)");
        // The 421 comes after the upload was already reported complete, so it belongs to no
        // transfer and is reported as a refused command.
        QTest::newRow("after a finished upload") << QByteArray(
            "220 ready.\n230 Login successful.\nlocal: /a remote: a\n226 Transfer complete.\n"
            "421 Timeout.\n")
                                                 << QStringLiteral("command refused (421 Timeout.)");
        // A reply counts only when the three digits open the line and are followed by a space, so
        // "550bytes" and " 550 indented" are ignored. The last line has no newline, so finish()
        // must still take it.
        QTest::newRow("a number in a text is no reply") << QByteArray(
            "220 ready.\n230 Login successful.\n550bytes\n 550 indented\n221 Goodbye.")
                                                        << QString();
        // The client's "553 bytes sent" line after a 226 is a byte count, not a refusal.
        QTest::newRow("a transfer of 553 bytes") << QByteArray(
            "220 ready.\n230 Login successful.\nlocal: /a remote: a\n150 Ok.\n226 Transfer complete.\n"
            "553 bytes sent in 00:00 (5.26 KiB/s)\n221 Goodbye.\n")
                                                 << QString();
    }

    void failures()
    {
        QFETCH(QByteArray, transcript);
        QFETCH(QString, described);
        FtpTranscript t;
        // Lines arrive in pieces, split anywhere.
        for (qsizetype at = 0; at < transcript.size(); at += 7)
            t.feed(transcript.mid(at, 7));
        t.finish();
        // failure() is tested for truth and then dereferenced, so it is empty when nothing failed.
        // describe() renders it as "kind (detail)".
        QCOMPARE(t.failure() ? FtpTranscript::describe(*t.failure()) : QString(), described);
        // lines() holds the transcript even for a run with no failure.
        QVERIFY(!t.lines().isEmpty());
    }

    // Only a transfer the server reports complete (226, or 250 as RFC 959 allows) counts as
    // stored; every transfer begun counts as sent; every refused one keeps its own reason.
    void storedFiles_data()
    {
        QTest::addColumn<QByteArray>("done");
        QTest::newRow("226") << QByteArray("226 Transfer complete.");
        QTest::newRow("250") << QByteArray("250 File stored.");
    }
    void storedFiles()
    {
        QFETCH(QByteArray, done);
        FtpTranscript t;
        // Three transfers: the first completes with the row's code, the second gets 150 and is
        // then aborted by 426, and the third cannot open its local file. The final 226 follows the
        // c.css error and is not credited to c.css.
        t.feed("220 ready.\n230 Login successful.\nlocal: /t/a.jpg remote: a.jpg.j9upload\n150 Ok.\n" + done
               + "\n8744 bytes sent in 00:00\nlocal: /t/my page.html remote: my page.html.j9upload\n"
                 "150 Ok.\n426 Connection closed; transfer aborted.\nlocal: /t/c.css remote: c.css\n"
                 "tnftp: Can't open `/t/c.css': No such file or directory\n226 Transfer complete.\n");
        t.finish();
        // Only the first transfer is stored. Names are the remote ones, including the .j9upload
        // suffix.
        QCOMPARE(t.stored(), QStringList{QStringLiteral("a.jpg.j9upload")});
        // sent() lists every transfer begun, in transcript order, whatever its outcome.
        QCOMPARE(t.sent(), (QStringList{QStringLiteral("a.jpg.j9upload"), QStringLiteral("my page.html.j9upload"),
                                        QStringLiteral("c.css")}));
        // A QHash compares without regard to order. Each refusal is keyed by remote name: a server
        // reply keeps its code, and a client error keeps only its reason.
        const QHash<QString, QString> refusals{
            {QStringLiteral("my page.html.j9upload"), QStringLiteral("426 Connection closed; transfer aborted.")},
            {QStringLiteral("c.css"), QStringLiteral("No such file or directory")}};
        QCOMPARE(t.refusals(), refusals);
    }

    // With the commands shown (-d), each command gets its own final reply, a listing its lines;
    // the client's probes that the server refuses fail nothing, a refused login still does.
    void shownCommands()
    {
        FtpTranscript t;
        // This must be set before feeding, because the "--->" lines are read as commands only in
        // this mode.
        t.setCommandsShown(true);
        // FEAT gets 500, and SIZE style.css and RNTO both get 550. None of these makes failure()
        // non-empty at 284.
        t.feed("Connected to 127.0.0.1.\n220 ready.\n---> USER camuser\n331 Username ok.\n---> PASS XXXX\n"
               "230 Login successful.\n---> FEAT\n500 Command not understood.\n---> SIZE my page.html.j9upload\n"
               "213 532\n---> SIZE style.css\n550 style.css is not retrievable.\n---> EPSV\n229 Entering (|||5|).\n"
               "---> LIST offline.jpg.j9upload\n125 Transfer starting.\n"
               "-rw-r--r--   1 root     root        52080 Dec 15 07:51 offline.jpg.j9upload\n226 Transfer complete.\n"
               "---> RNFR a.j9upload\n350 Ready.\n---> RNTO a\n550 Cannot create a file when that file already exists.\n"
               "---> QUIT\n221 Goodbye.\n");
        t.finish();
        QVERIFY(!t.failure());
        QStringList got;
        // A command without an argument leaves two spaces, as in "FEAT  = 500".
        for (const FtpTranscript::Reply &r : t.replies())
            got << QStringLiteral("%1 %2 = %3").arg(r.command, r.argument).arg(r.code);
        // The preliminary 125 on LIST is not taken as its reply; the final 226 is.
        QCOMPARE(got, (QStringList{"USER camuser = 331", "PASS XXXX = 230", "FEAT  = 500", "SIZE my page.html.j9upload = 213",
                                   "SIZE style.css = 550", "EPSV  = 229", "LIST offline.jpg.j9upload = 226",
                                   "RNFR a.j9upload = 350", "RNTO a = 550", "QUIT  = 221"}));
        // text keeps the whole reply line, code included.
        QCOMPARE(t.replies().at(3).text, QStringLiteral("213 532"));
        // output collects the non-reply lines between a command and its final reply, here the
        // single listing line.
        QCOMPARE(t.replies().at(6).output,
                 QStringList{"-rw-r--r--   1 root     root        52080 Dec 15 07:51 offline.jpg.j9upload"});

        FtpTranscript refused;
        refused.setCommandsShown(true);
        // With commands shown, a 530 to PASS still fails the run as a refused login.
        refused.feed("220 ready.\n---> USER camuser\n331 Username ok.\n---> PASS XXXX\n530 Authentication failed.\n"
                     "Login failed.\n");
        refused.finish();
        QVERIFY(refused.failure());
        QCOMPARE(FtpTranscript::describe(*refused.failure()), QStringLiteral("login refused (530 Authentication failed.)"));
    }

    void aLongReplyStaysOneShortLine()
    {
        FtpTranscript t;
        // The reply carries 500 characters and a BEL control character.
        t.feed("220 ready.\n530 " + QByteArray(500, 'x') + "\x07\n");
        t.finish();
        QVERIFY(t.failure());
        // The detail is capped at 170 characters and has the control character removed.
        QVERIFY(t.failure()->detail.size() <= 170);
        QVERIFY(!t.failure()->detail.contains(QChar(7)));
    }
};

QTEST_GUILESS_MAIN(TestFtpTranscript)
#include "tst_ftptranscript.moc"
