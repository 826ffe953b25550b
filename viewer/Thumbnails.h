#pragma once
// Thumbnails: each picture is decoded at a reduced size through the imaging component (a JPEG
// never at its full size) and drawn, keeping its aspect, onto a black 100 x 75 canvas at the
// place the grid's arithmetic gives. Also the frame pictures around the thumbnails: the normal
// frame, the selected frame and the marker of a deleted file, drawn once in code.

#include <QImage>
#include <QPixmap>
#include <QString>

struct ThumbnailResult {
    QImage thumbnail;   // 100 x 75, null when the file could not be read
    QSize pictureSize;  // the picture's own size
    QString error;
};

// Holds no state, so worker threads may each make thumbnails at the same time.
class ThumbnailMaker {
public:
    // A decoded thumbnail never takes more than this in memory, whatever size the picture
    // declares; a picture that would need more is refused as unreadable.
    static constexpr qint64 MaxDecodeBytes = qint64(32) * 1024 * 1024;

    static ThumbnailResult make(const QString &path);

    // Draws a decoded picture (at any reduced size) onto a black thumbnail canvas, placed as
    // a picture of fullSize would be.
    static QImage compose(const QImage &decoded, QSize fullSize);

    // The thumbnail of a file that could not be read: a grey tile with a cross and the name
    // (shortened with "…" when it is too long), so the user sees which file it is.
    static QImage unreadableTile(const QString &fileName);
};

struct FramePictures {
    QPixmap normal;    // 124 x 104
    QPixmap selected;  // 124 x 104
    QPixmap deleted;   // 102 x 77
    QPixmap loaded;    // the small sign at the left of the bottom bar after a load

    static const FramePictures &instance();
};
