#pragma once
// Pictures and masks that the effects keep between frames, so that a frame-by-frame caller
// reuses the same memory instead of allocating whole pictures for every effect. A recycled
// picture is reused only while nothing else shares it.

#include "effects/PixelView.h"

#include <QImage>
#include <QList>

class EffectWorkspace {
public:
    // The workspace of the calling thread, used when a caller brings none.
    static EffectWorkspace &forThread();

    // A picture of that size and format, contents undefined; null when memory is short.
    QImage takeImage(int width, int height, QImage::Format format);
    // Hands back a picture that is no longer needed.
    void recycle(QImage &&image);

    // Scratch masks of the drop shadow.
    Mask8 pictureMask, shadowMask, blurredMask;

private:
    static constexpr int kSpares = 3;  // a frame, a cropped frame, a shadow canvas
    QList<QImage> m_spares;
};
