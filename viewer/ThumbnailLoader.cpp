/*
 * Runs the thumbnail maker on a thread pool over a list of paths and hands the results back
 * strictly in list order. Jobs store their results by index in a Shared block that each of them
 * points to. takeNext removes the result at m_nextToTake and calls submitMore, which keeps at most
 * ResultsAhead per thread submitted ahead of it. cancel drops the Shared block, so jobs still
 * running write into one nobody reads.
 */
#include "viewer/ThumbnailLoader.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

struct ThumbnailLoader::Shared {
    std::mutex mutex;
    std::map<int, ThumbnailResult> done;
    std::atomic<bool> cancelled{false};
};

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent)
{
    // One thread per processor: the decodes' memory is bounded by their shared budget, not
    // by the number of threads.
    m_pool.setMaxThreadCount(std::max(QThread::idealThreadCount(), 1));
    m_pool.setExpiryTimeout(2000);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
    m_pool.waitForDone();
}

void ThumbnailLoader::cancel()
{
    if (m_shared)
        m_shared->cancelled = true;
    m_pool.clear();
    m_shared.reset();
    m_paths.clear();
    m_nextToSubmit = m_nextToTake = 0;
}

void ThumbnailLoader::start(const QStringList &paths)
{
    // A repeated start on the same untouched list keeps its jobs rather than decoding everything
    // again.
    if (m_shared && m_nextToTake == 0 && m_paths == paths)
        return;
    cancel();
    m_shared = std::make_shared<Shared>();
    m_paths = paths;
    submitMore();
}

void ThumbnailLoader::submitMore()
{
    // With 4 threads, at most 32 paths are submitted ahead of the next one to take.
    const int inFlight = ResultsAhead * m_pool.maxThreadCount();
    while (m_nextToSubmit < m_paths.size() && m_nextToSubmit - m_nextToTake < inFlight) {
        const int index = m_nextToSubmit++;
        // Each job holds its own copy of the Shared pointer, so the block lives as long as any job
        // needs it.
        m_pool.start([this, shared = m_shared, maker = m_maker, index, path = m_paths[index]] {
            if (shared->cancelled)
                return;
            ThumbnailResult result = maker(path);
            {
                const std::lock_guard<std::mutex> lock(shared->mutex);
                // Checked again under the lock: a cancel that came during the decode discards the
                // result.
                if (shared->cancelled)
                    return;
                shared->done.emplace(index, std::move(result));
            }
            // The loader outlives every job (its destructor waits), and a queued call to an
            // object is dropped when the object goes.
            QMetaObject::invokeMethod(this, &ThumbnailLoader::resultReady, Qt::QueuedConnection);
        });
    }
}

bool ThumbnailLoader::nextReady() const
{
    if (!m_shared)
        return false;
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->done.count(m_nextToTake) > 0;
}

std::optional<ThumbnailResult> ThumbnailLoader::takeNext()
{
    if (!m_shared)
        return std::nullopt;
    std::optional<ThumbnailResult> out;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        const auto it = m_shared->done.find(m_nextToTake);
        if (it == m_shared->done.end())
            return std::nullopt;
        out = std::move(it->second);
        m_shared->done.erase(it);
    }
    ++m_nextToTake;
    submitMore();
    return out;
}
