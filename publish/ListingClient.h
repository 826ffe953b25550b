#pragma once
// The listing client: announces the camera to the product's listing service. Each request is
// one page load of "/j9/what.php4" on the service host; the answer is the returned page's
// title ("-1" when the request failed). Every value in the query is percent-encoded, so a
// password with "&" or a blank arrives whole, and the request address (which holds the
// password) is never logged.
//
// The environment's defaults read the program's own state (the [Services] host, the stored
// settings, the machine id); the program's wiring adds the request window, the form lock and
// the capture size, and tests replace whatever they need.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class WebRequestWindow;

struct ListingEnv {
    // The service host, "http://host[:port]" as [Services] ServiceHost gives it (a bare
    // "host[:port]" gets "http://"); empty switches the service off.
    std::function<QString()> serviceHost;
    // Loads the address and returns the page title, "-1" on failure (the request window).
    std::function<QString(const QString &url)> fetchTitle = [](const QString &) { return QStringLiteral("-1"); };
    std::function<QString()> machineId;
    std::function<int()> serverPort;
    std::function<int()> captureWidth = [] { return 320; };
    std::function<int()> captureHeight = [] { return 240; };
    std::function<bool()> showMessages;
    // The main window's lock while a request runs (LockForm, UnlockForm).
    std::function<void()> lockForm = [] {};
    std::function<void()> unlockForm = [] {};
    std::function<QString()> offlinePictureAddress;  // [Highend] "offpic"
    std::function<int()> promote;                     // [Highend] "list"
    std::function<int()> adult;                       // [Highend] "adult"
    std::function<int()> random100000;
    // Sends a request while the program ends, without waiting (ExitNotices); the end's wait
    // waits for it. Unset: such requests go through fetchTitle like any other.
    std::function<void(const QString &url, const QString &what)> sendAtExit;

    // The program's state behind every value that has one.
    ListingEnv();
    // A fetch through the request window, holding UiBusy as the listing requests do.
    static std::function<QString(const QString &)> throughRequestWindow(WebRequestWindow &window);
};

// The listing page's boxes as the client reads and fills them.
struct ListingPageAccess {
    std::function<QString(int)> boxText = [](int) { return QString(); };  // highend_txt(i)
    std::function<void(int, const QString &)> setBoxText = [](int, const QString &) {};
    std::function<void(int)> chooseListing = [](int) {};  // highend_listing(i)
    std::function<void(int)> chooseP18 = [](int) {};      // highend_p18(i)
};

class ListingClient {
public:
    using Pairs = QList<QPair<QString, QString>>;

    ListingClient(ListingEnv env, ListingPageAccess page) : m_env(std::move(env)), m_page(std::move(page)) {}

    enum LoginResult { LoginFailed = 0, NoSuchAccount = 1, AccountOk = 2 };

    LoginResult ListingLogin(const QString &user, const QString &pass);
    void ListingGet(const QString &user, const QString &pass);
    bool ListingSet(const QString &user, const QString &pass, const Pairs &entry);
    bool ListingInsert(const QString &user, const QString &pass, const QString &email);
    bool ListingNewIP(const QString &user, const QString &pass);
    bool ListingOffline(const QString &user, const QString &pass);

    Pairs ListingText() const;
    // Fills the page from a "get" answer; false (nothing changed) unless it has seven fields.
    bool ParseListingReply(const QString &answer);

    // Sends one request: the what/user/pass pairs followed by extra pairs. A request that
    // failed, timed out or was ended by the program's stop answers "-1".
    QString ListingRequest(const QString &what, const QString &user, const QString &pass, const Pairs &extra);
    // The full request address (for tests; never log it). Empty when no service host is set.
    QString requestUrl(const QString &what, const QString &user, const QString &pass, const Pairs &extra) const;

    ListingEnv &env() { return m_env; }
    const ListingEnv &env() const { return m_env; }

private:
    friend class ListingFormLock;
    bool simple(const QString &what, const QString &user, const QString &pass, const Pairs &extra);

    ListingEnv m_env;
    ListingPageAccess m_page;
    int m_lockDepth = 0;
};
