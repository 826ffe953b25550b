/*
 * Builds the start screen's texts: the version line from the J9 version numbers, and a copy of the
 * info picture with the translated tagline painted under the product name.
 */
#include "mainwindow/StartScreenText.h"

#include "mainwindow/ProgramTexts.h"
#include "mainwindow/SkinPalette.h"

#include <QFont>
#include <QPainter>

namespace StartScreenText {

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version: %1.%2.%3\r\n").arg(major).arg(minor).arg(revision);
}

QString versionText() { return versionText(J9_VERSION_MAJOR, J9_VERSION_MINOR, J9_VERSION_REVISION); }

QImage withTagline(QImage info)
{
    // A null picture is returned as it came, since there is nothing to paint on; painting on the
    // by-value copy leaves the caller's image unchanged.
    if (info.isNull())
        return info;
    QPainter p(&info);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(f);
    p.setPen(SkinPalette::TextMuted);
    // The tagline is centred in an 18-pixel band from y 150 across the picture's whole width.
    p.drawText(QRect(0, 150, info.width(), 18), Qt::AlignCenter, ProgramTexts::tagline());
    return info;
}

} // namespace StartScreenText
