#include "publish/ExitNotices.h"

#include "common/EventLog.h"
#include "publish/WebRequestBrowser.h"
#include "common/Messages.h"

ExitNotices::ExitNotices(QNetworkAccessManager *network, QObject *parent) : QObject(parent), m_network(network) {}

ExitNotices::~ExitNotices()
{
    for (const Pending &p : std::as_const(m_pending))
        p.browser->stop();
}

void ExitNotices::send(const QString &address, const QString &what)
{
    auto *browser = new WebRequestBrowser(m_network, this);
    m_pending.append({browser, what});
    // The service answers with a page whose title is "ok"; a page that ends without that
    // title, or no page, is a failure.
    connect(browser, &WebRequestBrowser::documentComplete, this,
            [this, browser] { finish(browser, browser->locationName() == QStringLiteral("ok")); });
    connect(browser, &WebRequestBrowser::navigateError, this, [this, browser] { finish(browser, false); });
    browser->navigate(address);
}

void ExitNotices::finish(WebRequestBrowser *browser, bool ok)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).browser != browser)
            continue;
        const QString what = m_pending.takeAt(i).what;
        if (!ok)
            LogStatus(Messages::text("ListingRequestFailed", "listing request \"%1\" failed").arg(what));
        browser->deleteLater();
        emit answered(what, ok);
        return;
    }
}

void ExitNotices::cut()
{
    const QList<Pending> open = std::exchange(m_pending, {});
    for (const Pending &p : open) {
        p.browser->stop();
        p.browser->deleteLater();
        const QString line = Messages::text("ListingRequestNotSent", "listing request \"%1\" not sent: the program ended first").arg(p.what);
        LogStatus(line);
        // The program is ending and its event log with it: the line also goes to the system log.
        qWarning("%s", qPrintable(line));
        emit answered(p.what, false);
    }
}
