// The [Services] settings: which values count as a host, the addresses built from them, and
// the empty default that switches each feature off.

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/ServiceHosts.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks ServiceHosts::normalise, the page addresses built from the four configured hosts, the
// all-empty default, and reading the values from an INI file.
class TestServiceHosts : public QObject {
    Q_OBJECT
private slots:
    void init() { AppState::resetForTests(); }
    void normalise_data();
    void normalise();
    void addresses();
    void emptyMeansOff();
    void readFromSettingsFile();
};

void TestServiceHosts::normalise_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    QTest::newRow("host") << "svc.example.org" << "http://svc.example.org";
    QTest::newRow("host and port") << "127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("http") << "http://svc.example.org" << "http://svc.example.org";
    // A lone trailing slash is dropped, while a slash ending a longer path is kept.
    QTest::newRow("https root") << "https://svc.example.org/" << "https://svc.example.org";
    QTest::newRow("path kept") << "http://svc.example.org/cam/" << "http://svc.example.org/cam/";
    QTest::newRow("trimmed") << "  svc.example.org  " << "http://svc.example.org";
    QTest::newRow("empty") << "" << "";
    // Any other scheme, a blank inside, user info, a fragment or a missing host yields an empty
    // string, which switches the feature off.
    QTest::newRow("ftp") << "ftp://svc.example.org" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("blank inside") << "svc example.org" << "";
    QTest::newRow("user info") << "http://user:pw@svc.example.org" << "";
    QTest::newRow("fragment") << "http://svc.example.org/#x" << "";
    QTest::newRow("no host") << "http://" << "";
}

void TestServiceHosts::normalise()
{
    QFETCH(QString, value);
    QFETCH(QString, result);
    QCOMPARE(ServiceHosts::normalise(value), result);
}

void TestServiceHosts::addresses()
{
    // The four values are used as service host, what-is-my-ip page, portal page and home page, in
    // that order.
    const ServiceHosts h(QStringLiteral("svc.test/"), QStringLiteral("ip.test"), QStringLiteral("http://portal.test/start?x=1"),
                         QStringLiteral("www.test"));
    // The trailing slash of svc.test/ is removed before the page path is appended.
    QCOMPARE(h.addressPage(5), QStringLiteral("http://svc.test/ip.php4?test=5"));
    QCOMPARE(h.dummyPage(), QStringLiteral("http://svc.test/dummy.html"));
    // With an argument, dummyPage adds a test query; without one it adds none.
    QCOMPARE(h.dummyPage(0), QStringLiteral("http://svc.test/dummy.html?test=0"));
    QCOMPARE(h.listingPage(), QStringLiteral("http://svc.test/j9/what.php4"));
    QCOMPARE(h.userPage(QStringLiteral("cam1")), QStringLiteral("http://svc.test/j9/?user=cam1"));
    QCOMPARE(h.offlinePicture(), QStringLiteral("http://svc.test/j9/offline.jpg"));
    QCOMPARE(h.whatIsMyIpPage(99999), QStringLiteral("http://ip.test?test=99999"));
    // The portal address already has a query, so the test number is added with & instead of ?.
    QCOMPARE(h.portalPage(12), QStringLiteral("http://portal.test/start?x=1&test=12"));
    QCOMPARE(h.homePage(), QStringLiteral("http://www.test"));
    // The service's pages are appended to its host, so a query there is refused.
    QVERIFY(!ServiceHosts(QStringLiteral("svc.test/?a=1"), {}, {}, {}).hasServiceHost());
}

void TestServiceHosts::emptyMeansOff()
{
    // A default-built value holds no hosts, and every address it builds is empty.
    const ServiceHosts h;
    QVERIFY(!h.hasServiceHost());
    QVERIFY(h.addressPage(1).isEmpty());
    QVERIFY(h.dummyPage().isEmpty());
    QVERIFY(h.dummyPage(1).isEmpty());
    QVERIFY(h.listingPage().isEmpty());
    QVERIFY(h.userPage(QStringLiteral("u")).isEmpty());
    QVERIFY(h.offlinePicture().isEmpty());
    QVERIFY(h.whatIsMyIpPage(1).isEmpty());
    QVERIFY(h.portalPage(1).isEmpty());
    QVERIFY(h.homePage().isEmpty());
}

void TestServiceHosts::readFromSettingsFile()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Webcam.ini"));
    QVERIFY(ServiceHosts::read(ini).addressPage(1).isEmpty()); // no file: all off
    // Section and key are written in lower case and are still read, so lookup ignores case.
    IniFile::write(ini, QStringLiteral("services"), QStringLiteral("servicehost"), QStringLiteral("127.0.0.1:9"));
    // A refused scheme is not used, and the refusal is logged naming the key.
    IniFile::write(ini, QStringLiteral("Services"), QStringLiteral("PortalPage"), QStringLiteral("gopher://x"));
    const ServiceHosts h = ServiceHosts::read(ini);
    QCOMPARE(h.serviceHost(), QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(h.portalPage(1).isEmpty());
    bool logged = false;
    // Any row mentioning the key counts.
    for (const auto &row : app().log().rows())
        logged = logged || row.message.contains(QStringLiteral("PortalPage"));
    QVERIFY(logged);
}

QTEST_GUILESS_MAIN(TestServiceHosts)
#include "tst_servicehosts.moc"
