/*
 * Tests helpers for opening targets and programs and for reading system facts: how a target turns
 * into a URL, handing it to the opener, opening the readme, starting a program without a shell,
 * finding a default route in a route table, the machine-id text, and pixel to twip conversion.
 * init installs an opener that records each URL and returns m_openerAnswer, so nothing is really
 * opened, and cleanupTestCase removes it after the last test.
 */
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Services.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        m_opened.clear();
        setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return m_openerAnswer;
        });
        // Setting it after installing the opener is fine: the lambda reads the member at call
        // time, and a test may change it before calling.
        m_openerAnswer = true;
    }
    void cleanupTestCase() { setUrlOpener(nullptr); }

    void shellTargetUrl_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("absolute file") << "/srv/cam/htdocs/index.html"
                                       << QUrl::fromLocalFile(QStringLiteral("/srv/cam/htdocs/index.html"));
        // A blank and a # in a local path stay part of the file name rather than becoming a
        // fragment.
        QTest::newRow("file with blank and hash") << "/a b/#1.html" << QUrl::fromLocalFile(QStringLiteral("/a b/#1.html"));
        QTest::newRow("http") << "http://127.0.0.1:3080/?test=5" << QUrl(QStringLiteral("http://127.0.0.1:3080/?test=5"));
        QTest::newRow("mailto") << "mailto:cam@example.org" << QUrl(QStringLiteral("mailto:cam@example.org"));
        QTest::newRow("www") << "www.example.org" << QUrl(QStringLiteral("http://www.example.org"));
        // A relative name becomes a file URL as it stands, without a folder prepended.
        QTest::newRow("relative name") << "readme.txt" << QUrl::fromLocalFile(QStringLiteral("readme.txt"));
    }
    void shellTargetUrl()
    {
        QFETCH(QString, target);
        QFETCH(QUrl, url);
        QCOMPARE(::shellTargetUrl(target), url);
    }

    void shellOpenHandsTheUrlOn()
    {
        QVERIFY(ShellOpen(QStringLiteral("http://127.0.0.1/x")));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1/x"))});
        // A target of blanks only fails before the opener is called.
        QVERIFY(!ShellOpen(QStringLiteral("  ")));
        QCOMPARE(m_opened.size(), 1);
    }

    void failedOpenIsLoggedWithoutQuery()
    {
        m_openerAnswer = false;
        // When the opener fails, the logged address keeps host and path but drops user info and
        // query.
        QVERIFY(!ShellOpen(QStringLiteral("http://user:pw@127.0.0.1/page?pass=secret")));
        const QString logged = app().log().rows().last().message;
        QVERIFY(logged.contains(QStringLiteral("127.0.0.1/page")));
        QVERIFY(!logged.contains(QStringLiteral("secret")));
        QVERIFY(!logged.contains(QStringLiteral("pw")));
    }

    void showReadmeOpensTheFileAsOneUrl()
    {
        QTemporaryDir dir;
        // The folder name holds a blank and a semicolon; the readme must still arrive as one file
        // URL.
        const QString appPath = dir.path() + QStringLiteral("/my cam; rm -rf x");
        QVERIFY(QDir().mkpath(appPath));
        QFile readme(appPath + QStringLiteral("/readme.txt"));
        QVERIFY(readme.open(QIODevice::WriteOnly));
        readme.close();
        app().setAppPath(appPath);
        ShowReadme();
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(readme.fileName())});
    }

    void showReadmeWithoutFileLogs()
    {
        QTemporaryDir dir;
        app().setAppPath(dir.path());
        ShowReadme();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(app().log().rows().last().message.startsWith(QStringLiteral("readme.txt not found")));
    }

    void runCommandUsesNoShell()
    {
        // A shell would run this as a command; as a program name it does not exist.
        QVERIFY(!RunCommand(QStringLiteral("true; echo hi"), {}));
        QVERIFY(app().log().rows().last().message.startsWith(QStringLiteral("could not start")));
        // A program that exists starts even with arguments holding a blank or $(x).
        QVERIFY(RunCommand(QStringLiteral("true"), {QStringLiteral("a b"), QStringLiteral("$(x)")}));
    }

    void defaultRoute_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("online");
        // A header line, then tab-separated rows; the rows below differ in interface, destination,
        // flags or column count.
        const QByteArray head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        QTest::newRow("default route up") << head + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" << true;
        QTest::newRow("only a local network") << head + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" << false;
        // This row matches the default-route-up row except for Flags, so the flags decide.
        QTest::newRow("default route down") << head + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n" << false;
        // A row on interface lo does not count.
        QTest::newRow("loopback only") << head + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n" << false;
        // The default row need not be first.
        QTest::newRow("second line is the default")
            << head + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
                      "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
            << true;
        QTest::newRow("header only") << head << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A row with too few columns is not counted.
        QTest::newRow("cut short") << head + "eth0\t00000000\t010200C0\t0003\n" << false;
    }
    void defaultRoute()
    {
        QFETCH(QByteArray, table);
        QFETCH(bool, online);
        QCOMPARE(hasDefaultRoute(table), online);
    }

    void machineIdText_data()
    {
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << qint32(1234567890) << "1234567890";
        // A negative serial becomes 0 followed by its magnitude: -1234567 gives 0 and 1234567.
        QTest::newRow("negative: leading zero, same length") << qint32(-1234567) << "01234567";
        // The magnitude 2147483648 lies outside qint32, yet the text comes out whole.
        QTest::newRow("lowest") << std::numeric_limits<qint32>::min() << "02147483648";
        QTest::newRow("zero") << qint32(0) << "0";
    }
    void machineIdText()
    {
        QFETCH(qint32, serial);
        QFETCH(QString, text);
        QCOMPARE(::machineIdText(serial), text);
    }

    void machineIdOfTheProgramFolder()
    {
        QTemporaryDir dir;
        app().setAppPath(dir.path());
        const QString id = GetMachineId();
        // Some file systems have no id; when there is one it is digits only and stable.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]*$")).match(id).hasMatch());
        QCOMPARE(GetMachineId(), id);
        app().setAppPath(dir.path() + QStringLiteral("/missing"));
        // A folder that does not exist yields an empty id.
        QCOMPARE(GetMachineId(), QString());
    }

    void twips_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("twips");
        // Twips are pixels times 1440 over dpi: 100 × 1440 / 96 = 1500.
        QTest::newRow("96 dpi") << 100 << 96.0 << 1500;
        QTest::newRow("120 dpi") << 100 << 120.0 << 1200;
        // 1 × 1440 / 192 = 7.5 rounds to 8 and 3 × 1440 / 192 = 22.5 to 22: halves go to the even
        // number.
        QTest::newRow("192 dpi, 7.5 to even 8") << 1 << 192.0 << 8;
        QTest::newRow("192 dpi, 22.5 to even 22") << 3 << 192.0 << 22;
        QTest::newRow("negative") << -2 << 96.0 << -30;
        // A resolution of 0 gives 0 instead of dividing, and the reverse check is skipped.
        QTest::newRow("no resolution") << 100 << 0.0 << 0;
    }
    void twips()
    {
        QFETCH(int, pixels);
        QFETCH(double, dpi);
        QFETCH(int, twips);
        QCOMPARE(pixelsToTwips(pixels, dpi), twips);
        // The way back recovers the pixels, e.g. 22 twips at 192 dpi gives 2.93, rounded to 3.
        if (dpi > 0)
            QCOMPARE(twipsToPixels(twips, dpi), pixels);
    }

    void twipsWithoutScreenUse96Dpi()
    {
        // Without a screen 96 dpi is used: 10 × 1440 / 96 = 150.
        QCOMPARE(PixelsToTwipsX(10), 150);
        QCOMPARE(PixelsToTwipsY(10), 150);
    }

private:
    QList<QUrl> m_opened;
    bool m_openerAnswer = true;
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
