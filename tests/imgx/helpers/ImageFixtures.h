#pragma once
// Small pictures made in code and the measures the imaging tests take of them.

#include <QImage>
#include <QRect>
#include <cstdlib>

namespace fixtures {

inline QImage solid(int width, int height, QRgb colour,
                    QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The smallest rectangle holding every pixel that differs from the background.
inline QRect inkBox(const QImage &image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

inline bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Four quadrants of different colours, so orientation and colour order both show.
inline QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb c = qRgb(220, 30, 30);
            if (right && !bottom)
                c = qRgb(30, 200, 40);
            else if (!right && bottom)
                c = qRgb(20, 40, 210);
            else if (right && bottom)
                c = qRgb(240, 240, 60);
            image.setPixel(x, y, c);
        }
    }
    return image;
}

} // namespace fixtures
