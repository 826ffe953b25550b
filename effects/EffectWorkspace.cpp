/*
 * Keeps up to kSpares images for reuse. takeImage returns a spare of the same size and format that
 * no one else shares, or else a new image. recycle stores an unshared image, dropping the oldest
 * spare when full.
 */
#include "effects/EffectWorkspace.h"

EffectWorkspace &EffectWorkspace::forThread()
{
    thread_local EffectWorkspace workspace;
    return workspace;
}

QImage EffectWorkspace::takeImage(int width, int height, QImage::Format format)
{
    for (qsizetype i = 0; i < m_spares.size(); ++i) {
        const QImage &spare = m_spares.at(i);
        if (spare.isDetached() && spare.width() == width && spare.height() == height
            && spare.format() == format)
            return m_spares.takeAt(i);
    }
    // A zero or negative size that matches no spare yields a null image.
    if (width <= 0 || height <= 0)
        return {};
    return QImage(width, height, format);
}

void EffectWorkspace::recycle(QImage &&image)
{
    if (image.isNull() || !image.isDetached())
        return;
    if (m_spares.size() >= kSpares)
        m_spares.removeFirst();
    m_spares.append(std::move(image));
}
