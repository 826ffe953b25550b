// The network utilities with fake web requests, dial-up entries and controls: the local
// address list, the address check and its restart, the Internet address, the reachability
// check, keeping the line alive, redialling, the dial-up list, and the [Services] hosts.

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "platform/Dialup.h"
#include "server/NetUtils.h"
#include "server/NetworkControls.h"
#include "common/NetworkRequests.h"
#include "server/NetworkSettings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records every request in calls and answers from scripted values, where "-1" is a failed request;
// an empty address always gets "-1", so a test can see that a request was made without any host to
// load.
struct FakeRequests : NetworkRequests {
    struct Call {
        QString kind; // "window" or "hidden"
        QString address;
        int ticks = 0;
        QString dummy;
    };
    QList<Call> calls;
    QStringList windowAnswers; // taken in order; "-1" when none is left
    QString hiddenAnswer = QStringLiteral("-1");
    // Runs inside requestWindow before the answer is taken, so a test can read application state
    // while a request is in flight; secondAddressButton uses it to see the SecondIpLookup flag.
    std::function<void()> duringRequest;

    // The call is recorded before the hook runs and before the address is checked, so requests
    // with an empty address still show up in calls.
    QString requestWindow(const QString &address) override
    {
        calls << Call{QStringLiteral("window"), address, 0, {}};
        if (duringRequest)
            duringRequest();
        if (address.isEmpty())
            return QStringLiteral("-1");
        return windowAnswers.isEmpty() ? QStringLiteral("-1") : windowAnswers.takeFirst();
    }
    // ticks and dummy are kept so checkInternet and maintainConnection can assert the wait and the
    // fallback address passed along.
    QString hiddenRequest(const QString &address, int ticks, const QString &dummy) override
    {
        calls << Call{QStringLiteral("hidden"), address, ticks, dummy};
        return address.isEmpty() ? QStringLiteral("-1") : hiddenAnswer;
    }
};

// Returns list unchanged from listEntries and records each dialled name in order, so tests can
// assert what was dialled and how often.
struct FakeDialup : Dialup {
    DialupList list;
    QList<bool> dialResults; // taken in order; failure when none is left
    QStringList dialled;
    DialupList listEntries() override { return list; }
    DialResult dial(const QString &name) override
    {
        dialled << name;
        // Success only when a scripted result remains and it is true: {false, false, true} gives
        // failure, failure, success, then failure for every later dial.
        const bool ok = !dialResults.isEmpty() && dialResults.takeFirst();
        return {ok, ok ? QString() : QStringLiteral("no carrier")};
    }
};

} // namespace

class TestNetUtils : public QObject {
    Q_OBJECT

private:
    // Members are built in declaration order, so the four fakes must stay above net, which
    // receives them in its initializer.
    struct Rig {
        FakeRequests requests;
        NetworkSettingsValues settings;
        NetworkControlsValues controls;
        FakeDialup dialup;
        NetUtils net{requests, settings, controls, dialup};
        QStringList addresses{QStringLiteral("10.0.0.2")};
        QStringList events; // stop and start of the server, in order
        // Counts each call of the hostAddresses hook; checkIpIsNotReentered uses it to prove a
        // nested check never reached the lookup.
        int addressLookups = 0;
        // In these tests svc.test serves the address page and dummy.html, ip.test is the
        // what-is-my-IP page and portal.test is loaded when the line is kept alive; the last field
        // stays empty.
        ServiceHosts hosts{QStringLiteral("svc.test"), QStringLiteral("ip.test"), QStringLiteral("portal.test"), {}};

        Rig()
        {
            NetUtilsHooks hooks;
            hooks.stopWebcam = [this] { events << QStringLiteral("stop"); };
            hooks.startWebcam = [this] { events << QStringLiteral("start"); };
            // Text comes back as "section.key", so prompts and log lines such as "main.Fehler23"
            // can be matched without any language file.
            hooks.languageText = [](const QString &section, const QString &key) { return section + u'.' + key; };
            hooks.hostAddresses = [this] {
                ++addressLookups;
                return addresses;
            };
            hooks.serviceHosts = [this] { return hosts; };
            // 77 shows up as "?test=77" at the end of every requested address.
            hooks.testNumber = [] { return 77; };
            net.setHooks(hooks);
        }
    };

    // Sums the repeats of rows with exactly this message, so it counts logged lines rather than
    // rows; repeated lines within a second share one row.
    static int logCount(const QString &message)
    {
        int n = 0;
        for (const auto &row : app().log().rows())
            n += row.message == message ? row.repeats : 0;
        return n;
    }
    // Prompts shown to the user, as recorded by the scripted prompts, in the order they were
    // asked.
    static QStringList asked() { return app().scriptedPrompts().asked; }

    // Used as the application path, so the settings file is created in a throwaway directory.
    QTemporaryDir m_dir;

private slots:
    // Deleting the settings file and clearing the IniFile cache keeps values written by one test,
    // such as secondip or the [Services] host, out of the next.
    void init()
    {
        AppState::resetForTests();
        app().setAppPath(m_dir.path());
        QFile::remove(app().IniFile);
        IniFile::clearCache();
    }

    void dnsCheck_data();
    void dnsCheck();
    void dnsCheckWizard();
    void checkIpRestartsOnChangedAddress();
    void placeholderListensOnTheFirstAddress();
    void checkIpKeepsStatusWithoutRestart();
    void checkIpIsNotReentered();
    void periodicCheckTakesTypedSecondAddress();
    void secondAddressButton_data();
    void secondAddressButton();
    void findInternetIp_data();
    void findInternetIp();
    void emptyHostsMakeNoRequests();
    void checkInternet_data();
    void checkInternet();
    void maintainConnection();
    void reconnectRetries();
    void listDialupEntries();
    void servicesReadFromSettingsFile();
};

// entries is the local IPv4 list followed by a placeholder "IP n" with n one past the address
// count; chosen is the stored index after clamping, so index 5 of 3 entries becomes 0; waitLines
// is one per address, and none while the server runs.
void TestNetUtils::dnsCheck_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("firstIpIndex");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("waitLines");
    QTest::newRow("one address") << QStringList{"10.0.0.2"} << 0 << false << QStringList{"10.0.0.2", "IP 2"} << 0 << 1;
    QTest::newRow("placeholder chosen") << QStringList{"10.0.0.2"} << 1 << false << QStringList{"10.0.0.2", "IP 2"} << 1 << 1;
    QTest::newRow("index 5 of 3 falls back")
        << QStringList{"10.0.0.2", "192.168.1.4"} << 5 << false << QStringList{"10.0.0.2", "192.168.1.4", "IP 3"} << 0 << 2;
    // With no address the placeholder "IP 1" is the only entry, and it is what DnsCheck returns.
    QTest::newRow("no address") << QStringList{} << 3 << false << QStringList{"IP 1"} << 0 << 0;
    QTest::newRow("running: no wait lines") << QStringList{"10.0.0.2"} << 0 << true << QStringList{"10.0.0.2", "IP 2"} << 0 << 0;
}

void TestNetUtils::dnsCheck()
{
    QFETCH(QStringList, addresses);
    QFETCH(int, firstIpIndex);
    QFETCH(bool, running);
    QFETCH(QStringList, entries);
    QFETCH(int, chosen);
    QFETCH(int, waitLines);
    Rig rig;
    rig.addresses = addresses;
    rig.settings.firstIpIndex = firstIpIndex;
    app().flags.ServerRunning = running;
    // DnsCheck returns the text of the chosen entry and writes the index back to both controls and
    // settings, so an out-of-range stored index is replaced by 0.
    QCOMPARE(rig.net.DnsCheck(), entries.at(chosen));
    QCOMPARE(rig.controls.localAddresses, entries);
    QCOMPARE(rig.controls.tickedLocal, chosen);
    QCOMPARE(rig.settings.firstIpIndex, chosen);
    QCOMPARE(logCount(QStringLiteral("DNS-Check -> please wait ...")), waitLines);
    // The wait lines end with the result: the chosen entry, in the last line of the check.
    const QStringList log = app().log().messages();
    if (waitLines > 0) {
        // Repeated wait lines within a second share one row, which counts them.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.last(), QStringLiteral("Program.DnsCheckDone ") + entries.at(chosen));
    } else {
        // While the server runs, or with no address, nothing is logged, not even the closing line.
        QCOMPARE(log.size(), 0);
    }
}

// The wizard list holds only the real addresses; with none left it returns an empty string and
// resets the stored index to 0.
void TestNetUtils::dnsCheckWizard()
{
    Rig rig;
    rig.addresses = {QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3")};
    rig.settings.firstIpIndex = 1;
    QCOMPARE(rig.net.DnsCheckWizard(), QStringLiteral("10.0.0.3"));
    QCOMPARE(rig.controls.wizardAddresses, rig.addresses); // no placeholder entry
    QCOMPARE(rig.controls.selectedWizard, 1);
    QCOMPARE(app().log().rows().size(), 0);

    rig.addresses.clear();
    QCOMPARE(rig.net.DnsCheckWizard(), QString());
    QCOMPARE(rig.settings.firstIpIndex, 0);
}

void TestNetUtils::checkIpRestartsOnChangedAddress()
{
    Rig rig;
    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("10.0.0.2");
    rig.addresses = {QStringLiteral("10.0.0.9")};
    LogStatus(QStringLiteral("Camera ready"));
    rig.net.CheckIP(false);
    QCOMPARE(rig.events, (QStringList{"stop", "start"}));
    // The saved status is not put back after a restart.
    QCOMPARE(app().lblDriver.text(), QStringLiteral("IP check."));
    QVERIFY(!rig.net.IpCheckBusy);
    QVERIFY(rig.requests.calls.isEmpty());
}

// A stored choice of the "IP n" entry serves on the first real address, says so once, and the
// periodic check does not take that for a changed address; once the awaited address exists
// the check moves the server onto it.
void TestNetUtils::placeholderListensOnTheFirstAddress()
{
    Rig rig;
    rig.addresses = {QStringLiteral("10.0.0.2")};
    rig.settings.firstIpIndex = 1;
    // Index 1 is the placeholder of a one-address list, so the server listens on the first entry
    // and logs that once.
    QCOMPARE(rig.net.ListenAddress(true), QStringLiteral("10.0.0.2"));
    QCOMPARE(rig.controls.tickedLocal, 1);
    QCOMPARE(logCount(QStringLiteral("IP 2 is not an address of this computer; listening on 10.0.0.2")), 1);

    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("10.0.0.2");
    LogStatus(QStringLiteral("Webcam started"));
    // The running address equals the fallback, so the periodic check sees no change and logs
    // nothing more.
    rig.net.CheckIP(false);
    QVERIFY(rig.events.isEmpty());
    QCOMPARE(logCount(QStringLiteral("IP 2 is not an address of this computer; listening on 10.0.0.2")), 1);

    rig.addresses << QStringLiteral("10.0.0.3");
    rig.net.CheckIP(false);
    QCOMPARE(rig.events, (QStringList{"stop", "start"}));
}

// Same address: no restart, and the label shows the status from before the check again.
void TestNetUtils::checkIpKeepsStatusWithoutRestart()
{
    Rig rig;
    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("10.0.0.2");
    LogStatus(QStringLiteral("Camera ready"));
    rig.net.CheckIP(false);
    QVERIFY(rig.events.isEmpty());
    QCOMPARE(app().lblDriver.text(), QStringLiteral("Camera ready"));
    // "IP check." is a routine line: shown, not listed.
    QCOMPARE(logCount(QStringLiteral("IP check.")), 0);
}

// The nested CheckIP started from startWebcam finds IpCheckBusy still set and returns before the
// address lookup, which is why exactly one lookup is counted.
void TestNetUtils::checkIpIsNotReentered()
{
    Rig rig;
    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("10.0.0.2");
    rig.addresses = {QStringLiteral("10.0.0.9")};
    NetUtilsHooks hooks;
    hooks.hostAddresses = [&rig] {
        ++rig.addressLookups;
        return rig.addresses;
    };
    hooks.stopWebcam = [] {};
    // The start runs its own address check, which must return at once.
    hooks.startWebcam = [&rig] { rig.net.CheckIP(false); };
    hooks.serviceHosts = [&rig] { return rig.hosts; };
    // Replaces the Rig's hooks with these, so the nested check is reached through startWebcam.
    rig.net.setHooks(hooks);
    rig.net.CheckIP(false);
    QCOMPARE(rig.addressLookups, 1);
    QVERIFY(!rig.net.IpCheckBusy);
}

// With a second address, not typed by hand, the running check takes txtip as it stands; it differs
// from CurrentIp, so the server restarts.
void TestNetUtils::periodicCheckTakesTypedSecondAddress()
{
    Rig rig;
    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("203.0.113.1");
    rig.settings.useSecondIp = 1;
    rig.settings.manualSecondIp = 0;
    rig.controls.txtip = QStringLiteral("203.0.113.2");
    rig.net.CheckIP(false);
    QVERIFY(rig.requests.calls.isEmpty()); // not looked up while running
    QCOMPARE(rig.events, (QStringList{"stop", "start"}));
}

// With the lookup chosen, txtip gets the one answer from a window request; typed, no request is
// made and txtip shows settings.secondIp.
void TestNetUtils::secondAddressButton_data()
{
    QTest::addColumn<bool>("lookupChosen");
    QTest::addColumn<QString>("storedSecondIp"); // in the settings file
    QTest::addColumn<QString>("txtip");
    QTest::addColumn<int>("requests");
    QTest::newRow("looked up") << true << QString() << QStringLiteral("198.51.100.7") << 1;
    QTest::newRow("typed: the loaded value shows") << false << QStringLiteral("192.0.2.1") << QStringLiteral("192.0.2.50") << 0;
}

void TestNetUtils::secondAddressButton()
{
    QFETCH(bool, lookupChosen);
    QFETCH(QString, storedSecondIp);
    QFETCH(QString, txtip);
    QFETCH(int, requests);
    Rig rig;
    app().flags.ServerRunning = true;
    app().CurrentIp = QStringLiteral("10.0.0.2");
    rig.settings.useSecondIp = 0;
    rig.settings.manualSecondIp = 1;
    rig.settings.secondIp = QStringLiteral("192.0.2.50");
    rig.controls.getip2Lookup = lookupChosen;
    if (!storedSecondIp.isEmpty())
        IniFile::write(app().IniFile, QStringLiteral("Options"), QStringLiteral("secondip"), storedSecondIp);
    rig.requests.windowAnswers = {QStringLiteral("198.51.100.7")};
    bool lookupFlagSeen = false;
    rig.requests.duringRequest = [&] { lookupFlagSeen = app().flags.SecondIpLookup; };
    rig.net.get_sec_ip_Click();
    QCOMPARE(rig.controls.txtip, txtip);
    QCOMPARE(int(rig.requests.calls.size()), requests);
    // The flag must be set during the lookup request and cleared afterwards; without a request it
    // is never seen.
    QCOMPARE(lookupFlagSeen, requests > 0);
    QCOMPARE(rig.settings.useSecondIp, 0);
    QVERIFY(!app().flags.SecondIpLookup);
    QVERIFY(rig.events.isEmpty()); // the button never restarts the server
}

// The address page must answer with a valid address and nothing else; if it does not, the
// what-is-my-IP page is asked; the prompt appears only when both requests fail with "-1", not when
// their answers just hold no address.
void TestNetUtils::findInternetIp_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("message");
    QTest::newRow("address page") << QStringList{"203.0.113.5"} << "203.0.113.5" << 1 << false;
    QTest::newRow("what-is-my-IP page")
        << QStringList{"-1", "Your IP is 198.51.100.23 - checked now."} << "198.51.100.23" << 2 << false;
    QTest::newRow("no address in the title")
        << QStringList{"Welcome", "Your IP is  - checked now."} << "" << 2 << false;
    QTest::newRow("markup is no address")
        << QStringList{"1.2.3.4<script>", "Your IP is <i>1.2.3.4</i>ecked now."} << "" << 2 << false;
    QTest::newRow("both fail") << QStringList{"-1", "-1"} << "" << 2 << true;
}

void TestNetUtils::findInternetIp()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, address);
    QFETCH(int, requests);
    QFETCH(bool, message);
    Rig rig;
    rig.requests.windowAnswers = answers;
    QCOMPARE(rig.net.FindInternetIP(), address);
    QCOMPARE(int(rig.requests.calls.size()), requests);
    // The first request always goes to the service host's ip.php4 page, with the test number
    // appended.
    QCOMPARE(rig.requests.calls.at(0).address, QStringLiteral("http://svc.test/ip.php4?test=77"));
    if (requests > 1)
        QCOMPARE(rig.requests.calls.at(1).address, QStringLiteral("http://ip.test?test=77"));
    QCOMPARE(asked().contains(QStringLiteral("Can't locate Internet-IP !")), message);
}

// With every host empty, FindInternetIP still makes its requests with empty addresses, both fail
// and the prompt appears; the reachability check and keeping the line alive make no request, ask
// nothing and dial nothing, even with reconnection on.
void TestNetUtils::emptyHostsMakeNoRequests()
{
    Rig rig;
    rig.hosts = ServiceHosts();
    rig.settings.keepConnection = 0;
    rig.settings.reconnection = 1;
    QCOMPARE(rig.net.FindInternetIP(), QString());
    for (const auto &call : rig.requests.calls)
        QVERIFY(call.address.isEmpty()); // answered "-1" without any address to load
    QVERIFY(asked().contains(QStringLiteral("Can't locate Internet-IP !")));
    rig.requests.calls.clear();
    app().scriptedPrompts().asked.clear();

    rig.net.CheckInternet();
    rig.net.MaintainConnection();
    QVERIFY(rig.requests.calls.isEmpty());
    QVERIFY(asked().isEmpty());
    QVERIFY(rig.dialup.dialled.isEmpty());
}

// Any answer but "-1" counts as reached, "404" included; the prompt appears only on failure with
// messages on and the line not being kept.
void TestNetUtils::checkInternet_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("showMessages");
    QTest::addColumn<int>("keepConnection");
    QTest::addColumn<bool>("message");
    QTest::newRow("reached") << "http://svc.test/dummy.html?test=77" << 1 << 0 << false;
    QTest::newRow("404 is reached") << "404" << 1 << 0 << false;
    QTest::newRow("failed") << "-1" << 1 << 0 << true;
    QTest::newRow("failed, messages off") << "-1" << 0 << 0 << false;
    QTest::newRow("failed, keeping the line") << "-1" << 1 << 1 << false;
}

void TestNetUtils::checkInternet()
{
    QFETCH(QString, reply);
    QFETCH(int, showMessages);
    QFETCH(int, keepConnection);
    QFETCH(bool, message);
    Rig rig;
    rig.settings.showMessages = showMessages;
    rig.settings.keepConnection = keepConnection;
    rig.requests.hiddenAnswer = reply;
    rig.net.CheckInternet();
    QCOMPARE(rig.requests.calls.size(), 1);
    const auto call = rig.requests.calls.at(0);
    QCOMPARE(call.kind, QStringLiteral("hidden"));
    QCOMPARE(call.address, QStringLiteral("http://svc.test/dummy.html?test=77"));
    // A hidden request of 30 ticks, with the same address without its query as the dummy.
    QCOMPARE(call.ticks, 30);
    QCOMPARE(call.dummy, QStringLiteral("http://svc.test/dummy.html"));
    QCOMPARE(asked(), message ? QStringList{"main.Fehler23"} : QStringList{});
}

// The portal is loaded with 50 ticks; any answer but "-1" means no dial.
void TestNetUtils::maintainConnection()
{
    Rig rig;
    rig.settings.reconnection = 1;
    rig.settings.rasConnection = QStringLiteral("Mobile; \"Line\" $(x)");
    rig.requests.hiddenAnswer = QStringLiteral("Portal");
    rig.net.MaintainConnection();
    QCOMPARE(rig.requests.calls.at(0).address, QStringLiteral("http://portal.test?test=77"));
    QCOMPARE(rig.requests.calls.at(0).ticks, 50);
    QVERIFY(rig.dialup.dialled.isEmpty());

    rig.requests.hiddenAnswer = QStringLiteral("-1");
    rig.dialup.dialResults = {true};
    // On failure it logs once and dials the stored connection name exactly as given, quotes,
    // semicolon and "$(x)" included.
    rig.net.MaintainConnection();
    QCOMPARE(logCount(QStringLiteral("Maintainence of connection failed.")), 1);
    QCOMPARE(rig.dialup.dialled, QStringList{rig.settings.rasConnection});

    // With reconnection off, a further failure dials nothing, so the count stays at one.
    rig.settings.reconnection = 0;
    rig.net.MaintainConnection();
    QCOMPARE(rig.dialup.dialled.size(), 1);
}

// Dial results fail, fail, succeed: the first failure is only logged, the second asks with the
// retry count, and the success resets the counter; each call logs its start line, three in all.
void TestNetUtils::reconnectRetries()
{
    Rig rig;
    rig.dialup.dialResults = {false, false, true};
    rig.net.Reconnect(QStringLiteral("Line"));
    QCOMPARE(logCount(QStringLiteral("Reconnect failed !")), 1);
    QVERIFY(asked().isEmpty()); // the first failure in a row is only logged
    rig.net.Reconnect(QStringLiteral("Line"));
    QCOMPARE(asked(), QStringList{QStringLiteral("main.Fehler24\nRetry: 1")});
    QCOMPARE(rig.net.ReconnectRetries, 2);
    rig.net.Reconnect(QStringLiteral("Line"));
    QCOMPARE(rig.net.ReconnectRetries, 0);
    QCOMPARE(logCount(QStringLiteral("automatical reconnect starts")), 3);
}

// Empty names are dropped; a failed listing leaves the single entry "nothing found", disables the
// control and logs the error with a "Dial-up: " prefix; an empty successful listing also shows
// "nothing found".
void TestNetUtils::listDialupEntries()
{
    Rig rig;
    rig.dialup.list = {true, {QStringLiteral("Mobile"), QString(), QStringLiteral("DSL")}, {}};
    rig.net.ListDialupEntries();
    QCOMPARE(rig.controls.dialupEntries, (QStringList{"Mobile", "DSL"}));
    QVERIFY(rig.controls.dialupEnabled);

    rig.dialup.list = {false, {}, QStringLiteral("NetworkManager's nmcli is not installed")};
    rig.net.ListDialupEntries();
    QCOMPARE(rig.controls.dialupEntries, QStringList{QStringLiteral("nothing found")});
    QVERIFY(!rig.controls.dialupEnabled);
    QCOMPARE(logCount(QStringLiteral("Dial-up: NetworkManager's nmcli is not installed")), 1);

    rig.dialup.list = {true, {}, {}};
    rig.net.ListDialupEntries();
    QCOMPARE(rig.controls.dialupEntries, QStringList{QStringLiteral("nothing found")});
}

// The new hook set has no serviceHosts, so the hosts come from the [Services] ServiceHost key, and
// test number 3 appears in each address.
void TestNetUtils::servicesReadFromSettingsFile()
{
    Rig rig;
    NetUtilsHooks hooks; // the hosts come from the settings file now
    hooks.testNumber = [] { return 3; };
    rig.net.setHooks(hooks);
    IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"), QStringLiteral("127.0.0.1:8099"));
    QFile file(app().IniFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file's bytes are kept so they can be compared after the requests.
    const QByteArray before = file.readAll();
    file.close();
    // The reachability check comes first; FindInternetIP then gets "-1" from the empty
    // windowAnswers and falls back to the unset what-is-my-IP page.
    rig.requests.hiddenAnswer = QStringLiteral("ok");
    rig.net.CheckInternet();
    rig.net.FindInternetIP();
    QCOMPARE(rig.requests.calls.at(0).address, QStringLiteral("http://127.0.0.1:8099/dummy.html?test=3"));
    QCOMPARE(rig.requests.calls.at(1).address, QStringLiteral("http://127.0.0.1:8099/ip.php4?test=3"));
    QCOMPARE(rig.requests.calls.at(2).address, QString()); // no what-is-my-IP page set
    // The program reads the section but never writes it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestNetUtils)
#include "tst_netutils.moc"
