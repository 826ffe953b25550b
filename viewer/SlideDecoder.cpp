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
    return !m_path.isEmpty() && m_path == path && m_stamp == stampOf(path);
}

QImage SlideDecoder::decode(const QString &path)
{
    ++m_decodes;
    // A slide is decoded at its full size, as large as Qt lets any reader go.
    const qint64 limitMiB = QImageReader::allocationLimit();
    const qint64 maxBytes = limitMiB > 0 ? limitMiB * 1024 * 1024 : picturefile::MaxFileBytes;
    return picturefile::read(path, {}, maxBytes).image;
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
    m_path = path;
}
