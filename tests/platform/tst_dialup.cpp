// Dial-up entries through NetworkManager's client: the terse output parser, entry names that
// reach the client as one argument whatever they hold, and a system without the client.

#include "common/AppState.h"
#include "platform/DialupNmcli.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test writes an executable shell script named nmcli into m_dir and gives its path to
// DialupNmcli, so the arguments passed and the reply parsed are checked without NetworkManager.
class TestDialup : public QObject {
    Q_OBJECT

private:
    // A stand-in for the client: it records its arguments one per line (NUL-separated, so
    // that any name survives) and prints the canned list.
    QString writeFakeClient(const QByteArray &listing, int exitCode = 0)
    {
        const QString path = m_dir.filePath(QStringLiteral("nmcli"));
        QFile::remove(path);
        QFile f(path);
        // An empty path tells the caller the script could not be made, and listThroughClient
        // checks for it before using the path.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("#!/bin/sh\n");
        // Each argument is followed by a NUL and appended with >>, so several runs in one test add
        // up; init deletes the file before each test.
        f.write("for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" + m_dir.filePath("args").toUtf8() + "'\n");
        // In single quotes the shell keeps backslashes and colons as written, and printf '%s' adds
        // no newline, so DSL\: home:pppoe reaches the parser exactly as the listing has it.
        f.write("printf '%s' '" + listing + "'\n");
        // A non-zero code here makes the client fail, as failingDialReportsError needs.
        f.write("exit " + QByteArray::number(exitCode) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList recordedArguments()
    {
        QFile f(m_dir.filePath(QStringLiteral("args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // "a\0b\0" splits into a, b and an empty last piece that the next line drops; an empty
        // file gives one empty piece, so the result is an empty list.
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        args.removeLast();
        return args;
    }

    QTemporaryDir m_dir;

private slots:
    // Runs before each test and each data row, so args holds only the current run's arguments.
    void init()
    {
        AppState::resetForTests();
        QFile::remove(m_dir.filePath(QStringLiteral("args")));
    }

    void splitTerseLine_data();
    void splitTerseLine();
    void parseConnections_data();
    void parseConnections();
    void listThroughClient();
    void dialNameIsOneArgument_data();
    void dialNameIsOneArgument();
    void failingDialReportsError();
    void missingClient();
};

void TestDialup::splitTerseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "Mobile:gsm" << QStringList{"Mobile", "gsm"};
    QTest::newRow("escaped colon") << "Line\\: 2:pppoe" << QStringList{"Line: 2", "pppoe"};
    QTest::newRow("escaped backslash") << "a\\\\:gsm" << QStringList{"a\\", "gsm"};
    QTest::newRow("backslash then colon") << "a\\\\\\::gsm" << QStringList{"a\\:", "gsm"};
    QTest::newRow("empty name") << ":gsm" << QStringList{"", "gsm"};
    QTest::newRow("trailing backslash") << "a\\" << QStringList{"a\\"};
    QTest::newRow("empty") << "" << QStringList{""};
}

void TestDialup::splitTerseLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(DialupNmcli::splitTerseLine(line), fields);
}

// Only gsm, pppoe, bluetooth and cdma entries are kept, in listed order, and the type is matched
// regardless of case. Empty names and lines without exactly two fields are dropped, and a trailing
// CR is stripped.
void TestDialup::parseConnections_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("dial-up kinds only")
        << QByteArray("Wired connection 1:802-3-ethernet\nMobile:gsm\nHome WiFi:802-11-wireless\n"
                      "DSL:pppoe\nPhone:bluetooth\nOld modem:cdma\nvpn:vpn\n")
        << QStringList{"Mobile", "DSL", "Phone", "Old modem"};
    QTest::newRow("escaped colon in name") << QByteArray("Line\\: work:gsm\n") << QStringList{"Line: work"};
    QTest::newRow("CR LF") << QByteArray("Mobile:gsm\r\n") << QStringList{"Mobile"};
    // The literal is split after \x9f because the hex escape would otherwise take the following e
    // as another digit.
    QTest::newRow("utf-8 name") << QByteArray("Gr\xc3\xbc\xc3\x9f" "e:gsm\n") << QStringList{QStringLiteral("Grüße")};
    QTest::newRow("type case") << QByteArray("M:GSM\n") << QStringList{"M"};
    QTest::newRow("empty name skipped") << QByteArray(":gsm\n") << QStringList{};
    QTest::newRow("three fields skipped") << QByteArray("a:b:gsm\n") << QStringList{};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
    QTest::newRow("no dial-up") << QByteArray("lo:loopback\n") << QStringList{};
}

void TestDialup::parseConnections()
{
    QFETCH(QByteArray, output);
    QFETCH(QStringList, names);
    QCOMPARE(DialupNmcli::parseConnections(output), names);
}

void TestDialup::listThroughClient()
{
    const QString client = writeFakeClient("Mobile:gsm\nLAN:802-3-ethernet\nDSL\\: home:pppoe\n");
    QVERIFY(!client.isEmpty());
    DialupNmcli dialup(client);
    const DialupList list = dialup.listEntries();
    QVERIFY(list.ok);
    QCOMPARE(list.names, (QStringList{"Mobile", "DSL: home"}));
    QCOMPARE(recordedArguments(), DialupNmcli::listArguments());
    // Pins the request to terse output of just NAME and TYPE, the form parseConnections reads.
    QCOMPARE(DialupNmcli::listArguments().join(u' '), QStringLiteral("-t -f NAME,TYPE connection show"));
}

void TestDialup::dialNameIsOneArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << QStringLiteral("My Mobile Line");
    QTest::newRow("shell text") << QStringLiteral("x; touch pwned $(id) `id` | cat > y");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
    QTest::newRow("looks like an option") << QStringLiteral("--help");
    QTest::newRow("line break") << QStringLiteral("two\nlines");
}

void TestDialup::dialNameIsOneArgument()
{
    QFETCH(QString, name);
    // The 7 here is the value given to dialArguments below, so the two must change together.
    DialupNmcli dialup(writeFakeClient({}), {5000, 7, 5000});
    const DialResult result = dialup.dial(name);
    QVERIFY(result.ok);
    const QStringList args = recordedArguments();
    QCOMPARE(args, DialupNmcli::dialArguments(name, 7));
    // The name arrives last and whole, line break and shell characters included.
    QCOMPARE(args.last(), name);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("pwned"))));
}

void TestDialup::failingDialReportsError()
{
    DialupNmcli dialup(writeFakeClient({}, 4));
    const DialResult result = dialup.dial(QStringLiteral("Mobile"));
    QVERIFY(!result.ok);
    QVERIFY(!dialup.dial(QString()).ok); // no entry chosen: nothing is run
    // args holds one dial's worth of arguments, so the empty-name call started nothing. Only
    // lengths are compared, which holds while dialArguments' second parameter leaves the length
    // unchanged.
    QCOMPARE(recordedArguments().size(), DialupNmcli::dialArguments(QStringLiteral("Mobile"), 25).size());
}

void TestDialup::missingClient()
{
    DialupNmcli dialup(m_dir.filePath(QStringLiteral("no-such-nmcli")));
    const DialupList list = dialup.listEntries();
    QVERIFY(!list.ok);
    QVERIFY(list.names.isEmpty());
    QVERIFY(!list.error.isEmpty());
    const DialResult result = dialup.dial(QStringLiteral("Mobile"));
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(QStringLiteral("not installed")));
}

QTEST_GUILESS_MAIN(TestDialup)
#include "tst_dialup.moc"
