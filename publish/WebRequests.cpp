/*
 * Routes the network interface's two request kinds to their handlers. Window requests go to the
 * request window, marked as coming from another caller; hidden requests go with their countdown
 * and dummy address to the hidden browser. Both handlers share one network manager.
 */
#include "publish/WebRequests.h"

#include "publish/WebRequestHidden.h"
#include "publish/WebRequestWindow.h"

#include <QNetworkAccessManager>

// Members are built in declaration order, so the network manager exists before either handler
// receives it.
WebRequests::WebRequests(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)),
      m_window(new WebRequestWindow(m_network, this)), m_hidden(new WebRequestHidden(m_network, this))
{
    // Every request must reach the server, so no answer is ever kept.
    m_network->setCache(nullptr);
}

WebRequests::~WebRequests() = default;

QString WebRequests::requestWindow(const QString &address)
{
    return m_window->request(address, WebRequestWindow::Caller::Other);
}

QString WebRequests::hiddenRequest(const QString &address, int countdownTicks, const QString &dummyAddress)
{
    return m_hidden->request(address, countdownTicks, dummyAddress);
}

void WebRequests::setMainWindowVisible(std::function<bool()> visible)
{
    m_window->setMainWindowVisible(std::move(visible));
}
