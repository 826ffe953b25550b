#include "viewer/SlideDecoder.h"

#include "viewer/PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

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

QImage SlideDecoder::decode(const QString &path)
{
    ++m_decodes;
    const qint64 maxBytes = maxSlideBytes();
    const QSize screen = m_screen;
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
    return decode(path);
}

void SlideDecoder::prefetch(const QString &path)
{
    if (path.isEmpty() || holds(path))
        return;
    m_stamp = stampOf(path);
    m_image = decode(path);
    m_heldScreen = m_screen;
    m_path = path;
}
