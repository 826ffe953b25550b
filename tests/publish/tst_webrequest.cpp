// The two web-request mechanisms against a canned HTTP server on 127.0.0.1: titles and the
// title rule, HTTP errors, pages without a title, a server that never answers, Cancel, a
// second request while one waits, the stop of the program, the "test" key and no caching.

#include "common/AppState.h"
#include "common/EventLog.h"
#include "publish/WebRequestHidden.h"
#include "publish/WebRequestWindow.h"
#include "publish/WebRequests.h"
#include "common/IniFile.h"
#include "platform/Dialup.h"
#include "server/NetUtils.h"
#include "server/NetworkControls.h"
#include "server/NetworkSettings.h"
#include "tst_webrequestfakeserver.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

using Page = WebRequestFakeServer::Page;

namespace {
// Lists no entries and answers each dial with a default DialResult, so NetUtils has a Dialup to
// hold without dialing anything.
struct NoDialup : Dialup {
    DialupList listEntries() override { return {}; }
    DialResult dial(const QString &) override { return {}; }
};
} // namespace

class TestWebRequest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WebRequests> makeRequests(bool mainVisible = false)
    {
        auto r = std::make_unique<WebRequests>();
        r->network().setProxy(QNetworkProxy::NoProxy);
        r->window().setTiming({10, 100, 20});
        r->hidden().setTiming({10});
        r->setMainWindowVisible([mainVisible] { return mainVisible; });
        return r;
    }
    // Searches every row of the shared app log for a message containing text.
    bool logHas(const QString &text) const
    {
        for (const auto &row : app().log().rows()) {
            if (row.message.contains(text))
                return true;
        }
        return false;
    }

private slots:
    // Resets the shared app state before every test function, so flags such as UiBusy and
    // StopRequested set by one test do not carry into the next.
    void init() { AppState::resetForTests(); }

    void requestWindow_data();
    void requestWindow();
    void hiddenRequest_data();
    void hiddenRequest();
    void unreachableServerFails();
    void windowTimesOutWhileHidden();
    void windowShowsOnlyWithMainWindow();
    void cancelEndsAtOnce();
    void secondRequestOnBusyMechanismFails();
    void stopEndsTheWait();
    void addressCarriesTestKeyAndIsNotCached();
    void emptyAddressMakesNoRequest();
    void servicesFromSettingsThroughRealRequests();
};

void TestWebRequest::requestWindow_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("answer");
    // Wraps a title in a minimal HTML page with the given status, 200 by default.
    const auto titled = [](const QByteArray &t, int status = 200) {
        return Page{status, "<html><head><title>" + t + "</title></head><body></body></html>"};
    };
    QTest::newRow("title") << titled("203.0.113.9") << QStringLiteral("203.0.113.9");
    QTest::newRow("Http passes") << titled("Http is fine") << QStringLiteral("Http is fine");
    // The title rule rejects titles starting with http or HTTP and one-character titles with -1,
    // while Http followed by text and a two-character title pass.
    QTest::newRow("http is an address") << titled("http://example") << QStringLiteral("-1");
    QTest::newRow("HTTP is an address") << titled("HTTP Title") << QStringLiteral("-1");
    QTest::newRow("one character") << titled("x") << QStringLiteral("-1");
    QTest::newRow("two characters") << titled("ok") << QStringLiteral("ok");
    // Expects the outer blanks trimmed, inner whitespace runs collapsed to one space and the
    // entities decoded.
    QTest::newRow("blanks and entities") << titled("  A &amp; B\n\t C &#33; ") << QStringLiteral("A & B C !");
    QTest::newRow("server is a title here") << titled("Server Error") << QStringLiteral("Server Error");
    QTest::newRow("no title") << Page{200, "<html><body>no title</body></html>"} << QStringLiteral("-1");
    QTest::newRow("empty body") << Page{200, {}} << QStringLiteral("-1");
    // A non-2xx status gives -1 even when the page has a title.
    QTest::newRow("404 with title") << titled("Missing", 404) << QStringLiteral("-1");
    QTest::newRow("500") << titled("Oops", 500) << QStringLiteral("-1");
    // The bytes are Latin-1, so the charset in the content type must decide how the title is
    // decoded.
    QTest::newRow("latin-1 title") << Page{200, "<title>Gr\xfc\xdf" "e</title>", "text/html; charset=ISO-8859-1"}
                                   << QStringLiteral("Grüße");
}

void TestWebRequest::requestWindow()
{
    QFETCH(Page, page);
    QFETCH(QString, answer);
    WebRequestFakeServer server;
    server.setPage("/page", page);
    auto requests = makeRequests();
    // The answer is both returned and left in BrowserFormReply; afterwards the window holds no
    // page and UiBusy is cleared.
    QCOMPARE(requests->requestWindow(server.base() + QStringLiteral("/page")), answer);
    QCOMPARE(requests->window().BrowserFormReply, answer);
    QVERIFY(!requests->window().isLoaded());
    QVERIFY(!app().flags.UiBusy);
    // A page that completes answers at once; the count-down never ran out.
    QVERIFY(!requests->window().labelVisible(WebRequestWindow::TimeoutLabel));
}

void TestWebRequest::hiddenRequest_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("asDummy");
    QTest::addColumn<QString>("answer"); // "@address" stands for the loaded address
    const auto titled = [](const QByteArray &t, int status = 200) {
        return Page{status, "<html><head><title>" + t + "</title></head></html>"};
    };
    QTest::newRow("title") << titled("Portal") << false << QStringLiteral("Portal");
    // For the hidden mechanism, 404 and 403 count as reaching the server and return the status
    // code as text, while 500 gives -1.
    QTest::newRow("404 reached the server") << titled("Missing", 404) << false << QStringLiteral("404");
    QTest::newRow("403 reached the server") << Page{403, {}} << false << QStringLiteral("403");
    QTest::newRow("500") << titled("Oops", 500) << false << QStringLiteral("-1");
    // Titles starting with SERVER or http are rejected here, unlike the window, where Server Error
    // passes.
    QTest::newRow("server title") << titled("SERVER busy") << false << QStringLiteral("-1");
    QTest::newRow("http title") << titled("http://x") << false << QStringLiteral("-1");
    QTest::newRow("no title") << Page{200, "<p>plain</p>"} << false << QStringLiteral("-1");
    // When a dummy address is given, a page without a title answers with the full requested
    // address, test key included, rather than -1; a title still wins.
    QTest::newRow("dummy without title") << Page{200, "<p>plain</p>"} << true << QStringLiteral("@address");
    QTest::newRow("dummy with title") << titled("Dummy") << true << QStringLiteral("Dummy");
}

void TestWebRequest::hiddenRequest()
{
    QFETCH(Page, page);
    QFETCH(bool, asDummy);
    QFETCH(QString, answer);
    WebRequestFakeServer server;
    server.setPage("/dummy.html", page);
    auto requests = makeRequests();
    const QString dummy = server.base() + QStringLiteral("/dummy.html");
    const QString address = dummy + QStringLiteral("?test=5");
    const QString reply = requests->hiddenRequest(address, 200, asDummy ? dummy : QString());
    QCOMPARE(reply, answer == u"@address" ? address : answer);
    QVERIFY(!app().flags.UiBusy);
    QVERIFY(!requests->hidden().isBusy());
}

void TestWebRequest::unreachableServerFails()
{
    // Listening on port 0 takes a free port from the system, and closing the server at the end of
    // the block leaves that port refusing connections.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    auto requests = makeRequests();
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort);
    QCOMPARE(requests->requestWindow(address), QStringLiteral("-1"));
    QCOMPARE(requests->hiddenRequest(address, 200), QStringLiteral("-1"));
}

void TestWebRequest::windowTimesOutWhileHidden()
{
    WebRequestFakeServer server;
    // A page flagged true never answers, so only the count-down can end the wait.
    server.setPage("/slow", Page{200, {}, "text/html", true});
    auto requests = makeRequests(false);
    QSignalSpy shown(&requests->window(), &WebRequestWindow::visibleChanged);
    QSignalSpy timeoutText(&requests->window(), &WebRequestWindow::labelChanged);
    QCOMPARE(requests->requestWindow(server.base() + QStringLiteral("/slow")), QStringLiteral("-1"));
    // With the main window hidden, the request window never emits visibleChanged, yet the timeout
    // label is shown and progress ends at 0.
    QVERIFY(shown.isEmpty());
    QVERIFY(timeoutText.contains(QVariantList{int(WebRequestWindow::TimeoutLabel), true}));
    QCOMPARE(requests->window().progress(), 0);

    QCOMPARE(requests->hiddenRequest(server.base() + QStringLiteral("/slow"), 5), QStringLiteral("-1"));
    // After the hidden wait runs out, its count-down is left at 0.
    QCOMPARE(requests->hidden().WebReplyCountdown, 0);
}

void TestWebRequest::windowShowsOnlyWithMainWindow()
{
    WebRequestFakeServer server;
    server.setTitlePage("/ok", "Fine");
    auto requests = makeRequests(true);
    QSignalSpy shown(&requests->window(), &WebRequestWindow::visibleChanged);
    QCOMPARE(requests->requestWindow(server.base() + QStringLiteral("/ok")), QStringLiteral("Fine"));
    // With the main window visible, the request window is shown and then hidden, giving two
    // visibleChanged signals, and the receiving label stays visible.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(shown.at(1).at(0).toBool(), false);
    QVERIFY(requests->window().labelVisible(WebRequestWindow::ReceivingLabel));
}

void TestWebRequest::cancelEndsAtOnce()
{
    WebRequestFakeServer server;
    server.setPage("/slow", Page{200, {}, "text/html", true});
    auto requests = makeRequests();
    // Timing large enough that only the cancel can end this wait.
    requests->window().setTiming({1000, 100, 1000}); // the count-down cannot end it here
    WebRequestWindow &window = requests->window();
    // The timer fires inside requestWindow's wait, which must keep the event loop running; at that
    // point the window holds the loading page.
    QTimer::singleShot(50, &window, [&window] {
        QVERIFY(window.isLoaded());
        window.cancel();
    });
    QCOMPARE(requests->requestWindow(server.base() + QStringLiteral("/slow")), QStringLiteral("-1"));
    QVERIFY(window.labelVisible(WebRequestWindow::CancelledLabel));
    QVERIFY(!window.labelVisible(WebRequestWindow::TimeoutLabel));
    QVERIFY(!window.isLoaded());
    QVERIFY(!app().flags.UiBusy);
}

void TestWebRequest::secondRequestOnBusyMechanismFails()
{
    WebRequestFakeServer server;
    server.setPage("/slow", Page{200, {}, "text/html", true});
    server.setTitlePage("/ok", "Fine");
    auto requests = makeRequests();
    requests->window().setTiming({1000, 100, 1000});
    const QString slow = server.base() + QStringLiteral("/slow");
    const QString ok = server.base() + QStringLiteral("/ok");

    QString nestedWindow;
    QString nestedHidden;
    // Runs during the slow window request. A second window request gets -1 and logs that the
    // window is still waiting, the hidden mechanism is free and answers, and then cancel ends the
    // outer wait.
    QTimer::singleShot(50, requests.get(), [&] {
        nestedWindow = requests->requestWindow(ok);
        nestedHidden = requests->hiddenRequest(ok, 200);
        requests->window().cancel();
    });
    QCOMPARE(requests->requestWindow(slow), QStringLiteral("-1"));
    QCOMPARE(nestedWindow, QStringLiteral("-1"));
    QCOMPARE(nestedHidden, QStringLiteral("Fine")); // the other mechanism was free
    QVERIFY(logHas(QStringLiteral("request window is still waiting")));

    QString nestedOnHidden;
    // Fires while the outer hidden request waits, so the nested one on the same mechanism gets -1.
    QTimer::singleShot(50, requests.get(), [&] { nestedOnHidden = requests->hiddenRequest(ok, 200); });
    QCOMPARE(requests->hiddenRequest(slow, 20), QStringLiteral("-1"));
    QCOMPARE(nestedOnHidden, QStringLiteral("-1"));
    QVERIFY(logHas(QStringLiteral("hidden browser is still waiting")));
    // Both are free again afterwards.
    QCOMPARE(requests->requestWindow(ok), QStringLiteral("Fine"));
    QCOMPARE(requests->hiddenRequest(ok, 200), QStringLiteral("Fine"));
}

void TestWebRequest::stopEndsTheWait()
{
    WebRequestFakeServer server;
    server.setPage("/slow", Page{200, {}, "text/html", true});
    auto requests = makeRequests();
    requests->window().setTiming({1000, 100, 1000});
    const QString slow = server.base() + QStringLiteral("/slow");
    // Setting StopRequested ends the wait with an empty string instead of -1.
    QTimer::singleShot(50, [] { app().flags.StopRequested = true; });
    QCOMPARE(requests->requestWindow(slow), QString());
    // The window's unload leaves "-1" in the slot after the caller took its answer.
    QCOMPARE(requests->window().BrowserFormReply, QStringLiteral("-1"));
    // Cleared so the hidden request starts with no stop pending; the timer below sets it again
    // during the wait.
    app().flags.StopRequested = false;
    QTimer::singleShot(50, [] { app().flags.StopRequested = true; });
    QCOMPARE(requests->hiddenRequest(slow, 1000), QString());
    QVERIFY(!app().flags.UiBusy);
}

void TestWebRequest::addressCarriesTestKeyAndIsNotCached()
{
    WebRequestFakeServer server;
    server.setTitlePage("/ok", "Fine");
    auto requests = makeRequests();
    // A fixed random source makes the added test key 4242 for addresses that carry none.
    requests->window().setRandomSource([] { return 4242; });
    const QString ok = server.base() + QStringLiteral("/ok");
    QCOMPARE(requests->requestWindow(ok), QStringLiteral("Fine"));
    QCOMPARE(requests->requestWindow(ok), QStringLiteral("Fine"));
    // An address that already has a test key is sent with its own value.
    QCOMPARE(requests->requestWindow(ok + QStringLiteral("?a=1&test=7")), QStringLiteral("Fine"));
    QCOMPARE(requests->hiddenRequest(ok, 200), QStringLiteral("Fine"));
    const auto targets = server.targets();
    QCOMPARE(targets.size(), 4); // the same address twice: both reached the server
    QCOMPARE(targets.at(0), QByteArray("/ok?test=4242"));
    QCOMPARE(targets.at(2), QByteArray("/ok?a=1&test=7"));
    // The fourth target is /ok?test=N; mid(4) drops /ok? so QUrlQuery gets only the query. The
    // hidden mechanism's key must lie in 0..99999.
    const int number = QUrlQuery(QString::fromLatin1(targets.at(3).mid(4))).queryItemValue(QStringLiteral("test")).toInt();
    QVERIFY(number >= 0 && number <= 99999);
    // Every request sent a no-cache header.
    for (const QByteArray &head : server.headerBlocks())
        QVERIFY(head.toLower().contains("cache-control: no-cache"));
}

void TestWebRequest::emptyAddressMakesNoRequest()
{
    WebRequestFakeServer server;
    auto requests = makeRequests(true);
    // An empty address must not start a load or open a connection on either mechanism.
    QSignalSpy loaded(&requests->window(), &WebRequestWindow::loadedChanged);
    QCOMPARE(requests->requestWindow(QString()), QStringLiteral("-1"));
    QCOMPARE(requests->hiddenRequest(QString(), 30), QStringLiteral("-1"));
    QVERIFY(loaded.isEmpty());
    QCOMPARE(server.connections(), 0);
}

void TestWebRequest::servicesFromSettingsThroughRealRequests()
{
    QTemporaryDir dir;
    // Points the program at an empty temporary directory, so the settings NetUtils reads start
    // with no [Services] entries.
    app().setAppPath(dir.path());
    WebRequestFakeServer server;
    server.setTitlePage("/ip.php4", "203.0.113.44");
    server.setPage("/dummy.html", Page{200, "<p>alive</p>"});
    auto requests = makeRequests();
    NetworkSettingsValues settings;
    NetworkControlsValues controls;
    NoDialup dialup;
    // NetUtils sends its lookups through this test's WebRequests.
    NetUtils net(*requests, settings, controls, dialup);

    // Nothing set in [Services]: every lookup fails at once and nothing is sent.
    QCOMPARE(net.FindInternetIP(), QString());
    net.CheckInternet();
    // Both options are set only for the MaintainConnection call and keepConnection is cleared
    // again after it.
    settings.keepConnection = 1;
    settings.reconnection = 1;
    net.MaintainConnection();
    settings.keepConnection = 0;
    QCOMPARE(server.connections(), 0);
    // Across the three calls exactly one prompt was asked, the Internet-IP failure message.
    QCOMPARE(app().scriptedPrompts().asked, QStringList{QStringLiteral("Can't locate Internet-IP !")});

    // With ServiceHost set to the test server, the lookups reach /ip.php4 and /dummy.html there,
    // as the recorded targets show.
    IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"),
                   QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QCOMPARE(net.FindInternetIP(), QStringLiteral("203.0.113.44"));
    app().scriptedPrompts().asked.clear();
    net.CheckInternet(); // the dummy page without a title answers with its address: reached
    QVERIFY(app().scriptedPrompts().asked.isEmpty());
    const auto targets = server.targets();
    QCOMPARE(targets.size(), 2);
    QVERIFY(targets.at(0).startsWith("/ip.php4?test="));
    QVERIFY(targets.at(1).startsWith("/dummy.html?test="));

    // The dummy page now answers 500, so CheckInternet counts the server as unreached and asks one
    // prompt.
    server.setPage("/dummy.html", Page{500, {}});
    net.CheckInternet();
    QCOMPARE(app().scriptedPrompts().asked.size(), 1); // [main] "Fehler23"
}

QTEST_GUILESS_MAIN(TestWebRequest)
#include "tst_webrequest.moc"
