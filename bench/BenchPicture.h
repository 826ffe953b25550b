#pragma once
// The picture both server benchmarks serve: a webcam-like 320 x 240 picture with gradients and
// a chequer, encoded once, and a frame source that always has it.

#include "server/FrameSource.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace BenchPicture {

inline QByteArray fixedJpeg()
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, ((x / 20 + y / 20) % 2) * 120 + 60));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

class FixedSource : public FrameSource {
public:
    explicit FixedSource(QByteArray jpeg) : m_jpeg(std::move(jpeg)) {}
    bool grabFrame() override { return true; }
    QByteArray currentJpeg(int) override { return m_jpeg; }
    QImage currentImage() const override { return QImage::fromData(m_jpeg, "JPG"); }

private:
    QByteArray m_jpeg;
};

} // namespace BenchPicture
