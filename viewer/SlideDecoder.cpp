#include "viewer/SlideDecoder.h"

#include "viewer/PictureFile.h"
#include "viewer/WorkerTask.h"

#include <QFileInfo>
#include <QImageReader>

SlideDecoder::SlideDecoder(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &SlideDecoder::finished);
}

SlideDecoder::~SlideDecoder() = default;

SlideDecoder::Stamp SlideDecoder::stampOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.lastModified(), info.exists() ? info.size() : -1};
}

bool SlideDecoder::holds(const QString &path) const
{
    return !m_path.isEmpty() && m_path == path && m_heldScreen == m_screen
        && m_stamp == stampOf(path);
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

QImage SlideDecoder::decode(const QString &path, QSize screen)
{
    const qint64 maxBytes = maxSlideBytes();
    return picturefile::read(
               path, [screen, maxBytes](QSize full) { return decodeSize(full, screen, maxBytes); },
               maxBytes)
        .image;
}

QImage SlideDecoder::take(const QString &path)
{
    if (holds(path)) {
        m_path.clear();
        return std::exchange(m_image, QImage());
    }
    m_path.clear();
    m_image = QImage();
    ++m_decodes;
    return decode(path, m_screen);
}

void SlideDecoder::prefetch(const QString &path)
{
    if (path.isEmpty() || holds(path))
        return;
    if (decoding()) {
        const bool running = m_running.path == path && m_running.screen == m_screen
            && !m_running.dropped && m_running.stamp == stampOf(path);
        m_queued = running ? QString() : path;
        return;
    }
    start(path);
}

void SlideDecoder::start(const QString &path)
{
    ++m_decodes;
    m_running = {path, stampOf(path), m_screen, false};
    workertask::start(m_watcher, path, m_hook,
                      [path, screen = m_screen] { return decode(path, screen); });
}

void SlideDecoder::finished()
{
    const Request done = std::exchange(m_running, Request{});
    QFuture<QImage> future = m_watcher.future();
    // Taken out of the future, so the picture's memory goes with the slide, not with the
    // next decode.
    QImage image = future.isValid() && future.resultCount() > 0 ? future.takeResult() : QImage();
    if (!done.dropped && !done.path.isEmpty()) {
        m_path = done.path;
        m_stamp = done.stamp;
        m_heldScreen = done.screen;
        m_image = std::move(image);
    }
    const QString next = std::exchange(m_queued, QString());
    if (!next.isEmpty() && !holds(next))
        start(next);
    emit decoded();
}

void SlideDecoder::clear()
{
    m_path.clear();
    m_image = QImage();
    m_queued.clear();
    m_running.dropped = true;
}
