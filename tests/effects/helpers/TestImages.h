#pragma once
// Pictures made in code for the effect tests, and a byte-exact comparison that names the first
// difference.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace testimg {

enum class Content {
    Noise,     // every byte random: reaches every clamp
    Smooth,    // gradients with a little noise, like a camera frame
    Flat,      // a few large flat areas with single-pixel spikes
};

// A picture in Format_RGB32, or Format_ARGB32 with random alpha when withAlpha is set.
QImage make(QSize size, Content content, quint32 seed, bool withAlpha = false);
// The awkward sizes the filters are compared on: 1x1, 1xN, Nx1, small, odd widths, 640x480.
QList<QSize> awkwardSizes();
QString contentName(Content content);

// Empty when both have the same size, format and bytes (the fourth byte included).
QString firstDifference(const QImage &actual, const QImage &expected);

} // namespace testimg
