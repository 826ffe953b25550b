/*
 * Makes the thumbnail of one file and draws the frame pictures the pane shares. make decodes the
 * file with a size request taken from thumbnailPlacement and a byte budget, then compose scales
 * the decoded image into that placement on a black canvas. On a failed decode it returns the
 * reader's error with no thumbnail. The frame pictures are drawn once, on first use, and kept from
 * then on.
 */
#include "viewer/Thumbnails.h"

#include "viewer/DisplayName.h"
#include "viewer/PictureFile.h"
#include "viewer/ViewerGeometry.h"

#include <QPainter>
#include <QPainterPath>

using namespace viewergeo;

ThumbnailResult ThumbnailMaker::make(const QString &path)
{
    ThumbnailResult r;
    // The picture is decoded at least as large as its place in the thumbnail, so the final
    // smoothing step only ever shrinks.
    const picturefile::Decoded decoded = picturefile::read(
        path, [](QSize full) { return thumbnailPlacement(full).size(); }, MaxDecodeBytes);
    // The full size is copied before the error check, so a failed result still carries whatever
    // size the reader reported.
    r.pictureSize = decoded.fullSize;
    if (decoded.image.isNull()) {
        r.error = decoded.error;
        return r;
    }
    r.thumbnail = compose(decoded.image, r.pictureSize);
    return r;
}

QImage ThumbnailMaker::unreadableTile(const QString &fileName)
{
    QImage tile(ThumbWidth, ThumbHeight, QImage::Format_RGB32);
    tile.fill(QColor(96, 96, 104));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 210, 216), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 10), QPointF(64, 38));
    p.drawLine(QPointF(64, 10), QPointF(36, 38));
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(QColor(240, 240, 240));
    const QRect line(3, 48, ThumbWidth - 6, 18);
    p.drawText(line, Qt::AlignCenter,
               displayname::elided(fileName, QFontMetrics(f), line.width()));
    return tile;
}

QImage ThumbnailMaker::compose(const QImage &decoded, QSize fullSize)
{
    QImage canvas(ThumbWidth, ThumbHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const QRect place = thumbnailPlacement(fullSize);
    // An empty placement or a null image leaves a plain black thumbnail.
    if (place.isEmpty() || decoded.isNull())
        return canvas;
    // The placement already keeps the aspect, so scaling to its exact size may ignore aspect. An
    // image decoded at that size is used as it is.
    const QImage scaled = decoded.size() == place.size()
        ? decoded
        : decoded.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&canvas);
    p.drawImage(place.topLeft(), scaled);
    return canvas;
}

namespace {

QPixmap drawFrame(QColor face, QColor edge, QColor window)
{
    QImage img(FrameWidth, FrameHeight, QImage::Format_RGB32);
    // The background is the pane's navy, so the corners outside the rounded mount blend into the
    // pane.
    img.fill(QColor(0, 0, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mount;
    mount.addRoundedRect(QRectF(2.5, 2.5, FrameWidth - 5, FrameHeight - 5), 6, 6);
    p.fillPath(mount, face);
    p.setPen(QPen(edge, 1.5));
    p.drawPath(mount);
    // The window outline is drawn without antialiasing, so it stays one crisp pixel wide around
    // the thumbnail area.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(window);
    p.drawRect(ThumbLeft - 1, ThumbTop - 1, ThumbWidth + 1, ThumbHeight + 1);
    return QPixmap::fromImage(img);
}

QPixmap drawDeletedMarker()
{
    QImage img(MarkerWidth, MarkerHeight, QImage::Format_RGB32);
    img.fill(QColor(48, 48, 56));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 14), QPointF(72, 56));
    p.drawLine(QPointF(72, 14), QPointF(30, 56));
    p.setPen(QColor(224, 224, 224));
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 58, MarkerWidth, 17), Qt::AlignCenter, QStringLiteral("deleted"));
    return QPixmap::fromImage(img);
}

QPixmap drawLoadedSign()
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(253, 204, 47));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(0, 0, 64), 2));
    p.drawPolyline(QPolygonF{{QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}});
    return QPixmap::fromImage(img);
}

} // namespace

const FramePictures &FramePictures::instance()
{
    // A function-local static is built once, on the first call, and shared by every caller. The
    // entries follow the struct's member order: normal frame, selected frame, deleted marker,
    // loaded sign.
    static const FramePictures pictures{
        drawFrame(QColor(28, 28, 92), QColor(150, 150, 190), QColor(0, 0, 0)),
        drawFrame(QColor(255, 128, 0), QColor(255, 200, 120), QColor(90, 40, 0)),
        drawDeletedMarker(),
        drawLoadedSign(),
    };
    return pictures;
}
