/*
 * Draws the four translated headings onto the window background. fromLanguage gathers the texts
 * from ProgramTexts, and paintWindowHeadings paints each one in a fixed design-pixel box, in a
 * bold font and the muted skin colour.
 */
#include "mainwindow/WindowHeadings.h"

#include "mainwindow/ProgramTexts.h"
#include "mainwindow/SkinPalette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {
QFont headingFont(int pixelSize)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A heading never runs into its neighbour: a longer translation is cut with an ellipsis.
void heading(QPainter &p, const QRectF &r, Qt::Alignment align, const QString &text, int pixelSize)
{
    const QFont f = headingFont(pixelSize);
    p.setFont(f);
    // The box width is the elision limit, so a heading wider than 320, 213 or 86 pixels ends in an
    // ellipsis; vertical centring is always added to the caller's horizontal alignment.
    p.drawText(r, align | Qt::AlignVCenter, QFontMetricsF(f).elidedText(text, Qt::ElideRight, r.width()));
}
} // namespace

WindowHeadings WindowHeadings::fromLanguage()
{
    return {ProgramTexts::monitorHeading(), ProgramTexts::viewersHeading(), ProgramTexts::qualityKnobCaption(),
            ProgramTexts::viewersKnobCaption()};
}

void paintWindowHeadings(QPainter &p, const WindowHeadings &headings)
{
    // save and restore keep the pen, font and hint set here out of the caller's later painting.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(SkinPalette::TextMuted);
    heading(p, QRectF(40, 44, 320, 14), Qt::AlignLeft, headings.monitor, 10);
    heading(p, QRectF(404, 48, 213, 16), Qt::AlignLeft, headings.viewers, 10);
    heading(p, QRectF(482, 440, 86, 14), Qt::AlignHCenter, headings.quality, 9);
    heading(p, QRectF(567, 440, 86, 14), Qt::AlignHCenter, headings.viewerLimit, 9);
    p.restore();
}
