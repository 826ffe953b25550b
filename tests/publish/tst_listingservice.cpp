// The listing protocol against a fake listing service on 127.0.0.1, through the real request
// window: the six requests' addresses, the answer rules ("nix", "ok", failures, time-out), the
// "get" fields, the form lock, what reaches the event log, and the save's listing update
// through the settings module's adapter.

#include "tst_listingrig.h"

#include "common/EventLog.h"
#include "publish/ListingRequestsAdapter.h"

#include <QtTest>

using Mode = ListingFakeService::Mode;
using Reply = ListingFakeService::Reply;

namespace {
// The user name contains a blank: in the request address it must appear as %20, and once decoded
// it must match exactly.
const QString kUser = QStringLiteral("cam one");
// The password holds &, blank, = and %, each of which would split or distort a query string unless
// escaped; the tests compare only its decoded value.
const QString kPass = QStringLiteral("a&b c=d%");
} // namespace

// init gives each slot and data row a fresh ListingRig and cleanup drops it, so queued answers,
// lock counters and box texts never carry over.
class TestListingService : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ListingRig> rig;

    // Sends one operation by name; the answer as the caller sees it.
    QString send(const QString &operation)
    {
        // Maps an operation name to its client call. Login's result goes through int to text, and
        // get returns an empty string because nothing comes back from it. Any name not matched
        // here falls through to offline.
        ListingClient &c = *rig->client;
        if (operation == u"login")
            return QString::number(int(c.ListingLogin(kUser, kPass)));
        if (operation == u"get") {
            c.ListingGet(kUser, kPass);
            return {};
        }
        // set sends whatever ListingText() builds from the form, so its fields follow the boxes
        // and settings each test prepares.
        if (operation == u"set")
            return QString::number(c.ListingSet(kUser, kPass, c.ListingText()));
        if (operation == u"insert")
            return QString::number(c.ListingInsert(kUser, kPass, QStringLiteral("me+1@example.org")));
        if (operation == u"newip")
            return QString::number(c.ListingNewIP(kUser, kPass));
        return QString::number(c.ListingOffline(kUser, kPass));
    }

    // Substring match against every event-log row; true at the first hit.
    bool logHas(const QString &text) const
    {
        for (const auto &row : app().log().rows()) {
            if (row.message.contains(text))
                return true;
        }
        return false;
    }

private slots:
    void init() { rig = std::make_unique<ListingRig>(); }
    void cleanup() { rig.reset(); }

    void requestAddresses_data();
    void requestAddresses();
    void answers_data();
    void answers();
    void getFields_data();
    void getFields();
    void newIpWithoutAddressAnnouncesLocalOne();
    void lockedOncePerOperation();
    void requestAddressNeverLogged();
    void noServiceHostSendsNothing();
    void saveSendsSetThenState_data();
    void saveSendsSetThenState();
};

// extraKeys and extraValues are parallel lists: the keys expected between pass and the final test
// key, with their decoded values. The set row's values are the ones requestAddresses puts in boxes
// 2, 3, 4 and 6.
void TestListingService::requestAddresses_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("extraKeys");
    QTest::addColumn<QStringList>("extraValues");
    QTest::newRow("login") << "login" << QStringList{} << QStringList{};
    QTest::newRow("get") << "get" << QStringList{} << QStringList{};
    QTest::newRow("set") << "set" << QStringList{"email", "pname", "pdesc", "homepage", "promote", "adult", "x", "y"}
                         << QStringList{"me@example.org", "Garden & Co", "one\r\ntwo", "http://h/?a=1&b=2", "3", "0",
                                        "352", "288"};
    QTest::newRow("insert") << "insert" << QStringList{"email"} << QStringList{"me+1@example.org"};
    QTest::newRow("newip") << "newip" << QStringList{"newip"} << QStringList{"http://192.0.2.7:8080/cv.jpg"};
    // The stored off-line picture address comes back unchanged after decoding, blank included.
    QTest::newRow("offline") << "offline" << QStringList{"offline"} << QStringList{"http://x/off line.jpg"};
}

void TestListingService::requestAddresses()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, extraKeys);
    QFETCH(QStringList, extraValues);
    SettingsMirror &m = settings().mirror;
    m.ServerPort = 8080;
    m.ListingOffPic = QStringLiteral("http://x/off line.jpg");
    m.ListingPromote = 1;
    m.ListingAdult = 0;
    app().CurrentIp = QStringLiteral("192.0.2.7");
    rig->box(2).setText(QStringLiteral("me@example.org"));
    rig->box(3).setText(QStringLiteral("Garden & Co"));
    rig->box(4).setText(QStringLiteral("one\r\ntwo"));
    rig->box(6).setText(QStringLiteral("http://h/?a=1&b=2"));
    // The answer is queued for the operation under test only, so the one request gets "ok" and
    // does not hang until the time-out.
    rig->service.answer(operation, ListingFakeService::title("ok"));
    send(operation);

    // Exactly one request: the operation sends no retry or follow-up call.
    QCOMPARE(rig->service.requests().size(), 1);
    const auto request = rig->service.last();
    // The raw target is checked only up to the encoded user, where the blank must be %20. The
    // password is checked later only in decoded form.
    QVERIFY(request.target.startsWith("/j9/what.php4?j9=4711&what=" + operation.toLatin1() + "&user=cam%20one&pass="));
    // The key order is fixed: the four base keys, then the operation's own keys, then test last.
    QCOMPARE(request.keys(), QStringList({"j9", "what", "user", "pass"}) + extraKeys + QStringList{"test"});
    QCOMPARE(request.value(QStringLiteral("user")), kUser);
    QCOMPARE(request.value(QStringLiteral("pass")), kPass);
    for (int i = 0; i < extraKeys.size(); ++i)
        QCOMPARE(request.value(extraKeys.at(i)), extraValues.at(i));
    // test must parse as an integer between 0 and 99999.
    bool isNumber = false;
    const int test = request.value(QStringLiteral("test")).toInt(&isNumber);
    QVERIFY(isNumber && test >= 0 && test <= 99999);
}

void TestListingService::answers_data()
{
    // login is the number ListingLogin returns. done says whether set, insert, newip and offline
    // each return "1". failureBox says whether each of the five calls shows Fehler15.
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("serverStarted");
    QTest::addColumn<int>("login");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("failureBox");
    const auto t = [](const char *s) { return ListingFakeService::title(s); };
    // Login gives 2 only when the title equals the user name exactly; the same name in capitals
    // gives 0.
    QTest::newRow("the user name") << t("cam one") << false << 2 << false << false;
    QTest::newRow("the user name, other case") << t("CAM ONE") << false << 0 << false << false;
    QTest::newRow("nix") << t("nix") << false << 1 << false << false;
    // Only the exact lowercase title "ok" counts as done. "OK" and "ok done" fail without a box.
    QTest::newRow("ok") << t("ok") << false << 0 << true << false;
    QTest::newRow("OK in capitals") << t("OK") << false << 0 << false << false;
    QTest::newRow("ok with more") << t("ok done") << false << 0 << false << false;
    // A title of -1, a server error, a garbage answer and a silent service each show the failure
    // box once per request.
    QTest::newRow("-1 from the service") << t("-1") << false << 0 << false << true;
    QTest::newRow("server error") << ListingFakeService::mode(Mode::ServerError) << false << 0 << false << true;
    QTest::newRow("garbage") << ListingFakeService::mode(Mode::Garbage) << false << 0 << false << true;
    QTest::newRow("time-out") << ListingFakeService::mode(Mode::Silent) << false << 0 << false << true;
    // The same server error while ServerStarted is set shows no box at all.
    QTest::newRow("failure while the server runs") << ListingFakeService::mode(Mode::ServerError) << true << 0 << false
                                                   << false;
}

void TestListingService::answers()
{
    QFETCH(Reply, reply);
    QFETCH(bool, serverStarted);
    QFETCH(int, login);
    QFETCH(bool, done);
    QFETCH(bool, failureBox);
    app().flags.ServerStarted = serverStarted;
    // The same reply is queued for all five operations; get is not part of this test.
    for (const char *what : {"login", "set", "insert", "newip", "offline"})
        rig->service.answer(QLatin1String(what), reply);
    app().CurrentIp = QStringLiteral("192.0.2.7");

    QCOMPARE(send(QStringLiteral("login")).toInt(), login);
    for (const char *what : {"set", "insert", "newip", "offline"})
        QCOMPARE(send(QLatin1String(what)) == u"1", done);
    QCOMPARE(rig->service.requests().size(), 5);
    // QStringList(5, text) holds five copies: one failure box for each of the five requests.
    const QStringList expected = failureBox ? QStringList(5, rig->text("Fehler15")) : QStringList{};
    QCOMPARE(rig->asked(), expected);
    // Whatever the answer, the busy flag ends cleared and the window ends unloaded.
    QVERIFY(!app().flags.UiBusy);
    QVERIFY(!rig->window->isLoaded());
}

void TestListingService::getFields_data()
{
    // answer is the raw title text. filled says whether the form changes. listing and p18 name
    // which choice of each pair should end up set.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("listing");
    QTest::addColumn<int>("p18");
    // The row traces as: field 5 "0" gives listing 0, any other value or an empty field gives 1;
    // field 6 "0" gives p18 0, anything else gives 1. Here "0" and "2" give 0 and 1, and "&amp;"
    // reaches box 4 as "&".
    QTest::newRow("seven fields") << QByteArray("okj9qwertme@example.orgj9qwertGardenj9qwertA &amp; Bj9qwerthttp://h/j9qwert0j9qwert2")
                                  << true << 0 << 1;
    QTest::newRow("listed, not adult") << QByteArray("okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert3j9qwert0") << true << 1 << 0;
    QTest::newRow("empty option counts as chosen") << QByteArray("okj9qwertmj9qwertnj9qwertdj9qwerthj9qwertj9qwert") << true
                                                   << 1 << 1;
    QTest::newRow("six separators, last empty") << QByteArray("okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert0j9qwert")
                                                << true << 0 << 1;
    // The answer must hold exactly seven fields: six or eight leave every box and choice as it
    // was.
    QTest::newRow("six fields") << QByteArray("okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert1") << false << 0 << 1;
    QTest::newRow("eight fields") << QByteArray("okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert1j9qwert1j9qwertx") << false
                                  << 0 << 1;
    // The first field must be "ok". The separator is matched only in lowercase, as the next row
    // shows.
    QTest::newRow("not ok") << QByteArray("nixj9qwertmj9qwertnj9qwertdj9qwerthj9qwert1j9qwert0") << false << 0 << 1;
    QTest::newRow("separator in capitals") << QByteArray("okJ9QWERTmJ9QWERTnJ9QWERTdJ9QWERThJ9QWERT1J9QWERT0") << false
                                           << 0 << 1;
}

void TestListingService::getFields()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, filled);
    QFETCH(int, listing);
    QFETCH(int, p18);
    // A snapshot of box texts 0 to 6 followed by the four choice values, used to show that nothing
    // changed.
    const auto pageState = [this] {
        QStringList state;
        for (int i = 0; i <= 6; ++i)
            state << rig->box(i).text();
        for (const char *n : {"highend_listing(0)", "highend_listing(1)", "highend_p18(0)", "highend_p18(1)"})
            state << QString::number(rig->c(QLatin1String(n)).intValue());
        return state;
    };
    // Start from the other choice of each pair, so that a fill shows.
    rig->c(QStringLiteral("highend_listing(%1)").arg(1 - listing)).setValue(1);
    rig->c(QStringLiteral("highend_p18(%1)").arg(1 - p18)).setValue(1);
    const QStringList before = pageState();
    rig->service.answer(QStringLiteral("get"), ListingFakeService::title(answer));
    send(QStringLiteral("get"));
    if (!filled) {
        QCOMPARE(pageState(), before);
        return;
    }
    // The expected texts are rebuilt the way the form should read them: "&amp;" becomes "&", and
    // the text is split on the separator. Field 0 is the "ok".
    const QStringList fields = QString::fromLatin1(answer).replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                                   .split(QStringLiteral("j9qwert"));
    // Field 1 goes to box 2, field 2 to box 3, field 3 to box 4 and field 4 to box 6; boxes 0 and
    // 5 keep their earlier text.
    for (const auto &[boxIndex, field] : {std::pair{2, 1}, std::pair{3, 2}, std::pair{4, 3}, std::pair{6, 4}})
        QCOMPARE(rig->box(boxIndex).text(), fields.at(field));
    QCOMPARE(rig->box(0).text(), before.at(0));
    QCOMPARE(rig->box(5).text(), before.at(5));
    QCOMPARE(rig->c(QStringLiteral("highend_listing(%1)").arg(listing)).intValue(), 1);
    QCOMPARE(rig->c(QStringLiteral("highend_listing(%1)").arg(1 - listing)).intValue(), 0);
    QCOMPARE(rig->c(QStringLiteral("highend_p18(%1)").arg(p18)).intValue(), 1);
    QCOMPARE(rig->c(QStringLiteral("highend_p18(%1)").arg(1 - p18)).intValue(), 0);
}

void TestListingService::newIpWithoutAddressAnnouncesLocalOne()
{
    // Both a text that is not an address and an empty current address make newip announce the
    // loopback address with ServerPort 3080.
    for (const QString &current : {QStringLiteral("IP 2"), QString()}) {
        app().CurrentIp = current;
        settings().mirror.ServerPort = 3080;
        rig->service.answer(QStringLiteral("newip"), ListingFakeService::title("ok"));
        // Cleared so that only this call's prompt is counted.
        rig->asked().clear();
        QVERIFY(rig->client->ListingNewIP(kUser, kPass));
        QCOMPARE(rig->service.last().value(QStringLiteral("newip")), QStringLiteral("http://127.0.0.1:3080/cv.jpg"));
        // Each call shows Fehler25 exactly once.
        QCOMPARE(rig->asked(), QStringList{rig->text("Fehler25")});
    }
    // Not while the server runs, and not with messages off.
    app().flags.ServerStarted = true;
    rig->asked().clear();
    rig->client->ListingNewIP(kUser, kPass);
    QVERIFY(rig->asked().isEmpty());
}

void TestListingService::lockedOncePerOperation()
{
    app().CurrentIp = QStringLiteral("IP 1");
    rig->service.answer(QStringLiteral("newip"), ListingFakeService::title("ok"));
    rig->client->ListingNewIP(kUser, kPass);
    // The newip call locks and unlocks the form once, even though it also shows a prompt.
    QCOMPARE(rig->locks, 1);
    QCOMPARE(rig->unlocks, 1);
    for (const char *op : {"login", "get", "set", "insert", "offline"})
        send(QLatin1String(op));
    // Five more operations add five locks and five unlocks, six of each in all.
    QCOMPARE(rig->locks, 6);
    QCOMPARE(rig->unlocks, 6);
}

void TestListingService::requestAddressNeverLogged()
{
    app().CurrentIp = QStringLiteral("192.0.2.7");
    for (const char *op : {"login", "get", "set", "insert", "newip", "offline"})
        send(QLatin1String(op));  // all fail: the service answers with server errors
    // Every operation fails here, and the failure line for login is expected in the log.
    QVERIFY(logHas(QStringLiteral("listing request \"login\" failed")));
    for (const auto &row : app().log().rows()) {
        // No row may carry the password, raw or encoded, or the service's script path.
        QVERIFY2(!row.message.contains(QStringLiteral("a&b")) && !row.message.contains(QStringLiteral("a%26b"))
                     && !row.message.contains(QStringLiteral("what.php4")),
                 qPrintable(row.message));
    }
}

void TestListingService::noServiceHostSendsNothing()
{
    // Clearing ServiceHost in the ini file means no request can be sent.
    IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"), QString());
    // Login gives 0 and offline gives "0", no request reaches the service, and the busy flag ends
    // cleared.
    QCOMPARE(send(QStringLiteral("login")).toInt(), 0);
    QCOMPARE(send(QStringLiteral("offline")), QStringLiteral("0"));
    QVERIFY(rig->service.requests().isEmpty());
    QVERIFY(!app().flags.UiBusy);
}

void TestListingService::saveSendsSetThenState_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("state");
    // state is the second request the save must send: offline while the server is stopped, newip
    // while it runs.
    QTest::newRow("server stopped") << false << "offline";
    QTest::newRow("server running") << true << "newip";
}

void TestListingService::saveSendsSetThenState()
{
    QFETCH(bool, running);
    QFETCH(QString, state);
    // The adapter gives the settings module access to this rig's client for the duration of the
    // save.
    ListingRequestsAdapter adapter(*rig->client);
    settings().setListing(&adapter);
    app().flags.ServerRunning = running;
    app().CurrentIp = QStringLiteral("192.0.2.7");
    // The user box keeps no blanks; the password keeps everything.
    rig->box(0).setText(QStringLiteral("cam1"));
    // The password box keeps kPass as typed, blanks and symbols included.
    rig->box(1).setText(kPass);
    rig->box(2).setText(QStringLiteral("me@example.org"));
    rig->box(3).setText(QStringLiteral("Cam=1&x"));
    rig->box(4).setText(QStringLiteral("line one\r\nline two %41"));
    rig->box(5).setText(QStringLiteral("http://x/off.jpg"));
    rig->box(6).setText(QStringLiteral("http://h/"));
    rig->c(QStringLiteral("highend_listing(1)")).setValue(1);
    rig->c(QStringLiteral("highend_frame")).setVisible(true);
    rig->c(QStringLiteral("high_scriptactiv_chk")).setVisible(true);
    for (const char *what : {"set", "newip", "offline"})
        rig->service.answer(QLatin1String(what), ListingFakeService::title("ok"));

    // A single call must send set first and then the state request.
    SaveSettings(true);

    QCOMPARE(rig->service.whats(), (QStringList{"set", state}));
    const auto set = rig->service.requests().at(0);
    QCOMPARE(set.value(QStringLiteral("user")), QStringLiteral("cam1"));
    QCOMPARE(set.value(QStringLiteral("pass")), kPass);
    // The eight set keys follow directly after the four base keys, in this order.
    QCOMPARE(set.keys().mid(4, 8), (QStringList{"email", "pname", "pdesc", "homepage", "promote", "adult", "x", "y"}));
    QCOMPARE(set.value(QStringLiteral("pname")), QStringLiteral("Cam=1&x"));
    QCOMPARE(set.value(QStringLiteral("pdesc")), QStringLiteral("line one\r\nline two %41"));
    // promote goes out as "3", as it does in requestAddresses.
    QCOMPARE(set.value(QStringLiteral("promote")), QStringLiteral("3"));
    // The state goes out with the stored account, just refreshed by the save.
    QCOMPARE(rig->service.requests().at(1).value(QStringLiteral("pass")), kPass);
}

// QTEST_MAIN creates the application object the rig's window needs.
QTEST_MAIN(TestListingService)
#include "tst_listingservice.moc"
