// The decisions of the network utilities: the local-address list, the chosen entry, valid
// addresses from outside pages, the source of the second address and the restart rules.

#include "server/NetUtilsRules.h"

#include <QtTest>

using NetUtilsRules::SecondIpSource;
// Registers the enum as a metatype, so it can be a test data column and be read with QFETCH.
Q_DECLARE_METATYPE(SecondIpSource)

class TestNetUtilsRules : public QObject {
    Q_OBJECT
private slots:
    void pickIpv4_data();
    void pickIpv4();
    void chosenEntry_data();
    void chosenEntry();
    void listenAddress_data();
    void listenAddress();
    void validIpv4_data();
    void validIpv4();
    void whatIsMyIp_data();
    void whatIsMyIp();
    void checkIp_data();
    void checkIp();
};

// pickIpv4 keeps IPv4 addresses in their order, drops IPv6, skips loopback unless nothing else is
// left, and lists duplicates once.
void TestNetUtilsRules::pickIpv4_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("picked");
    QTest::newRow("order kept, v6 dropped")
        << QStringList{"192.168.1.5", "fe80::1", "10.0.0.2"} << QStringList{"192.168.1.5", "10.0.0.2"};
    QTest::newRow("loopback skipped") << QStringList{"127.0.0.1", "192.168.1.5"} << QStringList{"192.168.1.5"};
    // Loopback is kept only because it is the sole IPv4 address; ::1 is dropped as IPv6.
    QTest::newRow("only loopback") << QStringList{"127.0.0.1", "::1"} << QStringList{"127.0.0.1"};
    QTest::newRow("duplicates once") << QStringList{"10.0.0.2", "10.0.0.2"} << QStringList{"10.0.0.2"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestNetUtilsRules::pickIpv4()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, picked);
    QList<QHostAddress> list;
    for (const QString &a : addresses)
        list << QHostAddress(a);
    QCOMPARE(NetUtilsRules::pickIpv4(list), picked);
}

// An index within [0, count) is kept; any other value, negative ones included, gives 0, and so
// does an empty list.
void TestNetUtilsRules::chosenEntry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstIpIndex");
    QTest::addColumn<int>("chosen");
    QTest::newRow("in range") << 3 << 2 << 2;
    QTest::newRow("stored 5 of 3 falls back to the first") << 3 << 5 << 0;
    QTest::newRow("negative") << 3 << -1 << 0;
    QTest::newRow("one entry") << 1 << 4 << 0;
    QTest::newRow("empty list") << 0 << 0 << 0;
    QTest::newRow("first") << 2 << 0 << 0;
}

void TestNetUtilsRules::chosenEntry()
{
    QFETCH(int, count);
    QFETCH(int, firstIpIndex);
    QFETCH(int, chosen);
    QCOMPARE(NetUtilsRules::chosenEntry(count, firstIpIndex), chosen);
}

// The last entry is the placeholder; choosing it, or an index past the list, gives the first entry
// with fellBack set; a list holding only the placeholder gives an empty address.
void TestNetUtilsRules::listenAddress_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fellBack");
    const QStringList one{"10.0.0.2", "IP 2"};
    const QStringList two{"10.0.0.2", "192.168.1.4", "IP 3"};
    QTest::newRow("first address") << one << 0 << "10.0.0.2" << false;
    QTest::newRow("second address") << two << 1 << "192.168.1.4" << false;
    QTest::newRow("placeholder of one") << one << 1 << "10.0.0.2" << true;
    QTest::newRow("placeholder of two") << two << 2 << "10.0.0.2" << true;
    QTest::newRow("entry gone") << one << 4 << "10.0.0.2" << true;
    QTest::newRow("no address at all") << QStringList{"IP 1"} << 0 << QString() << true;
}

void TestNetUtilsRules::listenAddress()
{
    QFETCH(QStringList, entries);
    QFETCH(int, chosen);
    QFETCH(QString, address);
    QFETCH(bool, fellBack);
    const NetUtilsRules::ListenChoice choice = NetUtilsRules::listenAddress(entries, chosen);
    QCOMPARE(choice.address, address);
    QCOMPARE(choice.fellBack, fellBack);
}

// Valid means exactly four parts of ASCII digits from 0 to 255 with no leading zero, blank, sign
// or markup; the address page yields the text unchanged when it is valid and an empty string
// otherwise.
void TestNetUtilsRules::validIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "203.0.113.7" << true;
    QTest::newRow("zeros") << "0.0.0.0" << true;
    QTest::newRow("top") << "255.255.255.255" << true;
    QTest::newRow("256") << "1.2.3.256" << false;
    QTest::newRow("three parts") << "1.2.3" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    QTest::newRow("leading zero") << "01.2.3.4" << false;
    QTest::newRow("blank") << " 1.2.3.4" << false;
    QTest::newRow("sign") << "+1.2.3.4" << false;
    QTest::newRow("empty part") << "1..3.4" << false;
    QTest::newRow("html") << "<b>1.2.3.4</b>" << false;
    QTest::newRow("host name") << "example.org" << false;
    QTest::newRow("script") << "1.2.3.4\"><script>" << false;
    QTest::newRow("v6") << "::1" << false;
    // A non-ASCII digit in the first part fails even though it is a digit.
    QTest::newRow("arabic digits") << QString::fromUtf8("١.2.3.4") << false;
    QTest::newRow("empty") << "" << false;
}

void TestNetUtilsRules::validIpv4()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(NetUtilsRules::isValidIpv4(text), valid);
    QCOMPARE(NetUtilsRules::addressFromAddressPage(text), valid ? text : QString());
}

// The part left after the fixed prefix and suffix are cut off must itself be a valid address;
// answers too short to hold one give an empty string.
void TestNetUtilsRules::whatIsMyIp_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("address");
    // 11 characters before the address, 15 after it.
    QTest::newRow("address") << "Your IP is 198.51.100.23 - checked now." << "198.51.100.23";
    // 11 + 15 = 26, so nothing is left between them.
    QTest::newRow("exactly 26 characters") << "Your IP is  - checked now." << "";
    QTest::newRow("shorter") << "1.2.3.4" << "";
    QTest::newRow("not an address") << "Your IP is unknown, sorry - checked now." << "";
    QTest::newRow("error page") << "Your IP is <b>1.2.3.4</b> - checked now." << "";
}

void TestNetUtilsRules::whatIsMyIp()
{
    QFETCH(QString, answer);
    QFETCH(QString, address);
    QCOMPARE(NetUtilsRules::addressFromWhatIsMyIp(answer), address);
}

// In these rows a stopped server never restarts; with a second address in use, only that address
// is compared with the current one, and the button rows do not restart; without one, the local
// address is compared, even from the button.
void TestNetUtilsRules::checkIp_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("useSecondIp");
    QTest::addColumn<int>("manualSecondIp");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("lookupChosen");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("second");
    // None without a second address; running and not from the button: Typed; starting: Lookup, or
    // Typed when set by hand; from the button: Lookup when chosen or not set by hand, else Stored.
    QTest::addColumn<SecondIpSource>("source");
    QTest::addColumn<bool>("restart");
    const QString cur = QStringLiteral("10.0.0.2");
    const QString other = QStringLiteral("10.0.0.9");
    // Only the local address counts.
    QTest::newRow("running, same local") << true << 0 << 0 << false << true << cur << "" << SecondIpSource::None << false;
    QTest::newRow("running, local changed") << true << 0 << 0 << false << true << other << "" << SecondIpSource::None << true;
    QTest::newRow("stopped, local changed") << false << 0 << 0 << false << true << other << "" << SecondIpSource::None << false;
    // Second address, periodic check while running: take `txtip` as it stands.
    QTest::newRow("running, second same") << true << 1 << 0 << false << true << other << cur << SecondIpSource::Typed << false;
    QTest::newRow("running, second changed") << true << 1 << 0 << false << true << cur << other << SecondIpSource::Typed << true;
    QTest::newRow("running, manual second changed") << true << 1 << 1 << false << false << cur << other << SecondIpSource::Typed << true;
    // Server start (not yet running): look the address up unless it is typed by hand.
    QTest::newRow("start, lookup") << false << 1 << 0 << false << false << cur << other << SecondIpSource::Lookup << false;
    QTest::newRow("start, manual") << false << 1 << 1 << false << false << cur << other << SecondIpSource::Typed << false;
    // The second-address button (refresh): never restarts.
    QTest::newRow("button, lookup chosen") << true << 1 << 1 << true << true << other << other << SecondIpSource::Lookup << false;
    QTest::newRow("button, typed chosen") << true << 1 << 1 << true << false << other << other << SecondIpSource::Stored << false;
    QTest::newRow("button, manual 0 looks up") << false << 1 << 0 << true << false << cur << other << SecondIpSource::Lookup << false;
    QTest::newRow("button, use 0, local changed") << true << 0 << 0 << true << true << other << "" << SecondIpSource::None << true;
}

void TestNetUtilsRules::checkIp()
{
    QFETCH(bool, running);
    QFETCH(int, useSecondIp);
    QFETCH(int, manualSecondIp);
    QFETCH(bool, refresh);
    QFETCH(bool, lookupChosen);
    QFETCH(QString, local);
    QFETCH(QString, second);
    QFETCH(SecondIpSource, source);
    QFETCH(bool, restart);
    // Aggregate initialization follows the field order: running, useSecondIp, manualSecondIp,
    // refresh, lookupChosen.
    NetUtilsRules::CheckIpInput in{running, useSecondIp, manualSecondIp, refresh, lookupChosen};
    QCOMPARE(NetUtilsRules::secondIpSource(in), source);
    QCOMPARE(NetUtilsRules::restartNeeded(in, local, second, QStringLiteral("10.0.0.2")), restart);
}

QTEST_GUILESS_MAIN(TestNetUtilsRules)
#include "tst_netutilsrules.moc"
