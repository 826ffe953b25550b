#include "viewer/SlideDecoder.h"

#include "viewer/PictureFile.h"
#include "viewer/WorkerTask.h"

#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>

namespace {

// The slide show's own threads: a decode that waits for a large one to end holds its thread,
// and the slide to show must always find one free, also while the browser's work fills Qt's
// global pool. The show has at most five decodes under way that are still wanted. At exit the
// pool waits for the decodes still ending; the gate they use is made first, so it goes last.
QThreadPool *slidePool()
{
    struct SlidePool {
        SlidePool()
        {
            // Made whole only after the gate, so destroyed before it.
            LargeDecodeGate::slides();
            pool.setMaxThreadCount(std::max(8, QThread::idealThreadCount()));
        }
        QThreadPool pool;
    };
    static SlidePool slides;
    return &slides.pool;
}

} // namespace

SlideDecoder::SlideDecoder(QObject *parent)
    : QObject(parent)
{
}

SlideDecoder::~SlideDecoder()
{
    for (Task &task : m_tasks)
        task.ticket->stop = true;
}

SlideDecoder::Stamp SlideDecoder::stampOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.lastModified(), info.exists() ? info.size() : -1};
}

qsizetype SlideDecoder::rank(const QString &path) const
{
    const qsizetype at = m_wanted.indexOf(path);
    return at < 0 ? m_wanted.size() : at;
}

const SlideDecoder::Kept *SlideDecoder::findKept(const QString &path) const
{
    const auto it = std::find_if(m_kept.begin(), m_kept.end(),
                                 [&](const Kept &k) { return k.path == path && k.screen == m_screen; });
    return it != m_kept.end() && it->stamp == stampOf(path) ? &*it : nullptr;
}

bool SlideDecoder::holds(const QString &path) const
{
    return findKept(path) != nullptr;
}

qint64 SlideDecoder::keptBytes() const
{
    qint64 bytes = 0;
    for (const Kept &k : m_kept)
        bytes += k.image.sizeInBytes();
    return bytes;
}

qint64 SlideDecoder::maxSlideBytes()
{
    const qint64 limitMiB = QImageReader::allocationLimit();
    return limitMiB > 0 ? limitMiB * 1024 * 1024 : picturefile::MaxFileBytes;
}

QSize SlideDecoder::decodeSize(QSize fullSize, QSize screen, qint64 maxBytes)
{
    if (screen.isEmpty() || qint64(fullSize.width()) * fullSize.height() * 4 <= maxBytes)
        return {};
    return fullSize.scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

SlideDecoder::Result SlideDecoder::decode(const QString &path, QSize screen,
                                          const std::shared_ptr<Ticket> &ticket)
{
    const qint64 maxBytes = maxSlideBytes();
    LargeDecodeGate &gate = LargeDecodeGate::slides();
    bool holdingGate = false;
    // Farther decodes wait for this one's size, also when the file cannot be read at all.
    const auto passed = qScopeGuard([&] {
        if (ticket)
            gate.pass(ticket.get());
    });
    // The picture's size is known once its header is read, before its decode takes memory.
    const auto wanted = [&](QSize full) {
        if (ticket && qint64(full.width()) * full.height() > LargePixels)
            holdingGate = gate.enter(ticket);
        else if (ticket)
            gate.pass(ticket.get());
        return decodeSize(full, screen, maxBytes);
    };
    picturefile::StopAsked stopAsked;
    if (ticket)
        stopAsked = [ticket] { return ticket->stop.load(); };
    picturefile::Decoded decoded = picturefile::read(path, wanted, maxBytes, stopAsked);
    if (holdingGate)
        gate.leave();
    return {std::move(decoded.image), decoded.failure == picturefile::Failure::Cancelled};
}

void SlideDecoder::setScreen(QSize screen)
{
    m_screen = screen;
    schedule();
}

void SlideDecoder::setWanted(const QStringList &decode, const QStringList &alsoKeep)
{
    const QStringList before = std::exchange(m_wanted, QStringList());
    for (const QString &path : decode) {
        if (!path.isEmpty() && !m_wanted.contains(path))
            m_wanted << path;
    }
    m_toDecode = m_wanted.size();
    for (const QString &path : alsoKeep) {
        if (!path.isEmpty() && !m_wanted.contains(path))
            m_wanted << path;
    }
    if (m_wanted != before)
        m_noRoom.clear();
    if (m_wanted.value(0) != m_waitedFor)
        m_waitedFor.clear();
    std::erase_if(m_kept, [this](const Kept &k) { return rank(k.path) >= m_wanted.size(); });
    schedule();
}

QImage SlideDecoder::take(const QString &path)
{
    if (const Kept *kept = findKept(path))
        return kept->image;
    ++m_decodes;
    const Stamp stamp = stampOf(path);
    QImage image = decode(path, m_screen, nullptr).image;
    if (rank(path) < m_wanted.size())
        keep({path, stamp, m_screen, image});
    return image;
}

bool SlideDecoder::decodingFor(const QString &path) const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(), [&](const Task &t) {
        return t.path == path && t.screen == m_screen && !t.ticket->stop;
    });
}

void SlideDecoder::schedule()
{
    // A decode whose slide is only kept now runs on: the show may come back to it (F after
    // Pause), and what it has done is not thrown away.
    for (Task &t : m_tasks) {
        const qsizetype at = rank(t.path);
        if (at >= m_wanted.size() || t.screen != m_screen)
            t.ticket->stop = true;
        t.ticket->urgent = at == 0 && t.path == m_waitedFor;
        t.ticket->rank = int(at);
    }
    for (qsizetype i = 0; i < m_toDecode; ++i) {
        const QString &path = m_wanted[i];
        if (!holds(path) && !decodingFor(path) && !m_noRoom.contains(path))
            start(path, i);
    }
}

void SlideDecoder::start(const QString &path, qsizetype rank)
{
    ++m_decodes;
    auto ticket = std::make_shared<Ticket>();
    ticket->urgent = rank == 0 && path == m_waitedFor;
    ticket->rank = int(rank);
    LargeDecodeGate::slides().announce(ticket);
    auto *watcher = new QFutureWatcher<Result>(this);
    m_tasks.push_back({path, stampOf(path), m_screen, ticket, watcher});
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { finished(watcher); });
    workertask::start(
        *watcher, path, m_hook, [path, screen = m_screen, ticket] { return decode(path, screen, ticket); },
        slidePool(), -int(rank));
}

void SlideDecoder::finished(QFutureWatcher<Result> *watcher)
{
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [watcher](const Task &t) { return t.watcher == watcher; });
    if (it == m_tasks.end())
        return;
    const Task done = *it;
    m_tasks.erase(it);
    QFuture<Result> future = watcher->future();
    Result result = future.isValid() && future.resultCount() > 0 ? future.takeResult() : Result{};
    watcher->deleteLater();
    if (result.stopped)
        ++m_stopped;
    // A decode stopped on request says nothing of the file: only a whole one is kept.
    if (!result.stopped && done.screen == m_screen
        && rank(done.path) < m_wanted.size())
        keep({done.path, done.stamp, done.screen, std::move(result.image)});
    schedule();
    emit decoded();
}

void SlideDecoder::keep(Kept kept)
{
    std::erase_if(m_kept, [&](const Kept &k) { return k.path == kept.path; });
    m_kept.push_back(std::move(kept));
    std::stable_sort(m_kept.begin(), m_kept.end(),
                     [this](const Kept &a, const Kept &b) { return rank(a.path) < rank(b.path); });
    qint64 bytes = keptBytes();
    while (bytes > maxKeptBytes() && !m_kept.empty()) {
        bytes -= m_kept.back().image.sizeInBytes();
        // Not decoded again while the wanted slides stay the same.
        m_noRoom << m_kept.back().path;
        m_kept.pop_back();
    }
}

void SlideDecoder::hurry(const QString &path)
{
    if (rank(path) != 0 || path == m_waitedFor)
        return;
    m_waitedFor = path;
    schedule();
}

void SlideDecoder::clear()
{
    m_waitedFor.clear();
    m_wanted.clear();
    m_toDecode = 0;
    m_noRoom.clear();
    m_kept.clear();
    schedule();
}
