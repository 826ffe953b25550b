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

FrameSource::JpegJob EngineFrameSource::jpegJob(int quality)
{
    if (m_frameImage.isNull())
        return {};
    // A copy shares the frame's pixels and takes its settings; the next frame written into
    // the live object detaches from it, so the job sees this frame whole.
    ImgxImage frame(m_frameImage);
    frame.setJpegQuality(quality);
    return [frame = std::move(frame)](ImgxImage &encoder) mutable {
        encoder = frame;
        frame = ImgxImage();
        QByteArray bytes;
        const bool ok = encoder.exportJpeg(&bytes).ok();
        // The encoder lets go of the pixels, so that the next frame can be written in place.
        encoder = frame;
        return ok ? bytes : QByteArray();
    };
}
