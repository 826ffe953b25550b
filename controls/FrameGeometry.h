#pragma once
// The window frame's geometry as pure functions: which part of the frame lies under a point,
// and how a drag of a grip resizes the host window.

#include <QImage>
#include <QRect>
#include <QRegion>

namespace frame {

constexpr int CaptionHeight = 31;
constexpr int BorderWidth = 5;
constexpr int GripSize = 9;

// Grip and border codes: 0 left edge, 1 right edge, 2 top edge, 3 bottom edge, 4 bottom-right,
// 5 bottom-left, 6 top-right, 7 top-left corner. The caption bar outside the grips and the
// inner area have codes of their own.
enum Zone { LeftEdge = 0, RightEdge, TopEdge, BottomEdge, BottomRight, BottomLeft, TopRight,
            TopLeft, CaptionBar, Inner };

// The grips cover the top 9 rows of the caption bar; the bottom grips are cut to the 5-pixel
// bottom strip. `captionText` is the caption label's rectangle, which lies in front of them.
Zone zoneAt(QPoint p, QSize frameSize, const QRect &captionText = QRect());

// The host's new geometry after a grip went down at `down` and up at `up` (screen pixels).
// The frame never becomes smaller than `minimum`: the edge opposite the grip stays put.
QRect ResizeParentByGrip(const QRect &geometry, QPoint down, QPoint up, int code, QSize minimum);

// Every pixel of the top rows of `img` that has exactly the key colour is cut out of the
// rectangle of the picture; everything below those rows stays.
QRegion regionWithoutKeyInTopRows(const QImage &img, QRgb key, int rows);

} // namespace frame
