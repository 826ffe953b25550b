// Backgrounds, handle bar, logo, meters, monitor and splash pictures of the server's windows.
// Positions below are the main window's design geometry in pixels (twips / 15).

#include "SkinArt.h"
#include "SkinStyle.h"

#include <QRadialGradient>
#include <cmath>

using namespace style;

namespace {

void recess(QPainter &p, const QRectF &r, qreal radius)
{
    roundedPanel(p, r.adjusted(-4, -4, 4, 4), radius + 3, SlateRaised, SlateLine);
    roundedPanel(p, r.adjusted(-1, -1, 1, 1), radius, Ink, QColor(0x0E, 0x12, 0x18));
}

void knobDial(QPainter &p, QPointF c, qreal r)
{
    // Travel runs clockwise from lower left over the top to lower right; the dead zone is the
    // 60 degrees at the bottom, so the scale leaves it open.
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.6);
    g.setColorAt(0, QColor(0x3B, 0x48, 0x58));
    g.setColorAt(1, QColor(0x1A, 0x21, 0x2A));
    p.setPen(QPen(SlateLine, 1));
    p.setBrush(g);
    p.drawEllipse(c, r + 6, r + 6);
    p.setPen(QPen(Teal, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(c.x() - r - 11, c.y() - r - 11, 2 * (r + 11), 2 * (r + 11));
    p.drawArc(arc, -120 * 16, -300 * 16);
    for (int a = 120; a <= 420; a += 30) {
        const qreal rad = a * M_PI / 180.0;
        const QPointF u(std::cos(rad), std::sin(rad));
        p.setPen(QPen(TextMuted, 1));
        p.drawLine(c + u * (r + 14), c + u * (r + 17));
    }
}

QImage mainBackground(int w, int h)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    verticalGradient(p, QRectF(0, 0, w, 40), QColor(0x27, 0x31, 0x3E), Slate);
    p.fillRect(QRectF(0, 39, w, 1), SlateLine);
    p.fillRect(QRectF(0, 40, w, 2), TealDeep);
    recess(p, QRectF(40, 61, 320, 240), 3);             // monitor
    recess(p, QRectF(404, 70, 213, 237), 3);            // viewer list
    // The headings over the monitor, the viewer list and the knobs are drawn by the window in
    // the chosen language; the picture carries no words.
    // Sockets for the round start and stop buttons and the meters.
    roundedPanel(p, QRectF(0, 309, 200, 156), 12, SlateRaised, SlateLine);
    roundedPanel(p, QRectF(258, 372, 138, 54), 6, SlateRaised, SlateLine);
    knobDial(p, QPointF(525, 388), 16);
    knobDial(p, QPointF(611, 386), 16);
    p.fillRect(QRectF(0, h - 3, w, 3), TealDeep);
    return img;
}

QImage optionsBackground(int w, int h)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(6, 4, w - 12, 296), 6, SlateRaised, SlateLine);
    p.fillRect(QRectF(12, 304, w - 24, 1), SlateLine);
    return img;
}

QImage handleBar(int w, int h, bool cameraView)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(0, 0, w, h), 8, Ink, SlateLine);
    // The active tab's slot is lit; the handles themselves are drawn over it.
    const QRectF active = cameraView ? QRectF(6, 3, 156, 29) : QRectF(161, 3, 158, 29);
    roundedPanel(p, active, 6, QColor(0x16, 0x3B, 0x3C), TealDeep);
    return img;
}

// The handle's caption ("Camera", "Options") is drawn by the button in the chosen language.
QImage handle(int w, int h, bool hover)
{
    QImage img = canvas(w, h, Ink);
    QPainter p(&img);
    beginAntialiased(p);
    roundedPanel(p, QRectF(0, 0, w, h), 6, hover ? QColor(0x1D, 0x4E, 0x4C) : SlateRaised,
                 hover ? Teal : SlateLine);
    return img;
}

QImage logo(int w, int h, bool hover)
{
    QImage img = canvas(w, h, Slate);
    QPainter p(&img);
    beginAntialiased(p);
    p.setBrush(hover ? TealBright : Teal);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 3, 16, 16));
    p.setBrush(Slate);
    p.drawEllipse(QRectF(7, 8, 6, 6));
    p.setFont(uiFont(14, true));
    p.setPen(hover ? TealBright : Text);
    p.drawText(QRectF(24, 0, w - 24, h), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Corvala Tamsel"));
    return img;
}

QImage meterBackground(int w, int h)
{
    QImage img = canvas(w, h, Ink);
    QPainter p(&img);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0x20, 0x8F, 0x86), QColor(0x12, 0x5E, 0x58));
    p.fillRect(QRectF(0, 0, w, 1), TealBright);
    return img;
}

QImage monitorInfo(int w, int h)
{
    QImage img = canvas(w, h, Ink);
    QPainter p(&img);
    beginAntialiased(p);
    QRadialGradient g(QPointF(w / 2.0, h * 0.35), w * 0.7);
    g.setColorAt(0, QColor(0x1C, 0x3A, 0x40));
    g.setColorAt(1, Ink);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Teal, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w / 2.0, 80), 34, 34);
    p.setBrush(Teal);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w / 2.0, 80), 14, 14);
    // The product's name is the same in every language; the line under it ("webcam server")
    // is printed by the start screen from the language file.
    centeredText(p, QRectF(0, 122, w, 30), QStringLiteral("Corvala Tamsel"), Text, uiFont(20, true));
    return img;
}

QImage splash(int w, int h)
{
    QImage img = canvas(w, h, Ink);
    QPainter p(&img);
    beginAntialiased(p);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0x24, 0x2E, 0x3B), Ink);
    p.fillRect(QRectF(0, 0, w, 4), Teal);
    p.setPen(QPen(Teal, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(70, 110), 40, 40);
    p.setBrush(Teal);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(70, 110), 16, 16);
    // The splash shows before the settings have chosen a language, so it carries only the
    // product's name, which is the same in every language, with a rule where a tag line was.
    p.setFont(uiFont(30, true));
    p.setPen(Text);
    p.drawText(QRectF(128, 76, w - 140, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Corvala Tamsel"));
    p.fillRect(QRectF(131, 124, 150, 2), TealDeep);
    // The progress bar lies at 6, 252, 231 x 18 on top of this picture.
    p.fillRect(QRectF(0, 240, w, h - 240), QColor(0x12, 0x17, 0x1E));
    return img;
}

} // namespace

QImage mainWindowArt(std::string_view name, int w, int h)
{
    if (name == "Camera.jpg")
        return mainBackground(w, h);
    if (name == "Options.jpg")
        return optionsBackground(w, h);
    if (name == "Anfasser_links.jpg" || name == "Anfasser_rechts.jpg")
        return handleBar(w, h, name == "Anfasser_rechts.jpg");
    if (name == "Camera_dunkel.jpg" || name == "Camera_hell.jpg")
        return handle(w, h, name == "Camera_hell.jpg");
    if (name == "Options_dunkel.jpg" || name == "Options_hell.jpg")
        return handle(w, h, name == "Options_hell.jpg");
    if (name == "Logo.jpg" || name == "Logo_hell.jpg")
        return logo(w, h, name == "Logo_hell.jpg");
    if (name == "statusbg.jpg" || name == "statusbg2.jpg")
        return meterBackground(w, h);
    if (name == "black.jpg")
        return canvas(w, h, Qt::black);
    if (name == "info.jpg")
        return monitorInfo(w, h);
    if (name == "Splash.jpg")
        return splash(w, h);
    return {};
}
