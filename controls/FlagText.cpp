/*
 * Turns the slider's flag text into a flag and back: trimmed, case-folded words of either language
 * first, then a number, otherwise no value.
 */
#include "controls/FlagText.h"

#include "common/Numbers.h"

std::optional<bool> flagFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("wahr"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("falsch"))
        return false;
    double number = 0;
    if (j9::strictNumber(t, &number))
        return number != 0;
    // No value lets each caller choose its own default for unreadable text.
    return std::nullopt;
}

QString textFromFlag(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}
