#include "viewer/SlideDecoder.h"

#include <QFileInfo>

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
    if (!m_loader.importFile(path))
        return {};
    QImage out = m_loader.image();
    m_loader.setImage(QImage());
    return out;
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
