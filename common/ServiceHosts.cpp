/*
 * Turns the hand-written [Services] addresses into checked http(s) addresses and builds the
 * service's page addresses from them. read and the constructor pass each value through normalise,
 * and the service host also through baseOnly. The page getters join a path to the host with below
 * and may add a test query with withTestKey. Each getter gives an empty result when its host is
 * empty, so callers can test for emptiness to skip a feature.
 */
#include "common/ServiceHosts.h"

#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/Messages.h"

#include <QUrl>

namespace {

QString readKey(const QString &iniFile, const char *key)
{
    const QString raw = IniFile::read(iniFile, QString::fromLatin1(ServiceHosts::kSection),
                                      QString::fromLatin1(key));
    const QString value = ServiceHosts::normalise(raw);
    // Logs only when the key held text that normalise rejected; an absent or blank key stays
    // silent.
    if (value.isEmpty() && !raw.trimmed().isEmpty())
        LogStatus(Messages::text("ServiceHostUnusable", "[Services] %1 is not a usable http address; the feature stays off.").arg(QLatin1String(key)));
    return value;
}

// The service's pages are appended to its host, which a query would break.
QString baseOnly(const QString &normalised)
{
    return normalised.contains(u'?') ? QString() : normalised;
}

} // namespace

ServiceHosts::ServiceHosts(QString serviceHost, QString whatIsMyIp, QString portalPage, QString homePage)
    : m_serviceHost(baseOnly(normalise(serviceHost))), m_whatIsMyIp(normalise(whatIsMyIp)),
      m_portalPage(normalise(portalPage)), m_homePage(normalise(homePage))
{
}

ServiceHosts ServiceHosts::read(const QString &iniFile)
{
    ServiceHosts hosts;
    if (iniFile.isEmpty())
        return hosts;
    const QString host = readKey(iniFile, "ServiceHost");
    hosts.m_serviceHost = baseOnly(host);
    // A separate message covers a host that was usable but carried a query, which baseOnly
    // emptied.
    if (hosts.m_serviceHost.isEmpty() && !host.isEmpty())
        LogStatus(Messages::text("ServiceHostQuery", "[Services] ServiceHost must not hold a query; the feature stays off."));
    hosts.m_whatIsMyIp = readKey(iniFile, "WhatIsMyIp");
    hosts.m_portalPage = readKey(iniFile, "PortalPage");
    hosts.m_homePage = readKey(iniFile, "HomePage");
    return hosts;
}

QString ServiceHosts::normalise(const QString &value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    // Blanks and control characters inside an address would change the request line.
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return {};
    }
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")
        || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    // "http://host/" and "http://host" name the same page; keep the short form, so that the
    // query can follow the host directly.
    if (url.path() == u"/" && !url.hasQuery())
        text.chop(1);
    return text;
}

QString ServiceHosts::withTestKey(const QString &address, int testNumber)
{
    if (address.isEmpty())
        return {};
    const QChar joint = address.contains(u'?') ? u'&' : u'?';
    return address + joint + QStringLiteral("test=") + QString::number(testNumber);
}

QString ServiceHosts::below(const QString &path) const
{
    if (m_serviceHost.isEmpty())
        return {};
    QString base = m_serviceHost;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

QString ServiceHosts::addressPage(int testNumber) const
{
    return withTestKey(below(QStringLiteral("/ip.php4")), testNumber);
}

QString ServiceHosts::dummyPage() const { return below(QStringLiteral("/dummy.html")); }

QString ServiceHosts::dummyPage(int testNumber) const { return withTestKey(dummyPage(), testNumber); }

QString ServiceHosts::listingPage() const { return below(QStringLiteral("/j9/what.php4")); }

QString ServiceHosts::userPage(const QString &user) const
{
    // Checked here too, since otherwise the user name would be appended to an empty base and give
    // a non-empty address.
    return m_serviceHost.isEmpty() ? QString() : below(QStringLiteral("/j9/?user=")) + user;
}

QString ServiceHosts::offlinePicture() const { return below(QStringLiteral("/j9/offline.jpg")); }

QString ServiceHosts::whatIsMyIpPage(int testNumber) const { return withTestKey(m_whatIsMyIp, testNumber); }

QString ServiceHosts::portalPage(int testNumber) const { return withTestKey(m_portalPage, testNumber); }
