/*
 * Implements the shared helpers every art file draws with. canvas makes an opaque RGB32 image that
 * is already filled. The panel, gradient and text helpers paint through a QPainter that the caller
 * owns and has configured. keyOutsideRoundedRect and circleMask then set exact pixel values on a
 * finished image, and the art functions end their painter before calling them.
 */
#include "SkinStyle.h"

#include <QLinearGradient>

namespace style {

QFont uiFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QImage canvas(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void beginAntialiased(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

void roundedPanel(QPainter &p, const QRectF &r, qreal radius, const QColor &fill,
                  const QColor &line)
{
    // An invalid line colour, such as QColor(), means no outline.
    p.setPen(line.isValid() ? QPen(line, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void verticalGradient(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void centeredText(QPainter &p, const QRectF &r, const QString &text, const QColor &colour,
                  const QFont &font)
{
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void keyOutsideRoundedRect(QImage &img, const QRectF &r, qreal radius, const QColor &key)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    const QRgb k = key.rgb();
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!path.contains(QPointF(x + 0.5, y + 0.5)))
                img.setPixel(x, y, k);
        }
    }
}

QImage circleMask(int w, int h, qreal inset)
{
    QImage img = canvas(w, h, MaskOutside);
    const QPointF c(w / 2.0, h / 2.0);
    const qreal rx = w / 2.0 - inset, ry = h / 2.0 - inset;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // An ellipse test on pixel centres, normalised to the radii. For 20 x 20 with inset 2
            // the radius is 8, and pixel (3, 10) gives dx -0.81 and dy 0.06, which is inside.
            const qreal dx = (x + 0.5 - c.x()) / rx, dy = (y + 0.5 - c.y()) / ry;
            if (dx * dx + dy * dy <= 1.0)
                img.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return img;
}

} // namespace style
