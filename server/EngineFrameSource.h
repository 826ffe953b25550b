#pragma once
// The picture server's camera: a grab through the frame road, and the live image with its
// JPEG export at the quality asked for.

#include "server/FrameSource.h"

#include <functional>

class ImgxImage;

class EngineFrameSource : public FrameSource {
public:
    EngineFrameSource(std::function<bool()> grab, ImgxImage &frameImage)
        : m_grab(std::move(grab)), m_frameImage(frameImage)
    {
    }

    bool grabFrame() override { return m_grab && m_grab(); }
    QByteArray currentJpeg(int quality) override;
    QImage currentImage() const override;
    JpegJob jpegJob(int quality) override;

private:
    std::function<bool()> m_grab;
    ImgxImage &m_frameImage;
};
