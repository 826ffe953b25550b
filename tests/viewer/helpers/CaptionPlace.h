#pragma once
// Where a caption frame's top line leaves its gap for the caption, and where the caption's ink
// runs, in a picture of the frame as drawn: the gap's first and last column and the ink's.

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>

struct CaptionPlace {
    int gapLeft = -1;
    int gapRight = -1;
    int inkLeft = -1;
    int inkRight = -1;
    int before() const { return inkLeft - gapLeft; }
    int after() const { return gapRight - inkRight; }
    QString toString() const
    {
        return QString("gap %1..%2 ink %3..%4").arg(gapLeft).arg(gapRight).arg(inkLeft).arg(inkRight);
    }
};

// The frame's line is the row near its top with the most pixels of the line's colour; the ink
// is what is bright above it.
inline CaptionPlace captionPlace(const QImage &shot, QRect frame, QRgb line)
{
    auto lineAt = [&](int x, int y) { return (shot.pixel(x, y) & 0xffffff) == (line & 0xffffff); };
    int lineRow = -1;
    for (int y = frame.top(), most = 0; y < frame.top() + 20; ++y) {
        int count = 0;
        for (int x = frame.left(); x <= frame.right(); ++x)
            count += lineAt(x, y);
        if (count > most) {
            most = count;
            lineRow = y;
        }
    }
    CaptionPlace place;
    for (int x = frame.left() + 2; x < frame.right() - 2 && place.gapLeft < 0; ++x)
        if (!lineAt(x, lineRow))
            place.gapLeft = x;
    for (int x = frame.right() - 2; x > frame.left() + 2 && place.gapRight < 0; --x)
        if (!lineAt(x, lineRow))
            place.gapRight = x;
    for (int y = frame.top(); y < lineRow; ++y)
        for (int x = frame.left() + 2; x < frame.right() - 2; ++x)
            if (qGray(shot.pixel(x, y)) > 100) {
                place.inkLeft = place.inkLeft < 0 ? x : std::min(place.inkLeft, x);
                place.inkRight = std::max(place.inkRight, x);
            }
    return place;
}
