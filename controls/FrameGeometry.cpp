/*
 * Finds the frame zone under a point, computes a window's new geometry from a grip drag, and
 * builds a window shape by cutting key-coloured pixels out of a picture's top rows. zoneAt tests
 * in this order: the caption label, the grips in the top GripSize rows and the bottom BorderWidth
 * rows, the rest of the caption bar, then the side borders. The functions share only the header's
 * constants.
 */
#include "controls/FrameGeometry.h"

#include <QImage>
#include <QRegion>
#include <vector>

namespace frame {

namespace {

// Each strip is split into GripSize-wide corners with an edge between them. In a 100x50 frame,
// (95,3) is TopRight and (50,47) is BottomEdge. The bottom tests leave out the x bounds because
// zoneAt has already checked containment.
Zone gripAt(QPoint p, QSize s)
{
    const int W = s.width(), H = s.height();
    if (p.y() >= 0 && p.y() < GripSize) {
        if (p.x() >= 0 && p.x() < GripSize)
            return TopLeft;
        if (p.x() >= W - GripSize && p.x() < W)
            return TopRight;
        return TopEdge;
    }
    if (p.y() >= H - BorderWidth) {
        if (p.x() < GripSize)
            return BottomLeft;
        if (p.x() >= W - GripSize)
            return BottomRight;
        return BottomEdge;
    }
    return Inner;
}

} // namespace

Zone zoneAt(QPoint p, QSize s, const QRect &captionText)
{
    // Points outside the frame count as Inner, so they never start a resize.
    if (!QRect(QPoint(0, 0), s).contains(p))
        return Inner;
    if (captionText.contains(p))
        return CaptionBar;
    const Zone grip = gripAt(p, s);
    if (grip != Inner)
        return grip;
    if (p.y() < CaptionHeight)
        return CaptionBar;
    if (p.x() < BorderWidth)
        return LeftEdge;
    if (p.x() >= s.width() - BorderWidth)
        return RightEdge;
    return Inner;
}

QRect ResizeParentByGrip(const QRect &g, QPoint down, QPoint up, int code, QSize minimum)
{
    const int dx = up.x() - down.x(), dy = up.y() - down.y();
    int left = g.left(), top = g.top(), width = g.width(), height = g.height();
    const bool movesLeft = code == LeftEdge || code == BottomLeft || code == TopLeft;
    const bool movesTop = code == TopEdge || code == TopRight || code == TopLeft;
    const bool sizesX = movesLeft || code == RightEdge || code == BottomRight || code == TopRight;
    const bool sizesY = movesTop || code == BottomEdge || code == BottomRight || code == BottomLeft;
    if (sizesX) {
        // A left grip dragged right by 20 on a width of 300 gives 280, and left moves by 20 so the
        // right edge stays. With a minimum width of 290, the width becomes 290 and left moves only
        // 10.
        width = movesLeft ? width - dx : width + dx;
        width = std::max(width, minimum.width());
        if (movesLeft)
            left = g.left() + g.width() - width;
    }
    if (sizesY) {
        height = movesTop ? height - dy : height + dy;
        height = std::max(height, minimum.height());
        if (movesTop)
            top = g.top() + g.height() - height;
    }
    return QRect(left, top, width, height);
}

QRegion regionWithoutKeyInTopRows(const QImage &img, QRgb key, int rows)
{
    const int W = img.width(), H = img.height();
    std::vector<QRect> rects;
    const int keyRows = std::min(rows, H);
    // Each row yields one 1-pixel-high rectangle per run of non-key pixels; alpha is masked off
    // before the colours are compared.
    for (int y = 0; y < keyRows; ++y) {
        int x = 0;
        while (x < W) {
            while (x < W && (img.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF))
                ++x;
            const int start = x;
            while (x < W && (img.pixel(x, y) & 0xFFFFFF) != (key & 0xFFFFFF))
                ++x;
            if (x > start)
                rects.emplace_back(start, y, x - start, 1);
        }
    }
    // Rows below the keyed rows stay as one whole rectangle.
    if (H > keyRows)
        rects.emplace_back(0, keyRows, W, H - keyRows);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace frame
