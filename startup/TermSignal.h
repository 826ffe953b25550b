#pragma once
// SIGTERM and SIGINT end the program the orderly way (the exit button's sequence) instead of
// killing it in the middle of a frame or a file write. The signal handler only writes a byte
// to a socket; the event loop picks it up and runs the callback on the one thread.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TermSignal : public QObject {
    Q_OBJECT
public:
    explicit TermSignal(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TermSignal() override;
    bool isInstalled() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};
