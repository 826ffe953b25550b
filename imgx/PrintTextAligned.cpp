/*
 * Draws lines split at CR LF onto a picture from the bottom up. The last line is placed first at
 * the mode's bottom anchor, and each earlier line goes one font line height above the one after
 * it. Drawing stops once the next line's top would lie more than a line height above the picture.
 * The mode picks both the anchor and, through lineLeft, each line's left edge.
 */
#include "imgx/PrintTextAligned.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>
#include <cmath>

namespace {

constexpr int kBottomMargin = 38;
constexpr int kLowModeDrop = 6;

QStringList splitAtCrLf(const QString &text, bool trim)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (trim) {
        for (QString &line : lines)
            line = line.trimmed();
    }
    return lines;
}

// The left edge of a line; a centred line wider than the picture overflows on both sides.
int lineLeft(int mode, int pictureWidth, int lineWidth)
{
    switch (mode) {
    case 1: return int(std::nearbyint((pictureWidth - lineWidth) / 2.0));
    case 2: return 32;
    default: return 10;
    }
}

} // namespace

int PrintTextAligned(QImage &target, const QString &text, int mode, bool trim, const QFont &font,
                     const QColor &color)
{
    // Modes outside 1 to 3 are refused here, so lineLeft's default case only ever serves mode 3.
    if (text.isEmpty() || mode < 1 || mode > 3 || target.isNull())
        return 0;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;  // no font service without a GUI application
    const QStringList lines = splitAtCrLf(text, trim);
    const QFontMetrics fm(font, &target);
    const int lineHeight = fm.height();
    const int stop = -lineHeight;
    // With a 480-pixel picture and 20-pixel lines, mode 3 puts the last line's top at 466, so it
    // runs 6 pixels past the bottom; modes 1 and 2 put it at 422.
    int top = mode == 3 ? target.height() - lineHeight + kLowModeDrop
                        : target.height() - kBottomMargin - lineHeight;
    QPainter painter(&target);
    painter.setFont(font);
    painter.setPen(color);
    int drawn = 0;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const int left = lineLeft(mode, target.width(), fm.horizontalAdvance(lines[i]));
        // drawText takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPoint(left, top + fm.ascent()), lines[i]);
        ++drawn;
        top -= lineHeight;
        // stop lets a line whose top lies up to one line height above the picture still be drawn.
        if (top < stop)
            break;
    }
    return drawn;
}
