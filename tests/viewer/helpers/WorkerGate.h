#pragma once
// Holds a worker thread's work on one file until the test lets it go, so that the test acts
// while it runs, however fast the machine decodes. The worker keeps the gate's state alive; a
// test that ends early lets every held piece of work go.

#include <QSemaphore>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>

class WorkerGate {
public:
    ~WorkerGate() { m_state->go.release(1000); }

    // The hook to hand to the worker task: it holds the work on path and lets any other pass.
    std::function<void(const QString &)> holding(const QString &path) const
    {
        return [state = m_state, path](const QString &working) {
            if (working != path)
                return;
            state->entered.release();
            state->go.acquire();
        };
    }
    bool waitEntered()
    {
        return QTest::qWaitFor([this] { return m_state->entered.tryAcquire(); }, 30000);
    }
    void letGo() { m_state->go.release(); }

private:
    struct State {
        QSemaphore entered;
        QSemaphore go;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
