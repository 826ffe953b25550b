#include "publish/ListingClient.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Numbers.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace {

QString encode(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

struct LockScope {
    const ListingEnv &env;
    explicit LockScope(const ListingEnv &e) : env(e) { env.lockForm(); }
    ~LockScope() { env.unlockForm(); }
};

} // namespace

QString ListingClient::requestUrl(const QString &what, const QString &user, const QString &pass,
                                  const Pairs &extra) const
{
    QString url = QStringLiteral("http://") + m_env.serviceHost() + QStringLiteral("/j9/what.php4?j9=")
        + encode(m_env.machineId()) + QStringLiteral("&what=") + what + QStringLiteral("&user=") + encode(user)
        + QStringLiteral("&pass=") + encode(pass);
    for (const auto &kv : extra)
        url += u'&' + kv.first + u'=' + encode(kv.second);
    const int n = m_env.random100000 ? m_env.random100000() : int(QRandomGenerator::global()->bounded(100000));
    return url + QStringLiteral("&test=") + QString::number(n);
}

QString ListingClient::ListingRequest(const QString &what, const QString &user, const QString &pass,
                                      const Pairs &extra)
{
    QString answer = QStringLiteral("-1");
    if (!m_env.serviceHost().isEmpty()) {
        app().flags.UiBusy = true;
        answer = m_env.fetchTitle(requestUrl(what, user, pass, extra));
    }
    if (answer == QStringLiteral("-1")) {
        LogStatus(QStringLiteral("listing request \"%1\" failed").arg(what));
        if (m_env.showMessages() && !app().flags.ServerStarted)
            app().prompts().ask(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler15")), PromptButtons::Ok,
                                PromptIcon::Critical);
    }
    app().flags.UiBusy = false;
    return answer;
}

ListingClient::LoginResult ListingClient::ListingLogin(const QString &user, const QString &pass)
{
    LockScope lock(m_env);
    const QString answer = ListingRequest(QStringLiteral("login"), user, pass, {});
    if (answer == user)
        return AccountOk;
    return answer == QStringLiteral("nix") ? NoSuchAccount : LoginFailed;
}

void ListingClient::ListingGet(const QString &user, const QString &pass)
{
    LockScope lock(m_env);
    const QString answer = ListingRequest(QStringLiteral("get"), user, pass, {});
    if (answer.startsWith(QStringLiteral("ok")))
        ParseListingReply(answer);
}

bool ListingClient::simple(const QString &what, const QString &user, const QString &pass, const Pairs &extra)
{
    LockScope lock(m_env);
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
    QString address = app().CurrentIp;
    if (address.startsWith(QStringLiteral("IP"))) {
        if (m_env.showMessages() && !app().flags.ServerStarted)
            app().prompts().ask(m_env.text(QStringLiteral("main"), QStringLiteral("Fehler25")), PromptButtons::Ok,
                                PromptIcon::Information);
        address = QStringLiteral("127.0.0.1");
    }
    const QString picture = QStringLiteral("http://%1:%2/cv.jpg").arg(address).arg(m_env.serverPort());
    return simple(QStringLiteral("newip"), user, pass, {{QStringLiteral("newip"), picture}});
}

bool ListingClient::ListingOffline(const QString &user, const QString &pass)
{
    return simple(QStringLiteral("offline"), user, pass, {{QStringLiteral("offline"), m_env.offlinePictureAddress()}});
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
