#pragma once
// Thumbnails: each picture is decoded at a reduced size through the imaging component (a JPEG
// never at its full size) and drawn, keeping its aspect, onto a black 100 x 75 canvas at the
// place the grid's arithmetic gives. Also the frame pictures around the thumbnails: the normal
// frame, the selected frame and the marker of a deleted file, drawn once in code.

#include "imgx/ImgxImage.h"

#include <QImage>
#include <QPixmap>
#include <QString>

struct ThumbnailResult {
    QImage thumbnail;   // 100 x 75, null when the file could not be read
    QSize pictureSize;  // the picture's own size
    QString error;
};

class ThumbnailMaker {
public:
    ThumbnailResult make(const QString &path);

    // Draws a decoded picture (at any reduced size) onto a black thumbnail canvas, placed as
    // a picture of fullSize would be.
    static QImage compose(const QImage &decoded, QSize fullSize);

private:
    ImgxImage m_loader;  // keeps its decoder from one picture to the next
};

struct FramePictures {
    QPixmap normal;    // 124 x 104
    QPixmap selected;  // 124 x 104
    QPixmap deleted;   // 102 x 77
    QPixmap loaded;    // the small sign at the left of the bottom bar after a load

    static const FramePictures &instance();
};
