#pragma once
// Work that must not hold the window (decoding a picture, reading a file) runs on the thread
// pool, and its result comes back to the window's thread through a watcher's queued signal.
// The task holds only copies and the promise: the window may be gone when it ends, and the
// watcher, gone with it, then hears nothing.

#include <QFutureWatcher>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

namespace workertask {

// Runs on the worker thread before the work, given its file; tests hold the work with it, to
// act while it runs.
using Hook = std::function<void(const QString &path)>;

// On `pool` (Qt's global pool when none is given); of the work still queued there, that of the
// highest priority starts first.
template <typename T, typename Work>
void start(QFutureWatcher<T> &watcher, const QString &path, Hook hook, Work work,
           QThreadPool *pool = nullptr, int priority = 0)
{
    auto promise = std::make_shared<QPromise<T>>();
    watcher.setFuture(promise->future());
    promise->start();
    (pool ? pool : QThreadPool::globalInstance())->start(
        [promise, path, hook = std::move(hook), work = std::move(work)]() mutable {
            if (hook)
                hook(path);
            promise->addResult(work());
            promise->finish();
        },
        priority);
}

} // namespace workertask
