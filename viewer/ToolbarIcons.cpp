/*
 * Draws each toolbar icon into a new 21 x 21 transparent pixmap. toolbarIcon sets up one
 * antialiased painter with a light-grey pen of width 1.4 with round caps and joins, then passes it
 * to the draw function for the requested icon. Every draw function shares that pen and sets only
 * its own brush.
 */
#include "viewer/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kLine(224, 224, 224);
const QColor kAccent(253, 204, 47);

void drawOpen(QPainter &p)
{
    QPainterPath folder;
    folder.moveTo(2, 5);
    folder.lineTo(8, 5);
    folder.lineTo(10, 7);
    folder.lineTo(19, 7);
    folder.lineTo(19, 17);
    folder.lineTo(2, 17);
    folder.closeSubpath();
    p.setBrush(kAccent);
    p.drawPath(folder);
}

void drawDelete(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5, 6, 11, 12));
    p.drawLine(QPointF(3, 5), QPointF(18, 5));
    p.drawLine(QPointF(8, 3), QPointF(13, 3));
    for (double x : {8.5, 10.5, 12.5})
        p.drawLine(QPointF(x, 9), QPointF(x, 15));
}

void drawRefresh(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 290, leaving a
    // 70-degree gap where the arrowhead is drawn.
    p.drawArc(QRectF(4, 4, 13, 13), 60 * 16, 290 * 16);
    p.setBrush(kLine);
    p.drawPolygon(QPolygonF{{QPointF(13, 2), QPointF(18, 5), QPointF(13, 8)}});
}

void drawEdit(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 4, 12, 14));
    p.setBrush(kAccent);
    QPainterPath pencil;
    pencil.moveTo(17, 3);
    pencil.lineTo(20, 6);
    pencil.lineTo(11, 15);
    pencil.lineTo(7, 16);
    pencil.lineTo(8, 12);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void drawPlay(QPainter &p)
{
    p.setBrush(kLine);
    p.drawPolygon(QPolygonF{{QPointF(6, 3), QPointF(18, 10.5), QPointF(6, 18)}});
}

} // namespace

QIcon toolbarIcon(ToolbarIcon which)
{
    QPixmap pm(21, 21);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (which) {
    case ToolbarIcon::Open: drawOpen(p); break;
    case ToolbarIcon::Delete: drawDelete(p); break;
    case ToolbarIcon::Refresh: drawRefresh(p); break;
    case ToolbarIcon::Edit: drawEdit(p); break;
    case ToolbarIcon::Play: drawPlay(p); break;
    }
    // Painting is ended before the pixmap goes into the icon, so the icon gets the finished
    // picture.
    p.end();
    return QIcon(pm);
}
