#include "server/EngineFrameSource.h"

#include "imgx/ImgxImage.h"

QByteArray EngineFrameSource::currentJpeg(int quality)
{
    if (m_frameImage.isNull())
        return {};
    if (m_frameImage.jpegQuality() != quality)
        m_frameImage.setJpegQuality(quality);
    QByteArray bytes;
    if (!m_frameImage.exportJpeg(&bytes).ok())
        return {};
    return bytes;
}

QImage EngineFrameSource::currentImage() const
{
    return m_frameImage.image();
}
