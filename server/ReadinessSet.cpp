#include "server/ReadinessSet.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

namespace {
// Reports taken per turn of the event loop; more wait for the next turn, so that timers and
// the other sources get theirs.
constexpr int kReportsPerTurn = 128;

quint32 eventsFor(bool read, bool write)
{
    return (read ? quint32(EPOLLIN) : 0u) | (write ? quint32(EPOLLOUT) : 0u);
}
} // namespace

ReadinessSet::ReadinessSet(QObject *parent) : QObject(parent)
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_epoll), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ReadinessSet::report);
}

ReadinessSet::~ReadinessSet()
{
    delete m_notifier;
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool ReadinessSet::apply(quint64 key, Watched &w, quint32 events)
{
    if (events == w.events)
        return true;
    if (w.onItsOwn) {
        setNotifier(key, w, QSocketNotifier::Read, (events & EPOLLIN) != 0);
        setNotifier(key, w, QSocketNotifier::Write, (events & EPOLLOUT) != 0);
        w.events = events;
        return true;
    }
    // Asked for nothing, a socket leaves the system's set: an error or hang-up would otherwise
    // be reported on every turn to a client that cannot act on it yet.
    epoll_event e{};
    e.events = events;
    e.data.u64 = key;
    const int op = events == 0 ? EPOLL_CTL_DEL : w.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    if (::epoll_ctl(m_epoll, op, w.fd, &e) != 0)
        return false;
    w.events = events;
    return true;
}

bool ReadinessSet::watch(quint64 key, int fd, Client *client, bool read, bool write)
{
    if (m_epoll < 0 || m_watched.contains(key))
        return false;
    Watched w{client, fd, 0};
    if (!apply(key, w, eventsFor(read, write)))
        return false;
    m_watched.insert(key, w);
    return true;
}

void ReadinessSet::change(quint64 key, bool read, bool write)
{
    const auto it = m_watched.find(key);
    if (it != m_watched.end())
        apply(key, it.value(), eventsFor(read, write));
}

void ReadinessSet::setNotifier(quint64 key, Watched &w, QSocketNotifier::Type type, bool on)
{
    QSocketNotifier *&notifier = type == QSocketNotifier::Read ? w.readNotifier : w.writeNotifier;
    if (notifier) {
        if (notifier->isEnabled() != on)
            notifier->setEnabled(on);
        return;
    }
    if (!on)
        return;
    notifier = new QSocketNotifier(qintptr(w.fd), type, this);
    const bool readable = type == QSocketNotifier::Read;
    connect(notifier, &QSocketNotifier::activated, this, [this, key, readable] {
        const auto it = m_watched.constFind(key);
        if (it == m_watched.cend())
            return;
        Client *client = it->client;
        client->socketReady(readable, !readable);
    });
}

void ReadinessSet::watchOnItsOwn(quint64 key)
{
    const auto it = m_watched.find(key);
    if (it == m_watched.end() || it->onItsOwn)
        return;
    Watched &w = it.value();
    const quint32 events = w.events;
    if (!apply(key, w, 0))
        return;
    w.onItsOwn = true;
    apply(key, w, events);
}

void ReadinessSet::forget(quint64 key, bool descriptorClosing)
{
    const auto it = m_watched.find(key);
    if (it == m_watched.end())
        return;
    Watched &w = it.value();
    if (w.onItsOwn) {
        // They stop watching before the descriptor goes; one may be the very sender of this
        // call, so they are deleted from the event loop.
        for (QSocketNotifier *notifier : {w.readNotifier, w.writeNotifier}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
    } else if (!descriptorClosing) {
        apply(key, w, 0);
    }
    m_watched.erase(it);
}

bool ReadinessSet::watchesWrite(quint64 key) const
{
    const auto it = m_watched.constFind(key);
    return it != m_watched.cend() && (it->events & EPOLLOUT) != 0;
}

void ReadinessSet::report()
{
    epoll_event events[kReportsPerTurn];
    int n = 0;
    do {
        n = ::epoll_wait(m_epoll, events, kReportsPerTurn, 0);
    } while (n < 0 && errno == EINTR);
    ++m_depth;
    for (int i = 0; i < n; ++i) {
        // A client may close another one, or itself, before that one's report is read: it is
        // looked up afresh each time.
        const auto it = m_watched.constFind(events[i].data.u64);
        if (it == m_watched.cend())
            continue;
        Client *client = it->client;
        const quint32 e = events[i].events;
        const bool failed = (e & (EPOLLERR | EPOLLHUP)) != 0;
        client->socketReady(failed || (e & EPOLLIN), failed || (e & EPOLLOUT));
    }
    --m_depth;
    emit batchDone();
}
