#include "publish/ListingClient.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Numbers.h"
#include "common/ServiceHosts.h"
#include "common/Services.h"
#include "common/SettingsStore.h"
#include "publish/WebRequestWindow.h"
#include "common/Messages.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace {

QString encode(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

const QString kFailed = QStringLiteral("-1");

} // namespace

// Locks the main window for one request operation. Operations nest (the address announcement
// locks before its notice and then sends), and only the outermost one locks and unlocks, so
// an inner unlock never frees the window while the outer operation still runs.
class ListingFormLock {
public:
    explicit ListingFormLock(ListingClient &client) : m_client(client)
    {
        if (m_client.m_lockDepth++ == 0)
            m_client.m_env.lockForm();
    }
    ~ListingFormLock()
    {
        if (--m_client.m_lockDepth == 0)
            m_client.m_env.unlockForm();
    }
    ListingFormLock(const ListingFormLock &) = delete;
    ListingFormLock &operator=(const ListingFormLock &) = delete;

private:
    ListingClient &m_client;
};

ListingEnv::ListingEnv()
    : serviceHost([] { return ServiceHosts::read(app().IniFile).serviceHost(); }),
      machineId([] { return GetMachineId(); }),
      serverPort([] { return settings().mirror.ServerPort; }),
      showMessages([] { return settings().mirror.ShowMessages == 1; }),
      offlinePictureAddress([] { return settings().mirror.ListingOffPic; }),
      promote([] { return settings().mirror.ListingPromote; }),
      adult([] { return settings().mirror.ListingAdult; })
{
}

std::function<QString(const QString &)> ListingEnv::throughRequestWindow(WebRequestWindow &window)
{
    return [&window](const QString &url) { return window.request(url, WebRequestWindow::Caller::Listing); };
}

QString ListingClient::requestUrl(const QString &what, const QString &user, const QString &pass,
                                  const Pairs &extra) const
{
    QString host = m_env.serviceHost();
    if (host.isEmpty())
        return {};
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("http://"));
    while (host.endsWith(u'/'))
        host.chop(1);
    QString url = host + QStringLiteral("/j9/what.php4?j9=") + encode(m_env.machineId()) + QStringLiteral("&what=")
        + encode(what) + QStringLiteral("&user=") + encode(user) + QStringLiteral("&pass=") + encode(pass);
    for (const auto &kv : extra)
        url += u'&' + encode(kv.first) + u'=' + encode(kv.second);
    const int n = m_env.random100000 ? m_env.random100000() : int(QRandomGenerator::global()->bounded(100000));
    return url + QStringLiteral("&test=") + QString::number(n);
}

QString ListingClient::ListingRequest(const QString &what, const QString &user, const QString &pass,
                                      const Pairs &extra)
{
    const QString url = requestUrl(what, user, pass, extra);
    QString answer = kFailed;
    if (!url.isEmpty()) {
        app().flags.UiBusy = true;
        answer = m_env.fetchTitle(url);
    }
    app().flags.UiBusy = false;
    // An empty answer means the program's stop ended the wait: a failure, but no box while
    // the program is going down.
    if (answer.isEmpty() && app().flags.StopRequested)
        return kFailed;
    if (answer.isEmpty() || answer == kFailed) {
        // Only the operation's name: the address holds the password.
        LogStatus(Messages::text("ListingRequestFailed", "listing request \"%1\" failed").arg(what));
        if (m_env.showMessages() && !app().flags.ServerStarted)
            app().prompts().ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler15")),
                                PromptButtons::Ok, PromptIcon::Critical);
        return kFailed;
    }
    return answer;
}

ListingClient::LoginResult ListingClient::ListingLogin(const QString &user, const QString &pass)
{
    ListingFormLock lock(*this);
    const QString answer = ListingRequest(QStringLiteral("login"), user, pass, {});
    if (answer == user && answer != kFailed)
        return AccountOk;
    return answer == QStringLiteral("nix") ? NoSuchAccount : LoginFailed;
}

void ListingClient::ListingGet(const QString &user, const QString &pass)
{
    ListingFormLock lock(*this);
    const QString answer = ListingRequest(QStringLiteral("get"), user, pass, {});
    if (answer.startsWith(QStringLiteral("ok")))
        ParseListingReply(answer);
}

bool ListingClient::simple(const QString &what, const QString &user, const QString &pass, const Pairs &extra)
{
    ListingFormLock lock(*this);
    return ListingRequest(what, user, pass, extra) == QStringLiteral("ok");
}

bool ListingClient::ListingSet(const QString &user, const QString &pass, const Pairs &entry)
{
    return simple(QStringLiteral("set"), user, pass, entry);
}

bool ListingClient::ListingInsert(const QString &user, const QString &pass, const QString &email)
{
    return simple(QStringLiteral("insert"), user, pass, {{QStringLiteral("email"), email}});
}

bool ListingClient::ListingNewIP(const QString &user, const QString &pass)
{
    ListingFormLock lock(*this);
    QString address = app().CurrentIp;
    // No listener address yet (or none at all): announce the local one, which at least names
    // the port, rather than an address without a host.
    if (address.isEmpty() || address.startsWith(QStringLiteral("IP"))) {
        if (m_env.showMessages() && !app().flags.ServerStarted)
            app().prompts().ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler25")),
                                PromptButtons::Ok, PromptIcon::Information);
        address = QStringLiteral("127.0.0.1");
    }
    const QString picture = QStringLiteral("http://%1:%2/cv.jpg").arg(address).arg(m_env.serverPort());
    return simple(QStringLiteral("newip"), user, pass, {{QStringLiteral("newip"), picture}});
}

bool ListingClient::ListingOffline(const QString &user, const QString &pass)
{
    const QString what = QStringLiteral("offline");
    const Pairs extra{{what, m_env.offlinePictureAddress()}};
    // At the program's end the request window gives up at once: the notice goes on its own,
    // and the end waits for its answer together with the off-line page's upload.
    if (app().flags.StopRequested && m_env.sendAtExit) {
        const QString url = requestUrl(what, user, pass, extra);
        if (url.isEmpty())
            return false;
        m_env.sendAtExit(url, what);
        return true;
    }
    return simple(what, user, pass, extra);
}

ListingClient::Pairs ListingClient::ListingText() const
{
    return {{QStringLiteral("email"), m_page.boxText(2)},
            {QStringLiteral("pname"), m_page.boxText(3)},
            {QStringLiteral("pdesc"), m_page.boxText(4)},
            {QStringLiteral("homepage"), m_page.boxText(6)},
            {QStringLiteral("promote"), m_env.promote() == 0 ? QStringLiteral("0") : QStringLiteral("3")},
            {QStringLiteral("adult"), m_env.adult() == 0 ? QStringLiteral("0") : QStringLiteral("1")},
            {QStringLiteral("x"), QString::number(m_env.captureWidth())},
            {QStringLiteral("y"), QString::number(m_env.captureHeight())}};
}

bool ListingClient::ParseListingReply(const QString &answer)
{
    const QStringList parts = answer.split(QStringLiteral("j9qwert"));
    if (parts.size() != 7)
        return false;
    for (int i = 1; i <= 3; ++i)
        m_page.setBoxText(i + 1, parts.at(i));
    m_page.setBoxText(6, parts.at(4));
    // A part that is no number chooses the option too, as the service's old client did.
    const auto option = [](const QString &part) {
        double v = 0;
        return !j9::strictNumber(part, &v) || v > 0 ? 1 : 0;
    };
    m_page.chooseListing(option(parts.at(5)));
    m_page.chooseP18(option(parts.at(6)));
    return true;
}
