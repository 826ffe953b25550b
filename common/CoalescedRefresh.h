#pragma once
// Shows values that change far more often than anyone can read them. The engine changes its
// values as often as it likes and calls request(); the refresh runs later on the event loop,
// at most once per interval, and never more than one interval after the first request it
// serves. A burst of changes thus becomes one refresh that sees the last values, and the code
// that made the changes never waits for a window.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class CoalescedRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 100;

    explicit CoalescedRefresh(std::function<void()> refresh, int intervalMs = kDefaultIntervalMs,
                              QObject *parent = nullptr);

    // Asks for one refresh. Cheap enough for every answer and every frame: while a refresh is
    // already due, it only checks a flag.
    void request();
    // Runs a due refresh now (when a window is first shown, and in tests).
    void flush();
    bool isPending() const { return m_timer.isActive(); }
    int intervalMs() const { return m_intervalMs; }

private:
    void run();

    std::function<void()> m_refresh;
    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_sinceLastRun;  // invalid until the first refresh
};
