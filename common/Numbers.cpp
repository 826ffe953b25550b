/*
 * Reads the number at the start of a text, or checks that a whole text is one. numberPrefix
 * measures the run and the other functions convert it.
 */
#include "common/Numbers.h"

namespace j9 {

namespace {
// Length of the leading "[+-]digits[.digits]" run after leading blanks.
int numberPrefix(const QString &t, int start, bool allowFraction)
{
    int i = start;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const int digitsFrom = i;
    // Only ASCII digits count (code below 128), so digits of other scripts end the number.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    bool any = i > digitsFrom;
    if (allowFraction && i < t.size() && t[i] == u'.') {
        int j = i + 1;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128)
            ++j;
        // The dot is taken only with a digit on at least one side: "5." and ".5" both give length
        // 2, while "." or "+." alone gives 0.
        if (j > i + 1 || any) {
            any = any || j > i + 1;
            i = j;
        }
    }
    return any ? i - start : 0;
}

int skipBlanks(const QString &t)
{
    int i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    return i;
}
} // namespace

long long leadingInteger(const QString &text)
{
    const int s = skipBlanks(text);
    const int n = numberPrefix(text, s, false);
    if (n == 0)
        return 0;
    bool ok = false;
    const long long v = text.mid(s, n).toLongLong(&ok);
    // toLongLong fails on values beyond the long long range, and that case also gives 0.
    return ok ? v : 0;
}

double leadingNumber(const QString &text)
{
    const int s = skipBlanks(text);
    const int n = numberPrefix(text, s, true);
    if (n == 0)
        return 0.0;
    bool ok = false;
    const double v = text.mid(s, n).toDouble(&ok);
    return ok ? v : 0.0;
}

bool strictNumber(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The prefix must cover the whole trimmed text, so "1e5" and "3 4" fail while "+5" passes.
    const int n = numberPrefix(t, 0, true);
    if (n != t.size())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

} // namespace j9
