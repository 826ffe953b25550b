#pragma once
// The readiness of many sockets through one system poll set (epoll), which the event loop
// watches as a single descriptor. A socket costs one system call to add and none to take out
// (closing it takes it out), where a notifier of its own costs the event loop a registration
// and a wake-up each time it is made, enabled, disabled or deleted, and a place in the list it
// polls on every turn. Level-triggered like the event loop's own notifiers: a socket that
// stays ready is reported again on the next turn.
//
// A socket that stays for many reports, a kept connection, can be moved to notifiers of its
// own: each of its reports then costs the event loop's poll alone, without the set's wait.

#include <QHash>
#include <QObject>
#include <QSocketNotifier>

class ReadinessSet : public QObject {
    Q_OBJECT
public:
    // What a watched socket reports to.
    class Client {
    public:
        // An error or a hang-up reads as both readable and writable: the next read or write
        // tells which.
        virtual void socketReady(bool readable, bool writable) = 0;

    protected:
        ~Client() = default;
    };

    explicit ReadinessSet(QObject *parent = nullptr);
    ~ReadinessSet() override;

    // Reports the readiness of fd to client under key (unique while watched) for what is asked:
    // reading, writing, both, or for the moment nothing. Returns false when the system refuses.
    bool watch(quint64 key, int fd, Client *client, bool read, bool write);
    // Changes what is asked; a call only when it differs from before.
    void change(quint64 key, bool read, bool write);
    // Stops reporting to the key's client. A descriptor about to be closed leaves the system's
    // set by its close; one that stays open is taken out.
    void forget(quint64 key, bool descriptorClosing);
    // Moves the socket out of the set to notifiers of its own in the event loop.
    void watchOnItsOwn(quint64 key);
    bool isWatched(quint64 key) const { return m_watched.contains(key); }
    bool watchesWrite(quint64 key) const;
    // Within a batch of reports (nested ones too).
    bool isReporting() const { return m_depth > 0; }

signals:
    // After each batch of reports, once every client's call has returned.
    void batchDone();

private:
    struct Watched {
        Client *client = nullptr;
        int fd = -1;
        quint32 events = 0;  // 0: asked for nothing, and not in the system's set
        bool onItsOwn = false;
        QSocketNotifier *readNotifier = nullptr;
        QSocketNotifier *writeNotifier = nullptr;
    };
    void report();
    bool apply(quint64 key, Watched &w, quint32 events);
    void setNotifier(quint64 key, Watched &w, QSocketNotifier::Type type, bool on);

    int m_epoll = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<quint64, Watched> m_watched;
    int m_depth = 0;
};
