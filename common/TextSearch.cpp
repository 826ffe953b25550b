#include "common/TextSearch.h"

bool IsWordBoundary(const QString &c)
{
    if (c.isEmpty())
        return false;
    // "ß" has no upper-case letter of its own in the old comparison, but it is a letter.
    if (c == QStringLiteral("ß"))
        return false;
    return c.toUpper() == c.toLower();
}

namespace {

// The whole character before or after a position, so that a letter outside the basic plane is
// judged as one letter and not as two halves.
QString charBefore(const QString &text, qsizetype at)
{
    const bool pair = at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate();
    return pair ? text.mid(at - 2, 2) : text.mid(at - 1, 1);
}

QString charAt(const QString &text, qsizetype at)
{
    const bool pair = at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

} // namespace

int InStrWord(const QString &text, const QString &word)
{
    if (word.isEmpty())
        return 0;
    const qsizetype len = word.size();
    qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);  // 0-based
    while (at >= 0) {
        const bool leftBounded = at == 0 || IsWordBoundary(charBefore(text, at));
        const qsizetype after = at + len;
        const bool rightBounded = after >= text.size() || IsWordBoundary(charAt(text, after));
        if (leftBounded && rightBounded)
            return int(at + 1);
        at = text.indexOf(word, after, Qt::CaseInsensitive);
    }
    return 0;
}
