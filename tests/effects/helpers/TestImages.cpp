/*
 * Builds seeded test pictures pixel by pixel, and compares two pictures byte for byte, reporting
 * the first difference. make draws each pixel's red, green, blue and then alpha from one generator
 * in raster order, so the same seed and size give the same picture. channelValue picks each value
 * according to the content kind.
 */
#include "TestImages.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace testimg {

namespace {

int channelValue(Content content, QRandomGenerator &rng, int x, int y, int c, QSize size)
{
    switch (content) {
    case Content::Noise:
        return int(rng.bounded(256));
    case Content::Smooth: {
        // Red weights x by 1 and y by 3, and blue the reverse, so the base spans 0..255 before the
        // noise of -4..4. max(1, ...) keeps a one-pixel side from dividing by zero.
        const int base = (x * 255 / std::max(1, size.width() - 1) * (c + 1)
                          + y * 255 / std::max(1, size.height() - 1) * (3 - c)) / 4;
        return std::clamp(base + int(rng.bounded(9)) - 4, 0, 255);
    }
    case Content::Flat: {
        // About one value in 50 is a spike of 0 or 255. The rest form 7x5 cells of 20, 120 or 220,
        // shifted per channel.
        if (rng.bounded(50) == 0)
            return rng.bounded(2) ? 255 : 0;
        return ((x / 7 + y / 5 + c) % 3) * 100 + 20;
    }
    }
    return 0;
}

} // namespace

QImage make(QSize size, Content content, quint32 seed, bool withAlpha)
{
    QImage img(size, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int r = channelValue(content, rng, x, y, 0, size);
            const int g = channelValue(content, rng, x, y, 1, size);
            const int b = channelValue(content, rng, x, y, 2, size);
            const int a = withAlpha ? int(rng.bounded(256)) : 255;
            img.setPixel(x, y, qRgba(r, g, b, a));
        }
    return img;
}

QList<QSize> awkwardSizes()
{
    return {QSize(1, 1), QSize(1, 9), QSize(13, 1), QSize(2, 2), QSize(3, 5), QSize(37, 29),
            QSize(101, 4), QSize(640, 480)};
}

QString contentName(Content content)
{
    switch (content) {
    case Content::Noise: return QStringLiteral("noise");
    case Content::Smooth: return QStringLiteral("smooth");
    case Content::Flat: return QStringLiteral("flat");
    }
    return {};
}

QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Size is checked before format, and format before bytes, so the message names only the first
    // kind of difference.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4").arg(actual.width()).arg(actual.height())
            .arg(expected.width()).arg(expected.height());
    if (actual.format() != expected.format())
        return QStringLiteral("format %1, expected %2").arg(int(actual.format())).arg(int(expected.format()));
    // Only width × bytesPerPixel bytes of each scan line are compared, so padding at the end of a
    // line never counts; 32-bit formats give 4.
    const int bytesPerPixel = actual.depth() / 8;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y), *e = expected.constScanLine(y);
        for (int x = 0; x < actual.width(); ++x) {
            if (std::memcmp(a + x * bytesPerPixel, e + x * bytesPerPixel, size_t(bytesPerPixel)) == 0)
                continue;
            QString got, want;
            for (int i = 0; i < bytesPerPixel; ++i) {
                // The bytes are listed in memory order, each followed by a space.
                got += QString::number(a[x * bytesPerPixel + i]) + QLatin1Char(' ');
                want += QString::number(e[x * bytesPerPixel + i]) + QLatin1Char(' ');
            }
            return QStringLiteral("pixel (%1,%2) bytes %3, expected %4").arg(x).arg(y).arg(got, want);
        }
    }
    return {};
}

} // namespace testimg
