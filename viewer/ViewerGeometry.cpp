#include "viewer/ViewerGeometry.h"

#include "common/Numbers.h"

#include <algorithm>
#include <cmath>

namespace viewergeo {

GridLayout layoutGrid(QSize paneClient, int scrollBarWidth, int frameCount)
{
    GridLayout g;
    const int n = std::max(1, frameCount);
    // A pane narrower than one frame still shows one column rather than dividing by zero.
    g.columns = std::max(1, (paneClient.width() - scrollBarWidth) / FrameWidth);
    const int rows = n / g.columns + (n % g.columns ? 1 : 0);
    g.canvas = QSize(FrameWidth * g.columns + 8, rows * FrameHeight + 8);
    g.scrollMaximum = g.canvas.height() - paneClient.height();
    if (g.scrollMaximum < 0)
        g.scrollMaximum = 0;
    else
        g.scrollVisible = true;
    g.largeChange = paneClient.height();
    return g;
}

QPoint framePosition(int index, int columns)
{
    return {FrameWidth * (index % columns) + 8, (index / columns) * FrameHeight + 4};
}

int frameAt(QPoint p, int columns, int frameCount)
{
    if (p.x() < 8 || p.y() < 4)
        return -1;
    const int column = (p.x() - 8) / FrameWidth;
    const int row = (p.y() - 4) / FrameHeight;
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    return index < frameCount ? index : -1;
}

namespace {

QRect placeAtRatio(QSize picture, float ratio)
{
    // The products are taken in double precision and rounded half to even; a sliver of a
    // picture (1 x 2000) keeps at least one pixel on each side.
    const int w = std::max(1, int(j9::roundToInt(double(picture.width()) * double(ratio))));
    const int h = std::max(1, int(j9::roundToInt(double(picture.height()) * double(ratio))));
    const int x = int(std::floor((ThumbWidth - w) / 2.0));
    const int y = int(std::floor((ThumbHeight - h) / 2.0)) + 1;
    return {x, y, w, h};
}

} // namespace

QRect thumbnailPlacement(QSize picture)
{
    const int canvasW = ThumbWidth, canvasH = ThumbHeight;
    const int sw = picture.width(), sh = picture.height();
    if (sw <= 0 || sh <= 0)
        return {};
    // The ratio is a single-precision number, as the thumbnails were always computed: the
    // longer side takes 98 or 73 pixels.
    if (sw <= canvasW - 2 && sh <= canvasH - 2)
        return placeAtRatio(picture, 1.0f);
    const float byLongerSide = sw > sh ? float(canvasW - 2) / float(sw) : float(canvasH - 2) / float(sh);
    const QRect place = placeAtRatio(picture, byLongerSide);
    if (QRect(0, 0, canvasW, canvasH).contains(place))
        return place;
    // A landscape picture taller than 98:73 (1000 x 990, 1280 x 1024) would stick out at the
    // top and bottom: it is fitted by its height instead, so every picture shows whole.
    const float fitting = std::min(float(canvasW - 2) / float(sw), float(canvasH - 2) / float(sh));
    return placeAtRatio(picture, fitting);
}

} // namespace viewergeo
