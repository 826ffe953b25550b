// Built-in pictures of the own controls: the window frame's strips (with the key-coloured top
// corners that become the window's rounded corners), the caption-button strips, the dialog
// buttons (key-coloured corners and outer line, painted over with the dialog colour at run
// time), the drop-down list's button and the slider's handles and track.

#include "SkinArt.h"
#include "SkinStyle.h"

using namespace style;

namespace {

// BarTop and BarBottom are the two ends of the caption shading; BorderFill is the body of the side
// and bottom strips.
const QColor BarTop(0xEC, 0xF1, 0xF6);
const QColor BarBottom(0xC4, 0xCF, 0xDC);
const QColor BorderFill(0xC4, 0xCF, 0xDC);

void captionGradient(QPainter &p, int w, int h, int yOffset)
{
    // The ramp is always 31 px long and starts yOffset px above the picture, so picture row y gets
    // ramp position y + yOffset: the 20-px caption strip with yOffset 5 shows positions 5 to 24.
    // Past the ramp's end the gradient pads with BarBottom.
    QLinearGradient g(0, -yOffset, 0, 31 - yOffset);
    g.setColorAt(0, BarTop);
    g.setColorAt(1, BarBottom);
    p.fillRect(QRect(0, 0, w, h), g);
}

QImage frameTop(int w, int h)
{
    QImage img = canvas(w, h, BarBottom);
    QPainter p(&img);
    captionGradient(p, w, h, 0);
    p.fillRect(QRect(0, 0, 1, h), DialogLine);
    p.fillRect(QRect(w - 1, 0, 1, h), DialogLine);
    p.fillRect(QRect(0, 0, w, 1), DialogLine);
    p.fillRect(QRect(0, h - 2, w, 1), Teal);
    p.fillRect(QRect(0, h - 1, w, 1), TealDeep);
    p.end();
    // Rounded corners: 3, 2 and 1 key pixels at each end of the top three rows.
    const int cut[] = {3, 2, 1};
    // This works on the finished image. Row 0 keys x 0 to 2 and w-3 to w-1 and puts the outline at
    // x 3 and w-4; row 2 keys only x 0 and w-1. The outline therefore steps inward toward the top
    // like a curve. w must be at least 8 so that the two ends stay apart.
    for (int y = 0; y < 3; ++y) {
        for (int i = 0; i < cut[y]; ++i) {
            img.setPixel(i, y, Key.rgb());
            img.setPixel(w - 1 - i, y, Key.rgb());
        }
        img.setPixel(cut[y], y, DialogLine.rgb());
        img.setPixel(w - 1 - cut[y], y, DialogLine.rgb());
    }
    return img;
}

// left picks the edge that carries the dark outer line; the opposite edge gets the lighter line.
QImage frameSide(int w, int h, bool left)
{
    QImage img = canvas(w, h, BorderFill);
    QPainter p(&img);
    p.fillRect(QRect(left ? 0 : w - 1, 0, 1, h), DialogLine);
    p.fillRect(QRect(left ? w - 1 : 0, 0, 1, h), QColor(0xA9, 0xB6, 0xC7));
    return img;
}

QImage frameBottom(int w, int h)
{
    QImage img = canvas(w, h, BorderFill);
    QPainter p(&img);
    // Lighter line on the top row, outer line on the bottom row and down both sides, so that it
    // meets the side strips' outer lines.
    p.fillRect(QRect(0, 0, w, 1), QColor(0xA9, 0xB6, 0xC7));
    p.fillRect(QRect(0, h - 1, w, 1), DialogLine);
    p.fillRect(QRect(0, 0, 1, h), DialogLine);
    p.fillRect(QRect(w - 1, 0, 1, h), DialogLine);
    return img;
}

// glyph follows the order of the strips table in controlArt: 0 a cross, 1 a box with a title line,
// 2 a low bar, anything else two overlapping boxes. Every shape stays within 5 px of r's centre,
// inside the 18-px cell.
void captionGlyph(QPainter &p, int glyph, QRectF r, const QColor &colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    switch (glyph) {
    case 0:
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
        break;
    case 1:
        p.drawRect(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9));
        p.drawLine(c + QPointF(-4.5, -3), c + QPointF(4.5, -3));
        break;
    case 2:
        p.drawLine(c + QPointF(-4.5, 4), c + QPointF(4.5, 4));
        break;
    default:
        p.drawRect(QRectF(c.x() - 4.5, c.y() - 2, 7, 7));
        p.drawPolyline(QPolygonF({c + QPointF(-2, -2), c + QPointF(-2, -5), c + QPointF(5, -5),
                                  c + QPointF(5, 2), c + QPointF(2.5, 2)}));
        break;
    }
}

QImage captionStrip(int glyph)
{
    QImage img = canvas(80, 20, BarBottom);
    QPainter p(&img);
    captionGradient(p, 80, 20, 5);
    beginAntialiased(p);
    // The close glyph (0) gets Coral behind it; every other button gets Teal.
    const QColor hoverFill = glyph == 0 ? Coral : Teal;
    // Four 20-px cells side by side, each with an 18-px panel inset 1 px; state 2's panel starts
    // at x 41. States 1 and 2 get a filled panel under a white glyph, and state 2 is darkened by
    // darker(125). State 3 only greys the glyph. The invalid QColor() makes roundedPanel draw no
    // outline.
    for (int state = 0; state < 4; ++state) {
        const QRectF r(state * 20 + 1, 1, 18, 18);
        QColor glyphColour(0x2B, 0x36, 0x45);
        if (state == 1 || state == 2) {
            roundedPanel(p, r, 4, state == 2 ? hoverFill.darker(125) : hoverFill, QColor());
            glyphColour = Qt::white;
        } else if (state == 3) {
            glyphColour = QColor(0x9E, 0xAA, 0xB9);
        }
        captionGlyph(p, glyph, r, glyphColour);
    }
    return img;
}

QImage dialogButton(int w, int h, int look)
{
    // look: 0 normal, 1 hover, 2 pressed, 3 disabled.
    QImage img = canvas(w, h, Dialog);
    QPainter p(&img);
    beginAntialiased(p);
    // look must be 0 to 3, as lookOf returns, because it indexes the three tables directly. The
    // body is inset 1 px from every edge, and its stroke is moved half a pixel in so that the 1-px
    // line falls on whole pixels.
    const QRectF r(1, 1, w - 2, h - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    const QColor top[] = {QColor(0xFA, 0xFB, 0xFD), QColor(0xF0, 0xFB, 0xFA), QColor(0xC9, 0xD3, 0xDF), QColor(0xE8, 0xEC, 0xF1)};
    const QColor bottom[] = {QColor(0xE2, 0xE8, 0xEF), QColor(0xD4, 0xF0, 0xEC), QColor(0xB8, 0xC4, 0xD2), QColor(0xE0, 0xE5, 0xEB)};
    const QColor line[] = {DialogLine, Teal, TealDeep, QColor(0xB9, 0xC3, 0xD0)};
    g.setColorAt(0, top[look]);
    g.setColorAt(1, bottom[look]);
    p.setPen(QPen(line[look], 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.end();
    // Runs after the painter has ended. Every pixel whose centre lies outside the rounded body,
    // including the corners and the outer ring, becomes exactly Key.
    keyOutsideRoundedRect(img, r, 4, Key);
    for (int x = 0; x < w; ++x) {
        img.setPixel(x, 0, Key.rgb());
        img.setPixel(x, h - 1, Key.rgb());
    }
    for (int y = 0; y < h; ++y) {
        img.setPixel(0, y, Key.rgb());
        img.setPixel(w - 1, y, Key.rgb());
    }
    return img;
}

// look 0 to 2 indexes fill and arrow; controlArt folds look 3 into 2. Only look 1 gets a Teal
// outline.
QImage dropButton(int w, int h, int look)
{
    QImage img = canvas(w, h, Qt::white);
    QPainter p(&img);
    beginAntialiased(p);
    const QColor fill[] = {QColor(0xE6, 0xEB, 0xF1), QColor(0xD6, 0xF2, 0xEF), QColor(0xF1, 0xF3, 0xF6)};
    const QColor arrow[] = {QColor(0x2B, 0x36, 0x45), TealDeep, QColor(0xB4, 0xBE, 0xCB)};
    roundedPanel(p, QRectF(0, 0, w, h), 2.5, fill[look], look == 1 ? Teal : QColor(0xB4, 0xC0, 0xCF));
    // The arrow is 8 px wide and 5 px tall around the centre: for 16 x 20 its corners are (4, 8),
    // (12, 8) and (8, 13).
    QPolygonF tri({QPointF(w / 2.0 - 4, h / 2.0 - 2), QPointF(w / 2.0 + 4, h / 2.0 - 2), QPointF(w / 2.0, h / 2.0 + 3)});
    p.setPen(Qt::NoPen);
    p.setBrush(arrow[look]);
    p.drawPolygon(tri);
    return img;
}

QImage sliderKnob(int w, int h)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(0, 0, w, h), 3, QColor(0xD5, 0xDD, 0xE6), QColor(0x5C, 0x6B, 0x7D));
    // The grip line is 2 px wide down the middle and leaves 5 px at top and bottom, so h must
    // exceed 10 for it to show.
    p.fillRect(QRectF(w / 2.0 - 1, 5, 2, h - 10), Teal);
    return img;
}

QImage sliderTrack(int w, int h)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(2, h / 2.0 - 2, w - 4, 4), 2, Ink, SlateLine);
    return img;
}

// Shared by sliderHandle and sliderHandleMask, so the picture's outline and the mask's hole have
// the same shape.
QPainterPath handlePath(int w, int h)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 5, 5);
    return path;
}

QImage sliderHandle(int w, int h)
{
    // Black outside the outline: the OR copy leaves the background there untouched.
    QImage img = canvas(w, h, Qt::black);
    QPainter p(&img);
    beginAntialiased(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, TealBright);
    g.setColorAt(1, TealDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(handlePath(w, h));
    p.fillRect(QRectF(w / 2.0 - 0.5, 6, 1, h - 12), QColor(0xE6, 0xFF, 0xFC));
    p.end();
    const QPainterPath path = handlePath(w, h);
    // This drops the antialiased edge. Any pixel whose centre falls outside the outline becomes
    // pure black, with the same centre test the mask uses, so each pixel is either fully handle or
    // fully black.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!path.contains(QPointF(x + 0.5, y + 0.5)))
                img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

QImage sliderHandleMask(int w, int h)
{
    // White keeps the background under the AND copy, black clears it for the handle.
    QImage img = canvas(w, h, Qt::white);
    const QPainterPath path = handlePath(w, h);
    // Black exactly where sliderHandle kept its colour, white everywhere else.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (path.contains(QPointF(x + 0.5, y + 0.5)))
                img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

// The tests run in this order, so a name that holds both "_hell" and "_gedr" yields 1; a name that
// matches none yields 0.
int lookOf(std::string_view name)
{
    if (name.find("_hell") != std::string_view::npos)
        return 1;
    if (name.find("_gedr") != std::string_view::npos)
        return 2;
    if (name.find("_disabled") != std::string_view::npos)
        return 3;
    return 0;
}

} // namespace

// Exact names come first, then the caption strips by table position, which becomes the glyph, then
// the dlg_button and combo_drop prefixes. An unknown name returns a null image, so main's draw
// goes on to the next group.
QImage controlArt(std::string_view name, int w, int h)
{
    if (name == "frame_top.png")
        return frameTop(w, h);
    if (name == "frame_left.png" || name == "frame_right.png")
        return frameSide(w, h, name == "frame_left.png");
    if (name == "frame_bottom.png")
        return frameBottom(w, h);
    const std::string_view strips[] = {"xp_close.png", "xp_max.png", "xp_min.png", "xp_restore.png"};
    for (int i = 0; i < 4; ++i)
        if (name == strips[i])
            return captionStrip(i);
    if (name.starts_with("dlg_button"))
        return dialogButton(w, h, lookOf(name));
    if (name.starts_with("combo_drop"))
        return dropButton(w, h, lookOf(name) == 3 ? 2 : lookOf(name));
    if (name == "slider_knob.png")
        return sliderKnob(w, h);
    if (name == "slider_back.png")
        return sliderTrack(w, h);
    if (name == "slider_handle.png")
        return sliderHandle(w, h);
    if (name == "slider_handle_mask.png")
        return sliderHandleMask(w, h);
    return {};
}
