/*
 * Prepares names for Qt text: oneLine replaces each control character of filenames::forDisplay's
 * result with U+FFFD, elided cuts that on the right to a pixel width, and withoutMnemonic doubles
 * every &.
 */
#include "viewer/DisplayName.h"

#include "viewer/FileNames.h"

namespace displayname {

QString oneLine(const QString &name)
{
    QString out = filenames::forDisplay(name);
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return out;
}

QString elided(const QString &name, const QFontMetrics &metrics, int widthPx)
{
    return metrics.elidedText(oneLine(name), Qt::ElideRight, widthPx);
}

QString withoutMnemonic(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace displayname
