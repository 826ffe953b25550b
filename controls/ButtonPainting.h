#pragma once
// Pure drawing rules of the picture button: the nine-piece stretch of one small picture over a
// button of any size, and the surface flood fill that paints the key colour of the corners.

#include <QImage>
#include <QRect>
#include <array>

namespace buttonpaint {

struct Piece {
    QRect dest;
    QRect src;
};

// Order: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
// The top band is 6 high with 6 x 6 corners, the bottom band 5 high with 5 x 5 corners.
std::array<Piece, 9> ninePieces(QSize surface, QSize picture);

// Draws the pieces that have room (a button smaller than 12 x 11 leaves some without).
void paintNinePieces(QImage &surface, const QImage &picture);

// The connected area (four neighbours) of pixels exactly equal to `target` that holds `start`
// takes `fill`. Nothing happens when the start pixel has another colour.
void floodFillSurface(QImage &img, QPoint start, QRgb target, QRgb fill);

} // namespace buttonpaint
