#include "common/AppState.h"
#include "publish/ListingClient.h"

#include <QMap>
#include <QTest>

class TestListingClient : public QObject {
    Q_OBJECT
private:
    // Every URL handed to fetchTitle, in call order; the tests read last() for the newest request.
    QStringList m_urls;
    // Answers are consumed first in, first out, one per fetch.
    QStringList m_answers;
    // Box texts by index; value() on an absent index gives an empty string, which getReply relies
    // on for "not filled".
    QMap<int, QString> m_boxes;
    // -1 means the client never made that choice.
    int m_listing = -1, m_p18 = -1;

    // Each call returns a new client over the same recorders, because the lambdas capture this.
    ListingClient client()
    {
        ListingEnv env;
        env.serviceHost = [] { return QStringLiteral("127.0.0.1:8099"); };
        env.fetchTitle = [this](const QString &url) {
            m_urls << url;
            // When the queue runs dry, every fetch fails with "-1", which the answers rows show
            // gives login 0 and insert false.
            return m_answers.isEmpty() ? QStringLiteral("-1") : m_answers.takeFirst();
        };
        env.machineId = [] { return QStringLiteral("0123"); };
        env.serverPort = [] { return 3080; };
        env.adult = [] { return 0; };
        env.showMessages = [] { return true; };
        // A fixed value, so every query ends in "&test=42".
        env.random100000 = [] { return 42; };
        // The blank in this address shows the encoding: it reaches the query as %20.
        env.offlinePictureAddress = [] { return QStringLiteral("http://x/off line.jpg"); };
        env.promote = [] { return 1; };
        ListingPageAccess page;
        page.boxText = [this](int i) { return m_boxes.value(i); };
        page.setBoxText = [this](int i, const QString &t) { m_boxes[i] = t; };
        page.chooseListing = [this](int i) { m_listing = i; };
        page.chooseP18 = [this](int i) { m_p18 = i; };
        return ListingClient(env, page);
    }

private slots:
    void init()
    {
        AppState::resetForTests();
        m_urls.clear();
        m_answers.clear();
        m_boxes.clear();
        m_listing = m_p18 = -1;
    }

    void requestAddresses()
    {
        ListingClient c = client();
        app().CurrentIp = QStringLiteral("IP 2");
        // One answer each for the ListingNewIP and ListingOffline calls.
        m_answers << QStringLiteral("ok") << QStringLiteral("ok");
        QVERIFY(c.ListingNewIP(QStringLiteral("cam"), QStringLiteral("a&b c")));
        QCOMPARE(m_urls.last(), QStringLiteral("http://127.0.0.1:8099/j9/what.php4?j9=0123&what=newip&user=cam"
                                               "&pass=a%26b%20c&newip=http%3A%2F%2F127.0.0.1%3A3080%2Fcv.jpg&test=42"));
        QCOMPARE(app().scriptedPrompts().asked.size(), 1);  // "Fehler25": no address yet
        QVERIFY(c.ListingOffline(QStringLiteral("cam"), QStringLiteral("p")));
        QCOMPARE(m_urls.last(), QStringLiteral("http://127.0.0.1:8099/j9/what.php4?j9=0123&what=offline&user=cam"
                                               "&pass=p&offline=http%3A%2F%2Fx%2Foff%20line.jpg&test=42"));
    }

    // Boxes 2, 3, 4 and 6 become email, pname, pdesc and homepage, in that order; the CR LF in box
    // 4 comes out as %0D%0A.
    void entryText()
    {
        m_boxes = {{2, QStringLiteral("me@example.org")}, {3, QStringLiteral("Cam")},
                   {4, QStringLiteral("two\r\nlines")}, {6, QStringLiteral("http://h/")}};
        ListingClient c = client();
        m_answers << QStringLiteral("ok");
        QVERIFY(c.ListingSet(QStringLiteral("u"), QStringLiteral("p"), c.ListingText()));
        QVERIFY(m_urls.last().endsWith(QStringLiteral("&email=me%40example.org&pname=Cam&pdesc=two%0D%0Alines"
                                                      "&homepage=http%3A%2F%2Fh%2F&promote=3&adult=0&x=320&y=240&test=42")));
    }

    // Matching is case-sensitive: only "cam", the user name as sent, gives login 2, "nix" gives 1
    // and anything else gives 0, while insert succeeds only on lower-case "ok".
    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("login");
        QTest::addColumn<bool>("simpleOk");
        QTest::newRow("user name") << "cam" << 2 << false;
        QTest::newRow("user name other case") << "CAM" << 0 << false;
        QTest::newRow("nix") << "nix" << 1 << false;
        QTest::newRow("ok") << "ok" << 0 << true;
        QTest::newRow("OK in capitals") << "OK" << 0 << false;
        QTest::newRow("failed") << "-1" << 0 << false;
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(int, login);
        QFETCH(bool, simpleOk);
        ListingClient c = client();
        app().flags.ServerStarted = true;  // no boxes for failures
        // Two copies, one for the login and one for the insert.
        m_answers << answer << answer;
        QCOMPARE(int(c.ListingLogin(QStringLiteral("cam"), QStringLiteral("p"))), login);
        QCOMPARE(c.ListingInsert(QStringLiteral("cam"), QStringLiteral("p"), QStringLiteral("e")), simpleOk);
    }

    // A reply has one field before each separator; only a reply that starts with "ok" and has
    // seven fields fills anything, and the last two fields pick the listing and P18 options, with
    // an empty field counting as 1.
    void getReply_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("listing");
        QTest::addColumn<int>("p18");
        QTest::newRow("seven fields") << "okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert0j9qwert2" << true << 0 << 1;
        QTest::newRow("empty option counts as one") << "okj9qwertmj9qwertnj9qwertdj9qwerthj9qwertj9qwert0" << true << 1 << 0;
        QTest::newRow("six fields: nothing") << "okj9qwertmj9qwertnj9qwertdj9qwerthj9qwert1" << false << -1 << -1;
        QTest::newRow("not ok: nothing") << "nixj9qwertmj9qwertnj9qwertdj9qwerthj9qwert1j9qwert1" << false << -1 << -1;
    }
    void getReply()
    {
        QFETCH(QString, answer);
        QFETCH(bool, filled);
        QFETCH(int, listing);
        QFETCH(int, p18);
        ListingClient c = client();
        m_answers << answer;
        c.ListingGet(QStringLiteral("u"), QStringLiteral("p"));
        // Box 2 takes the second field and box 6 the fifth.
        QCOMPARE(m_boxes.value(2), filled ? QStringLiteral("m") : QString());
        QCOMPARE(m_boxes.value(6), filled ? QStringLiteral("h") : QString());
        QCOMPARE(m_listing, listing);
        QCOMPARE(m_p18, p18);
    }

    void noHostFailsWithoutTraffic()
    {
        ListingClient c = client();
        // env() is writable after construction, so the host can be emptied for this client alone.
        c.env().serviceHost = [] { return QString(); };
        QCOMPARE(int(c.ListingLogin(QStringLiteral("u"), QStringLiteral("p"))), 0);
        QVERIFY(m_urls.isEmpty());
        // Failing early must still leave the busy flag cleared.
        QVERIFY(!app().flags.UiBusy);
    }
};

QTEST_GUILESS_MAIN(TestListingClient)
#include "tst_listingclient.moc"
