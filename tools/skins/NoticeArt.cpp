// Pictures of the notices and of the picture viewer: the shaped new-viewer pop-up, the tray
// menu's normal and highlighted strips, the wizard's side picture, the thumbnail frames, the
// deleted-file marker, the viewer's toolbar icons and the preview window's picking pointer.

#include "SkinArt.h"
#include "SkinStyle.h"

#include <QRadialGradient>

using namespace style;

namespace {

// NoticeTop and NoticeBottom are the pop-up's shading ends and the tray menu's row colours;
// ToolbarBlue is the background of the toolbar icons.
const QColor NoticeTop(0xF4, 0xF7, 0xFA);
const QColor NoticeBottom(0xD9, 0xE1, 0xEA);
const QColor Navy(0, 0, 64);
const QColor ToolbarBlue(0, 0, 64);

QImage popup(int w, int h)
{
    QImage img = canvas(w, h, Key);
    QPainter p(&img);
    beginAntialiased(p);
    const QRectF r(0, 0, w, h);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, NoticeTop);
    g.setColorAt(1, NoticeBottom);
    p.setPen(QPen(DialogLine, 1));
    p.setBrush(g);
    // A 10-px rounded body on a Key canvas, its stroke moved half a pixel in so that the line
    // lands on whole pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    // An information sign: a Teal disc with a white dot above and a white half ellipse below.
    // drawChord from 0 to 180 degrees gives the upper half, because Qt counts angles in
    // sixteenths, counter-clockwise from three o'clock.
    p.drawEllipse(QPointF(18, 19), 8, 8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18, 16.5), 2.6, 2.6);
    p.drawChord(QRectF(12.5, 18.5, 11, 9), 0, 180 * 16);
    // A 2-px Teal rule 14 px above the bottom, running from x 34 to 14 px short of the right edge.
    p.fillRect(QRectF(34, h - 14, w - 48, 2), Teal);
    p.end();
    // Every pixel centred outside the rounded body becomes exactly Key, which cuts out the
    // pop-up's shape.
    keyOutsideRoundedRect(img, r, 10, Key);
    return img;
}

// row 0 is a frame with a title line, row 1 a frame with a zigzag, and any other row a globe of
// two ellipses and a centre line. All are centred on c, within 8 px.
void menuRowIcon(QPainter &p, int row, QPointF c, const QColor &colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (row == 0) {
        p.drawRect(QRectF(c.x() - 8, c.y() - 6, 16, 12));
        p.drawLine(c + QPointF(-8, -3), c + QPointF(8, -3));
    } else if (row == 1) {
        p.drawRect(QRectF(c.x() - 8, c.y() - 6, 16, 12));
        p.drawPolyline(QPolygonF({c + QPointF(-6, 4), c + QPointF(-1, -1), c + QPointF(2, 2), c + QPointF(4, 0), c + QPointF(7, 4)}));
    } else {
        p.drawEllipse(c, 7.5, 7.5);
        p.drawEllipse(c, 3, 7.5);
        p.drawLine(c + QPointF(-7.5, 0), c + QPointF(7.5, 0));
    }
}

QImage trayMenu(int w, int h, bool highlighted)
{
    QImage img = canvas(w, h, NoticeTop);
    QPainter p(&img);
    beginAntialiased(p);
    // Three rows of h / 3 with integer division: for h = 70 each row is 23 px, and the last pixel
    // row keeps NoticeTop.
    const int rowH = h / 3;
    for (int row = 0; row < 3; ++row) {
        const QRectF r(0, row * rowH, w, rowH);
        // The highlighted picture lights every row and gives each a 3-px Teal bar. The normal
        // picture gives row 1 NoticeBottom made 4% brighter by lighter(104), and rows 0 and 2
        // plain NoticeTop.
        if (highlighted) {
            p.fillRect(r, QColor(0xCF, 0xEF, 0xEB));
            p.fillRect(QRectF(0, r.top(), 3, rowH), Teal);
        } else {
            p.fillRect(r, row % 2 ? NoticeBottom.lighter(104) : NoticeTop);
        }
        menuRowIcon(p, row, QPointF(20, r.center().y()), highlighted ? TealDeep : QColor(0x4A, 0x58, 0x6A));
    }
    p.setPen(QPen(DialogLine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

QImage wizardSide(int w, int h)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0x1D, 0x4E, 0x4C), Ink);
    // Six rings around the centre, with radius 20 + 14i and alpha 40 + 12i: the outermost (i = 5)
    // has radius 90 and alpha 100.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(0x4F, 0xE0, 0xD2, 40 + i * 12), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(w / 2.0, h / 2.0), 20 + i * 14, 20 + i * 14);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), 18, 18);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), 7, 7);
    // The wizard's pages carry its words; the side picture stays the same in every language.
    return img;
}

QImage thumbnailFrame(int w, int h, bool selected)
{
    // The panel is inset 3 px on a dark blue ground; the 102 x 77 picture well at (12, 13) does
    // not follow w or h.
    QImage img = canvas(w, h, QColor(0, 0, 128));
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(3, 3, w - 6, h - 6), 6, selected ? QColor(0x1D, 0x4E, 0x4C) : SlateRaised,
                 selected ? TealBright : SlateLine);
    p.fillRect(QRectF(12, 13, 102, 77), selected ? Teal : Ink);
    return img;
}

QImage deletedMarker(int w, int h)
{
    QImage img = canvas(w, h, Ink);
    QPainter p(&img);
    beginAntialiased(p);
    p.setPen(QPen(Coral, 6, Qt::SolidLine, Qt::RoundCap));
    // A cross of two 6-px strokes, each spanning 32 px on both axes, centred in the picture.
    p.drawLine(QPointF(w / 2.0 - 16, h / 2.0 - 16), QPointF(w / 2.0 + 16, h / 2.0 + 16));
    p.drawLine(QPointF(w / 2.0 + 16, h / 2.0 - 16), QPointF(w / 2.0 - 16, h / 2.0 + 16));
    return img;
}

QImage toolbarIcon(int w, int h, int which)
{
    QImage img = canvas(w, h, ToolbarBlue);
    QPainter p(&img);
    beginAntialiased(p);
    p.setPen(QPen(Text, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // which follows the order of the tools table in noticeArt; 4 and anything above draw the play
    // triangle.
    switch (which) {
    case 0: // open: a folder
        p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(8, 5.5), QPointF(10, 7.5), QPointF(17.5, 7.5), QPointF(17.5, 15.5), QPointF(2.5, 15.5)}));
        break;
    case 1: // delete: a bin
        p.drawLine(QPointF(4, 5), QPointF(16, 5));
        p.drawPolygon(QPolygonF({QPointF(5.5, 6), QPointF(14.5, 6), QPointF(13.5, 17), QPointF(6.5, 17)}));
        p.drawLine(QPointF(8, 3), QPointF(12, 3));
        break;
    case 2: // refresh: a circling arrow
        // The arc starts at 60 degrees and turns 290, which leaves a 70-degree gap at the upper
        // right beside the arrowhead.
        p.drawArc(QRectF(4, 4, 12, 12), 60 * 16, 290 * 16);
        p.setBrush(Text);
        p.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(16.5, 5.5), QPointF(12, 7)}));
        break;
    case 3: // edit: a pencil
        p.drawLine(QPointF(4, 16), QPointF(15, 5));
        p.drawLine(QPointF(13, 3), QPointF(17, 7));
        p.drawLine(QPointF(4, 16), QPointF(4, 13));
        break;
    default: // slide show: play
        p.setBrush(Teal);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(16, 10), QPointF(6, 16)}));
        break;
    }
    return img;
}

QImage pickCursor(int w, int h)
{
    // The only picture here drawn on a transparent ARGB32 canvas; main's save keeps its alpha
    // channel.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    beginAntialiased(p);
    // A 3-px black cross under a 1-px white one keeps the lines visible on both light and dark
    // ground. The geometry is fixed around (16, 16) and fits a 32 x 32 picture whatever w and h
    // are.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(16, 2), QPointF(16, 30));
    p.drawLine(QPointF(2, 16), QPointF(30, 16));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(16, 2), QPointF(16, 30));
    p.drawLine(QPointF(2, 16), QPointF(30, 16));
    p.setPen(QPen(Teal, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6, 6);
    return img;
}

} // namespace

// Same contract as controlArt: exact names first, then the toolbar table by position, and a null
// image for anything else.
QImage noticeArt(std::string_view name, int w, int h)
{
    if (name == "popup.png")
        return popup(w, h);
    if (name == "traymenu.png" || name == "traymenu_hell.png")
        return trayMenu(w, h, name == "traymenu_hell.png");
    if (name == "wizard_side.jpg")
        return wizardSide(w, h);
    if (name == "pic_dia.png" || name == "pic_dia2.png")
        return thumbnailFrame(w, h, name == "pic_dia2.png");
    if (name == "pic_del.png")
        return deletedMarker(w, h);
    const std::string_view tools[] = {"tb_open.png", "tb_delete.png", "tb_reload.png", "tb_edit.png", "tb_play.png"};
    for (int i = 0; i < 5; ++i)
        if (name == tools[i])
            return toolbarIcon(w, h, i);
    if (name == "pick_cursor.png")
        return pickCursor(w, h);
    return {};
}
