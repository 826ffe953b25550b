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

QRect thumbnailPlacement(QSize picture)
{
    const int canvasW = ThumbWidth, canvasH = ThumbHeight;
    const int sw = picture.width(), sh = picture.height();
    if (sw <= 0 || sh <= 0)
        return {};
    // The ratio is a single-precision number, as the thumbnails were always computed; the
    // products are taken in double precision and rounded half to even.
    float ratio = 1.0f;
    if (sw > canvasW - 2 || sh > canvasH - 2)
        ratio = sw > sh ? float(canvasW - 2) / float(sw) : float(canvasH - 2) / float(sh);
    const int w = int(j9::roundToInt(double(sw) * double(ratio)));
    const int h = int(j9::roundToInt(double(sh) * double(ratio)));
    const int x = int(std::floor((canvasW - w) / 2.0));
    const int y = int(std::floor((canvasH - h) / 2.0)) + 1;
    return {x, y, w, h};
}

} // namespace viewergeo
