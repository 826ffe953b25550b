/*
 * Holds the string rules shared by both request classes: whether a browser's location name is an
 * answer, how the title text is pulled from a raw page body, and the test key added to addresses.
 * extractTitle takes the charset from the Content-Type header, or else from a meta tag in the
 * first 4096 bytes. It decodes the body with that charset, or with UTF-8 and a Windows-1252
 * fallback. It then finds the first title element and collapses its blanks before decoding
 * entities, so a decoded &nbsp; stays a non-breaking space.
 */
#include "publish/WebRequestText.h"

#include "common/ServiceHosts.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrlQuery>

namespace WebRequestText {

bool passesTitleRule(const QString &name)
{
    if (name.size() < 2)
        return false;
    const QString head = name.left(4);
    return head != u"http" && head != u"HTTP";
}

namespace {

QString charsetOf(const QByteArray &contentType)
{
    // The charset name may be quoted. The capture stops at the first character outside letters,
    // digits and ._:-, so a closing quote or a semicolon ends it.
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString metaCharsetOf(const QByteArray &body)
{
    static const QRegularExpression re(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII meta tag is found whatever the page's
    // real encoding. Only the first 4096 bytes are searched.
    const auto m = re.match(QString::fromLatin1(body.left(4096)));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString decode(const QByteArray &bytes, const QString &charset)
{
    if (!charset.isEmpty()) {
        // A charset name that QStringDecoder does not know leaves named invalid, and decoding
        // falls through to the UTF-8 attempt.
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid())
            return named.decode(bytes);
    }
    // Any invalid UTF-8 sequence sends the whole body to Windows-1252; Latin-1 is the last resort
    // when that codec is unavailable.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder legacy("windows-1252");
    return legacy.isValid() ? QString(legacy.decode(bytes)) : QString::fromLatin1(bytes);
}

// What a browser does to a title: runs of ASCII white space become one blank, and the ends
// are trimmed. Other blanks (a decoded &nbsp;) stay.
QString collapseBlanks(const QString &text)
{
    QString out;
    bool pendingBlank = false;
    for (const QChar c : text) {
        const bool blank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
        if (blank) {
            // A blank becomes pending only once some text has been written, so leading blanks
            // vanish. A trailing run sets the flag, but nothing follows to emit it, which trims
            // the end. For example, "  a \n b " gives "a b".
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out += u' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

} // namespace

QString extractTitle(const QByteArray &body, const QByteArray &contentType)
{
    // The lazy (.*?) with DotMatchesEverything stops at the first closing tag, even across lines.
    // The optional group accepts attributes after a blank but rejects a longer tag name such as
    // <titlex>.
    static const QRegularExpression re(QStringLiteral("<title(?:\\s[^>]*)?>(.*?)</title\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption);
    // The header's charset takes precedence over a meta tag in the body.
    QString charset = charsetOf(contentType);
    if (charset.isEmpty())
        charset = metaCharsetOf(body);
    const auto m = re.match(decode(body, charset));
    if (!m.hasMatch())
        return {};
    return decodeEntities(collapseBlanks(m.captured(1)));
}

QString decodeEntities(const QString &text)
{
    // Numeric references are limited to 7 decimal or 6 hex digits, and names to 2 to 6 letters. A
    // match that cannot be decoded is copied through unchanged as its full text.
    static const QRegularExpression re(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,6});"));
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QString(QChar(0xA0))},
        {QStringLiteral("auml"), QStringLiteral("ä")},  {QStringLiteral("ouml"), QStringLiteral("ö")},
        {QStringLiteral("uuml"), QStringLiteral("ü")},  {QStringLiteral("Auml"), QStringLiteral("Ä")},
        {QStringLiteral("Ouml"), QStringLiteral("Ö")},  {QStringLiteral("Uuml"), QStringLiteral("Ü")},
        {QStringLiteral("szlig"), QStringLiteral("ß")}, {QStringLiteral("copy"), QStringLiteral("©")},
    };
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString ref = m.captured(1);
        QString replacement = m.captured(0);
        if (ref.startsWith(u'#')) {
            const bool hex = ref.size() > 1 && (ref.at(1) == u'x' || ref.at(1) == u'X');
            bool ok = false;
            const uint code = hex ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            // Zero, values above 0x10FFFF and the surrogate range are not characters, so such
            // references stay as written: &#65; gives "A", while &#xD800; stays.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (named.contains(ref)) {
            replacement = named.value(ref);
        }
        // The text between matches is copied from last, which is the end of the previous match.
        out += QStringView(text).mid(last, m.capturedStart(0) - last);
        out += replacement;
        last = m.capturedEnd(0);
    }
    out += QStringView(text).mid(last);
    return out;
}

QString ensureTestKey(const QString &address, int testNumber)
{
    if (address.isEmpty())
        return {};
    // Only the part after the first question mark is parsed as a query. An address that already
    // has a test key is returned as is, so the caller's own number is kept.
    const qsizetype q = address.indexOf(u'?');
    if (q >= 0) {
        const QUrlQuery query(address.mid(q + 1));
        if (query.hasQueryItem(QStringLiteral("test")))
            return address;
    }
    return ServiceHosts::withTestKey(address, testNumber);
}

int randomTestNumber()
{
    return int(QRandomGenerator::global()->bounded(100000));
}

} // namespace WebRequestText
