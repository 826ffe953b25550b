/*
 * Draws text onto a picture with QPainter, using the kit's style terms. fontForStyle builds a
 * QFont from the style and corrects its pixel size once, so that the measured line height
 * approaches the one asked for. drawText checks its inputs and that a GUI application exists. It
 * splits the text into lines and paints each line, with an optional background box, one style
 * height below the last.
 */
#include "imgx/ImageText.h"

#include "imgx/ImageCompose.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace imgx {

namespace {

// 0 or less is normal weight; otherwise the kit scale is clamped to 1..9 and multiplied by 100, so
// 7 gives 700 and 12 gives 900.
QFont::Weight qtWeight(int weight)
{
    if (weight <= 0)
        return QFont::Normal;
    return QFont::Weight(std::clamp(weight, 1, 9) * 100);
}

bool fontsAvailable()
{
    // QFont aborts the program without a GUI application; a text step fails instead.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QFont fontForStyle(const ImgxTextStyle &style)
{
    QFont font;
    if (!style.face.isEmpty())
        font.setFamily(style.face);
    font.setWeight(qtWeight(style.weight));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStyleStrategy(style.antialias != 0 ? QFont::PreferAntialias : QFont::NoAntialias);
    const int wanted = std::max(1, style.heightPx);
    font.setPixelSize(wanted);
    // One proportional correction: asking for 16 and measuring 19 gives (256 + 9) / 19 = 13
    // pixels.
    const int measured = QFontMetrics(font).height();
    if (measured > 0 && measured != wanted)
        font.setPixelSize(std::max(1, (wanted * wanted + measured / 2) / measured));
    return font;
}

// A lone CR is left in the text, and a trailing line end yields an empty last line.
QStringList splitTextLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return unified.split(QLatin1Char('\n'));
}

ImgxStatus drawText(QImage &target, int x, int y, const QString &text, int opacity,
                    const ImgxTextStyle &style)
{
    if (target.isNull())
        return ImgxStatus::failure(QStringLiteral("No Image Data"));
    if (style.heightPx <= 0)
        return ImgxStatus::failure(QStringLiteral("Invalid Parameter"));
    if (!fontsAvailable())
        return ImgxStatus::failure(QStringLiteral("No font service"));
    if (text.isEmpty())
        return ImgxStatus::success();
    // QPainter draws on 24-bit rows as well; widening a whole frame for a line of text would
    // cost more than the text.
    if (target.format() != QImage::Format_BGR888)
        normaliseFormat(target);
    const QFont font = fontForStyle(style);
    // The metrics are taken for the target as the paint device, so they match the text as it is
    // drawn.
    const QFontMetrics fm(font, &target);
    QPainter p(&target);
    p.setRenderHint(QPainter::TextAntialiasing, style.antialias != 0);
    p.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
    p.setFont(font);
    // Colours are forced opaque; the requested opacity applies through the painter instead.
    p.setPen(QColor::fromRgb(style.foreColor | 0xFF000000u));
    const QStringList lines = splitTextLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        // Lines step by the style's height rather than the font's own line spacing.
        const int top = y + i * style.heightPx;
        if (style.backColor) {
            // The box is as wide as that line's advance and is filled before the glyphs, so they
            // are drawn over it.
            const int width = fm.horizontalAdvance(lines[i]);
            p.fillRect(QRect(x, top, width, style.heightPx),
                       QColor::fromRgb(*style.backColor | 0xFF000000u));
        }
        // Text is drawn from its baseline, which sits one ascent below the line's top.
        p.drawText(QPoint(x, top + fm.ascent()), lines[i]);
    }
    return ImgxStatus::success();
}

} // namespace imgx
