/*
 * Encodes an argument list as a desktop-entry Exec value and decodes it in the reverse order.
 * Writing first quotes the arguments and doubles '%', then applies the file's string escapes;
 * reading undoes the string escapes, then splits at unquoted blanks. For {"/opt/a b", "x%y"} the
 * value is "\"/opt/a b\" x%%y", and parsing it gives back the same two arguments.
 */
#include "platform/DesktopExec.h"

namespace {

const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

// The string-value escapes of the entry file, which apply before the quoting rules.
QString escapeString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeString(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash at the very end is kept as it is.
        if (text.at(i) != u'\\' || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        switch (text.at(++i).unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        default: out += u'\\'; out += text.at(i);  // not a string escape: kept for the quoting level
        }
    }
    return out;
}

bool needsQuotes(const QString &argument)
{
    // An empty argument gets quotes, since without them it would vanish between the blanks.
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument)
        if (kReserved.contains(c))
            return true;
    return false;
}

// Splits an unescaped Exec value into arguments; '%' codes are handled here, in and out of quotes.
std::optional<QStringList> splitArguments(const QString &s)
{
    QStringList argv;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // '%%' gives one '%'; '%' followed by any other character drops both, so field codes
        // vanish; a '%' at the very end falls through and is kept.
        if (c == u'%' && i + 1 < s.size()) {
            if (s.at(++i) == u'%') {
                current += u'%';
                inArgument = true;
            }
        } else if (quoted && c == u'\\' && i + 1 < s.size() && kEscapedInQuotes.contains(s.at(i + 1))) {
            current += s.at(++i);
        } else if (c == u'"') {
            // A quote marks an argument even when it closes at once, so "" yields an empty
            // argument.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == u'\n')) {
            if (inArgument)
                argv << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole value invalid.
    if (quoted)
        return std::nullopt;
    if (inArgument)
        argv << current;
    return argv;
}

} // namespace

namespace DesktopExec {

QString quoteArgument(const QString &argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (kEscapedInQuotes.contains(c))
            out += u'\\';
        out += c;
    }
    out += u'"';
    // '%' is doubled after the escaping, so splitArguments reads it back as one '%'.
    return out.replace(u'%', QStringLiteral("%%"));
}

QString execValue(const QStringList &argv)
{
    QStringList parts;
    for (qsizetype i = 0; i < argv.size(); ++i) {
        const QString &a = argv.at(i);
        parts << (i == 0 || needsQuotes(a) ? quoteArgument(a) : QString(a).replace(u'%', QStringLiteral("%%")));
    }
    return escapeString(parts.join(u' '));
}

std::optional<QStringList> parseExecValue(const QString &value)
{
    return splitArguments(unescapeString(value));
}

} // namespace DesktopExec
