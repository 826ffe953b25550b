/*
 * Stretches one small button picture over a surface of any size by cutting it into nine pieces,
 * and fills the corner key colour with a flood fill. ninePieces pairs each source piece with its
 * destination; paintNinePieces draws the pairs and skips those with no area.
 */
#include "controls/ButtonPainting.h"

#include <QPainter>
#include <vector>

namespace buttonpaint {

std::array<Piece, 9> ninePieces(QSize s, QSize p)
{
    const int W = s.width(), H = s.height(), w = p.width(), h = p.height();
    // Corners keep their size, edges stretch in one direction and the centre in both: a 100 x 30
    // surface puts the centre at 6,6 with size 88 x 19.
    return {{
        {{0, 0, 6, 6}, {0, 0, 6, 6}},
        {{6, 0, W - 12, 6}, {6, 0, w - 12, 6}},
        {{W - 6, 0, 6, 6}, {w - 6, 0, 6, 6}},
        {{0, 6, 6, H - 11}, {0, 6, 6, h - 11}},
        {{6, 6, W - 12, H - 11}, {6, 6, w - 12, h - 11}},
        {{W - 6, 6, 6, H - 11}, {w - 6, 6, 6, h - 11}},
        {{0, H - 5, 5, 5}, {0, h - 5, 5, 5}},
        {{5, H - 5, W - 10, 5}, {5, h - 5, w - 10, 5}},
        {{W - 5, H - 5, 5, 5}, {w - 5, h - 5, 5, 5}},
    }};
}

void paintNinePieces(QImage &surface, const QImage &picture)
{
    if (picture.isNull())
        return;
    QPainter p(&surface);
    for (const Piece &piece : ninePieces(surface.size(), picture.size())) {
        if (piece.dest.width() <= 0 || piece.dest.height() <= 0 || piece.src.width() <= 0 ||
            piece.src.height() <= 0)
            continue;
        p.drawImage(piece.dest, picture, piece.src);
    }
}

void floodFillSurface(QImage &img, QPoint start, QRgb target, QRgb fill)
{
    if (!img.rect().contains(start))
        return;
    // Alpha is forced to opaque on both colours and on every pixel read, so only the red, green
    // and blue parts are compared.
    target |= 0xFF000000u;
    fill |= 0xFF000000u;
    // Returning when target equals fill is needed: otherwise filled pixels would match again and
    // the loop would never end.
    if ((img.pixel(start) | 0xFF000000u) != target || target == fill)
        return;
    // An explicit stack instead of recursion keeps large areas from exhausting the call stack;
    // points outside the image are pushed and dropped when popped.
    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        if (!img.rect().contains(pt) || (img.pixel(pt) | 0xFF000000u) != target)
            continue;
        img.setPixel(pt, fill);
        stack.push_back(pt + QPoint(1, 0));
        stack.push_back(pt - QPoint(1, 0));
        stack.push_back(pt + QPoint(0, 1));
        stack.push_back(pt - QPoint(0, 1));
    }
}

} // namespace buttonpaint
