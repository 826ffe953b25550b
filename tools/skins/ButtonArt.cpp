// The main window's picture buttons: round start and stop buttons with their masks, the small
// caption-bar buttons, the user-log button, the knob point, the option menu items and the
// wizard button. Each button comes in normal, hover ("hell") and pressed ("gedr"/"getr") looks.
// No picture carries a word: the buttons draw their captions from the language file, so the
// same pictures serve every language.

#include "SkinArt.h"
#include "SkinStyle.h"

#include <QRadialGradient>

using namespace style;

namespace {

// Which of the three looks a picture is drawn in, as read from its file name.
enum class Look { Normal, Hover, Pressed };

// Hover is tested first, so a name carrying both a hover and a pressed mark is drawn as hover;
// masks and all other names fall to Normal.
Look lookOf(std::string_view name)
{
    if (name.find("_hell") != std::string_view::npos || name.find("hell.jpg") != std::string_view::npos)
        return Look::Hover;
    if (name.find("_gedr") != std::string_view::npos || name.find("_getr") != std::string_view::npos)
        return Look::Pressed;
    return Look::Normal;
}

// The triangle runs from −0.4·s to 0.6·s across and is 1.1·s high. Its centroid lies s/15 left of
// c, which roundButton's shift of 0.06·r offsets when s = 0.7·r.
void playGlyph(QPainter &p, QPointF c, qreal s, const QColor &colour)
{
    QPolygonF tri;
    tri << c + QPointF(-0.4 * s, -0.55 * s) << c + QPointF(0.6 * s, 0) << c + QPointF(-0.4 * s, 0.55 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tri);
}

// A square of side s centred on c, with corners rounded by 12 % of the side.
void stopGlyph(QPainter &p, QPointF c, qreal s, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), s * 0.12, s * 0.12);
}

// The disc's radius is half the shorter side less 4, so 64 × 56 gives r = 24. The ring is grey
// only in the normal look, and the pressed look fills the disc with darkened accent. The glyph is
// accent, bright accent or text colour for normal, hover and pressed; play uses teal, stop coral.
QImage roundButton(int w, int h, Look look, bool play)
{
    QImage img = canvas(w, h, SlateRaised);
    QPainter p(&img);
    beginAntialiased(p);
    const QPointF c(w / 2.0, h / 2.0);
    const qreal r = std::min(w, h) / 2.0 - 4;
    const QColor accent = play ? Teal : Coral;
    const QColor bright = play ? TealBright : CoralBright;
    p.setPen(QPen(look == Look::Normal ? SlateLine : accent, 2));
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.45), r * 1.5);
    if (look == Look::Pressed) {
        g.setColorAt(0, accent.darker(150));
        g.setColorAt(1, accent.darker(260));
    } else {
        g.setColorAt(0, QColor(0x3A, 0x46, 0x55));
        g.setColorAt(1, QColor(0x1B, 0x22, 0x2B));
    }
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    const QColor glyph = look == Look::Normal ? accent : (look == Look::Hover ? bright : Text);
    if (play)
        playGlyph(p, c + QPointF(r * 0.06, 0), r * 0.7, glyph);
    else
        stopGlyph(p, c, r * 0.7, glyph);
    return img;
}

// Only the hover look differs: it fills the panel with coral for the exit button or deep teal for
// the other, and draws the sign in white. The pressed look is drawn like the normal one. The exit
// sign is a cross inset 8.5 pixels; the other is one horizontal bar.
QImage smallCaptionButton(int w, int h, Look look, bool exit)
{
    QImage img = canvas(w, h, QColor(0x25, 0x2F, 0x3B));
    QPainter p(&img);
    beginAntialiased(p);
    const QColor bg = look == Look::Hover ? (exit ? Coral : TealDeep) : SlateRaised;
    roundedPanel(p, QRectF(0, 0, w, h), 4, bg, look == Look::Hover ? bg.lighter(130) : SlateLine);
    p.setPen(QPen(look == Look::Hover ? Qt::white : Text, 2, Qt::SolidLine, Qt::RoundCap));
    if (exit) {
        p.drawLine(QPointF(8.5, 8.5), QPointF(w - 8.5, h - 8.5));
        p.drawLine(QPointF(w - 8.5, 8.5), QPointF(8.5, h - 8.5));
    } else {
        p.drawLine(QPointF(8, h / 2.0), QPointF(w - 8, h / 2.0));
    }
    return img;
}

// Only a framed panel with no sign is drawn. Its fill is raised slate, a dark teal or deep teal
// for normal, hover and pressed, and its frame is teal in every look but normal.
QImage userLogButton(int w, int h, Look look)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    const QColor fill = look == Look::Pressed ? TealDeep : (look == Look::Hover ? QColor(0x1D, 0x4E, 0x4C) : SlateRaised);
    roundedPanel(p, QRectF(0, 0, w, h), 5, fill, look == Look::Normal ? SlateLine : Teal);
    return img;
}

// A filled dot inset one pixel on each side; the pressed look draws like the normal one.
QImage knobPoint(int w, int h, Look look)
{
    QImage img = canvas(w, h, QColor(0x2C, 0x36, 0x43));
    QPainter p(&img);
    beginAntialiased(p);
    p.setPen(Qt::NoPen);
    p.setBrush(look == Look::Hover ? TealBright : Teal);
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    return img;
}

// The items follow the option pages: 0 camera, 1 scripts, 2 server, 3 overlay, 4 help.
void menuIcon(QPainter &p, int index, QPointF c, const QColor &colour)
{
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // camera
        p.drawRoundedRect(QRectF(c.x() - 16, c.y() - 10, 24, 20), 3, 3);
        p.drawPolygon(QPolygonF({c + QPointF(9, -5), c + QPointF(17, -10), c + QPointF(17, 10), c + QPointF(9, 5)}));
        break;
    case 1: // scripts, the publishing: a globe
        p.drawEllipse(c, 15, 15);
        p.drawEllipse(c, 6, 15);
        p.drawLine(c + QPointF(-15, 0), c + QPointF(15, 0));
        break;
    case 2: // server: a stack of two units
        p.drawRoundedRect(QRectF(c.x() - 15, c.y() - 13, 30, 11), 2, 2);
        p.drawRoundedRect(QRectF(c.x() - 15, c.y() + 2, 30, 11), 2, 2);
        break;
    case 3: // overlay: two overlapping frames
        p.drawRect(QRectF(c.x() - 16, c.y() - 12, 22, 17));
        p.drawRect(QRectF(c.x() - 6, c.y() - 5, 22, 17));
        break;
    default: // help: a question in a circle
        p.drawEllipse(c, 15, 15);
        p.setFont(uiFont(20, true));
        p.drawText(QRectF(c.x() - 15, c.y() - 15, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
}

// The icon's centre sits 38 pixels from the top whatever the height, and the pressed look draws
// like the normal one.
QImage menuItem(int w, int h, int index, Look look)
{
    QImage img = canvas(w, h, QColor(0x2A, 0x34, 0x41));
    QPainter p(&img);
    beginAntialiased(p);
    const bool hover = look == Look::Hover;
    roundedPanel(p, QRectF(0, 0, w, h), 8, hover ? QColor(0x1D, 0x4E, 0x4C) : SlateRaised,
                 hover ? Teal : SlateLine);
    menuIcon(p, index, QPointF(w / 2.0, 38), hover ? TealBright : Teal);
    return img;
}

QImage wizardButton(int w, int h, Look look)
{
    // The button's mask leaves only a circle at its left end; the button draws its caption
    // beside it in the chosen language.
    QImage img = canvas(w, h, SlateRaised);
    QPainter p(&img);
    beginAntialiased(p);
    // x = 15.5 is the middle of the 31-pixel circle that wizardMask leaves open at the left edge,
    // and the radius of 13 keeps the ring inside it.
    const QPointF c(15.5, h / 2.0);
    p.setPen(QPen(look == Look::Normal ? SlateLine : Teal, 1.5));
    p.setBrush(look == Look::Pressed ? TealDeep : Ink);
    p.drawEllipse(c, 13, 13);
    p.setPen(QPen(look == Look::Normal ? Teal : TealBright, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
    p.drawLine(c + QPointF(3, -7), c + QPointF(7, -3));
    return img;
}

// Everything but a 31 × 31 circle at the left end is filled with MaskOutside. The circle is
// centred vertically, and (h − 31) / 2 rounds down on odd remainders.
QImage wizardMask(int w, int h)
{
    QImage img = canvas(w, h, MaskOutside);
    const QImage circle = circleMask(31, 31, 2);
    QPainter p(&img);
    p.drawImage(0, (h - 31) / 2, circle);
    return img;
}

// The sixth character, after "menue", is read as a digit, so "menue3_hell.jpg" gives 3. Names of
// five characters or fewer give 0. A character that is not a digit gives a number outside 0..9,
// which menuIcon's switch sends to its default, the help icon.
int menuIndex(std::string_view name)
{
    return name.size() > 5 ? name[5] - '0' : 0;
}

} // namespace

// Picks the drawing from the file name, reading the look once from the same name. The exact mask
// names are tested before the "button_play" and "button_stop" prefixes, which they also match. A
// name that matches no branch gives a null QImage.
QImage buttonArt(std::string_view name, int w, int h)
{
    const Look look = lookOf(name);
    if (name == "button_play_mask.png" || name == "button_stop_mask.png")
        return circleMask(w, h, 4);
    if (name.starts_with("button_play"))
        return roundButton(w, h, look, true);
    if (name.starts_with("button_stop"))
        return roundButton(w, h, look, false);
    if (name.starts_with("Exit"))
        return smallCaptionButton(w, h, look, true);
    if (name.starts_with("Mini"))
        return smallCaptionButton(w, h, look, false);
    if (name.starts_with("btn_user_log"))
        return userLogButton(w, h, look);
    if (name.starts_with("Dreher_point"))
        return knobPoint(w, h, look);
    if (name.starts_with("menue"))
        return menuItem(w, h, menuIndex(name), look);
    if (name == "wizard_mask.png")
        return wizardMask(w, h);
    // Only .jpg wizard pictures get the button, and wizard_side.jpg is left out, so it falls
    // through to the null image.
    if (name.starts_with("wizard") && name.ends_with(".jpg") && name != "wizard_side.jpg")
        return wizardButton(w, h, look);
    return {};
}
