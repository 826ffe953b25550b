/*
 * Converts settings values between text and numbers, and line breaks to and from a stored one-line
 * form. There are two number readers: lenient takes the number at the start of the text and falls
 * back to 0, while strict reads the whole text or gives nothing. The fit checks then narrow a
 * number to a 16-bit or 32-bit width. Numbers are written back as short decimal texts. Line-break
 * text is first normalised to CR LF by crlfText, then encoded or cut to
 * IniDocument::kMaxValueChars.
 */
#include "common/SettingsCodec.h"

#include "common/IniDocument.h"
#include "common/Numbers.h"

#include <cmath>
#include <limits>

namespace SettingsCodec {

long long lenient(const QString &text)
{
    const double v = j9::leadingNumber(text);
    // The 9.0e18 bound keeps the rounded value inside long long, whose maximum is about 9.22e18.
    // NaN, infinity and larger magnitudes all give 0.
    if (!std::isfinite(v) || std::fabs(v) > 9.0e18)
        return 0;
    return j9::roundToInt(v);
}

std::optional<long long> strict(const QString &text)
{
    double v = 0;
    if (!j9::strictNumber(text, &v) || !std::isfinite(v) || std::fabs(v) > 9.0e18)
        return std::nullopt;
    return j9::roundToInt(v);
}

std::optional<int> serverPort(const QString &text)
{
    const QString t = text.trimmed();
    // After the digits-only check, at most nine digits keep toInt inside int, so the 1 to 65535
    // test sees the real value. Leading zeros pass ("080" gives 80), but a sign such as "+80" is
    // refused.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    const int port = t.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<int> fit16(long long v)
{
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int(v);
}

std::optional<int> fit32(long long v)
{
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int(v);
}

QString decimalText(double v)
{
    // Whole values below 1e15 print without a point (5.0 gives "5"). Others print 15 fixed
    // decimals and are trimmed, so 2.5 gives "2.500000000000000", which becomes "2.5".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    QString t = QString::number(v, 'f', 15);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

QString singleText(float v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e7f)
        return QString::number(static_cast<long long>(v));
    return QString::number(double(v), 'g', 7);
}

QString crlfText(const QString &text)
{
    QString t = text;
    // CR LF is collapsed first so it does not become two breaks. For example, "a\r\nb\rc" becomes
    // "a\nb\nc" and ends as "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

QString encodeLineBreaks(const QString &text)
{
    QString t = crlfText(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("vbcrlf"));
    return t;
}

QString decodeLineBreaks(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("vbcrlf"), QStringLiteral("\r\n"), Qt::CaseSensitive);
    return t;
}

QString limitLineBreakText(const QString &text)
{
    const QString t = crlfText(text);
    if (encodeLineBreaks(t).size() <= IniDocument::kMaxValueChars)
        return t;
    int encoded = 0;
    int i = 0;
    while (i < t.size()) {
        const bool lineBreak = t.mid(i, 2) == QStringLiteral("\r\n");
        // Each CR LF costs the six letters of "vbcrlf". A break that does not fit is dropped
        // whole, so the cut never leaves a lone CR.
        const int cost = lineBreak ? 6 : 1;
        if (encoded + cost > IniDocument::kMaxValueChars)
            break;
        encoded += cost;
        i += lineBreak ? 2 : 1;
    }
    return t.left(i);
}

} // namespace SettingsCodec
