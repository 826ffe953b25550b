#include "mainwindow/SkinMask.h"

#include "common/Numbers.h"
#include "controls/SkinPictures.h"

#include <QPainter>

namespace SkinMask {

quint32 PixelColor(const QImage &mask, int xTwips, int yTwips)
{
    // A negative twip position is outside too; integer division would fold -14 onto pixel 0.
    if (xTwips < 0 || yTwips < 0)
        return 0xFFFFFF;
    const int x = xTwips / 15;
    const int y = yTwips / 15;
    if (!mask.valid(x, y))
        return 0xFFFFFF;
    return j9::bgrFromColor(QColor(mask.pixel(x, y)));
}

QImage circleMask(QSize sizePx)
{
    QImage img(sizePx, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 0));
    QPainter p(&img);
    // No antialiasing: every pixel is either exactly red or exactly black.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(QPoint(0, 0), sizePx).adjusted(1, 1, -1, -1));
    return img;
}

QImage loadMask(const QString &path, QSize sizePx)
{
    const QImage img = readPictureFile(path);
    if (img.size() == sizePx)
        return img.convertToFormat(QImage::Format_RGB32);
    return circleMask(sizePx);
}

} // namespace SkinMask
