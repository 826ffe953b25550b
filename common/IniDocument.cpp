/*
 * Parses INI bytes into a list of lines, each keeping its decoded text, its raw bytes and its own
 * line end, and writes them back so untouched lines come out byte for byte. Lookups go through
 * findSection, which gives the line range of the first section whose name matches, then
 * findKeyLine, which scans that range with splitKeyLine. value, setValue, removeKey and keys all
 * build on that pair. Edits replace, insert or remove whole lines, and only lines made by newLine
 * are re-encoded on output.
 */
#include "common/IniDocument.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The printable code points of Windows-1252 in 0x80..0x9F; unassigned bytes keep their value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// fromBytes strips these three leading bytes from the first line and keeps them in m_bom, so
// toBytes can put them back in front.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Any trimmed line starting with "[" is a header, even without a closing "]"; such a line is never
// a key.
bool isSectionHeader(const QString &trimmed) { return trimmed.startsWith(u'['); }

QString sectionName(const QString &trimmed)
{
    // The name ends at the first "]", so "[ Main ] ; note" gives "Main"; with no "]" the rest of
    // the line is taken, so "[Main" gives "Main" too.
    const int close = trimmed.indexOf(u']');
    return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

} // namespace

QString decodeLegacyText(const QByteArray &bytes)
{
    // Stateless, so each call judges only the bytes it is given; fromBytes calls this once per
    // line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Any invalid sequence sends the whole input here. Bytes 0x80 to 0x9F go through the table,
    // and every other byte becomes the code point of the same number: a lone 0xE9, invalid as
    // UTF-8, becomes U+00E9.
    text.clear();
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    qsizetype at = 0;
    if (bytes.startsWith(kUtf8Bom)) {
        doc.m_bom = bytes.left(3);
        at = 3;
    }
    // One CR LF anywhere makes CR LF the ending for lines this document adds; otherwise they get
    // LF.
    if (bytes.contains("\r\n"))
        doc.m_eol = "\r\n";
    // CR LF, LF and a lone CR each end a line; the final line end does not start another line.
    const qsizetype size = bytes.size();
    // For "a\r\nb" this yields "a" ended by CR LF and "b" with an empty end; "a\n" yields one
    // line, and empty input yields none.
    while (at < size) {
        qsizetype stop = at;
        while (stop < size && bytes.at(stop) != '\n' && bytes.at(stop) != '\r')
            ++stop;
        Line line;
        line.raw = bytes.mid(at, stop - at);
        line.text = decodeLegacyText(line.raw);
        line.fromFile = true;
        if (stop < size) {
            // A CR counts as CR LF only when LF follows at once: "x\r\r\n" gives "x" ended by CR,
            // then an empty line ended by CR LF.
            const bool crlf = bytes.at(stop) == '\r' && stop + 1 < size && bytes.at(stop + 1) == '\n';
            line.end = bytes.mid(stop, crlf ? 2 : 1);
        }
        at = stop + line.end.size();
        doc.m_lines.append(line);
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out = m_bom;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        // Lines read from the file go out as their raw bytes whatever their encoding; only lines
        // built by newLine are encoded, as UTF-8.
        out += line.fromFile ? line.raw : line.text.toUtf8();
        // A last line without a line end gets one only when a line now follows it.
        out += line.end.isEmpty() && i + 1 < m_lines.size() ? m_eol : line.end;
    }
    return out;
}

// The line is not fromFile and has no raw bytes, so toBytes encodes its text; it ends with the
// document's line ending.
IniDocument::Line IniDocument::newLine(const QString &text) const
{
    Line line;
    line.text = text;
    line.end = m_eol;
    return line;
}

void IniDocument::append(const QString &text) { m_lines.append(newLine(text)); }

// An empty document counts as blank, since all_of holds for no lines.
bool IniDocument::isBlank() const
{
    return std::all_of(m_lines.cbegin(), m_lines.cend(), [](const Line &l) { return l.text.trimmed().isEmpty(); });
}

// The split is at the first "=", so "a = b = c" gives key "a" and value "b = c", and "=x" gives an
// empty key. value may be null when only the key is wanted.
bool IniDocument::splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || isSectionHeader(t))
        return false;
    const int eq = t.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// The range runs from the first matching header to the next header of any name, so a later section
// with the same name is never searched. A header of -1 means not found.
IniDocument::Range IniDocument::findSection(const QString &section) const
{
    Range r;
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).text.trimmed();
        if (!isSectionHeader(t))
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sectionName(t).compare(wanted, Qt::CaseInsensitive) == 0)
            r.header = i;
    }
    if (r.header >= 0)
        r.end = int(m_lines.size());
    return r;
}

int IniDocument::findKeyLine(const Range &r, const QString &key) const
{
    if (r.header < 0)
        return -1;
    const QString wanted = key.trimmed();
    QString k;
    // The first key that matches without regard to case wins, so later duplicates are never seen.
    for (int i = r.header + 1; i < r.end; ++i) {
        if (splitKeyLine(m_lines.at(i).text, &k, nullptr) && k.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const int line = findKeyLine(findSection(section), key);
    if (line < 0)
        return std::nullopt;
    QString k, v;
    splitKeyLine(m_lines.at(line).text, &k, &v);
    // A 300-character value reads as its first 254.
    return v.left(kMaxValueChars);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    // The key is written as the caller gives it, trimmed, so a file line "Name=a" set through key
    // "name" becomes "name=b"; the value is not trimmed.
    const QString text = key.trimmed() + u'=' + value;
    Range r = findSection(section);
    // A missing section is added at the end, after one blank line unless the document is empty or
    // already ends in a blank line.
    if (r.header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            append(QString());
        append(u'[' + section.trimmed() + u']');
        append(text);
        return;
    }
    const int line = findKeyLine(r, key);
    if (line >= 0) {
        // A value that reads the same stays as it was read, in its own encoding and spacing.
        QString k, stored;
        splitKeyLine(m_lines.at(line).text, &k, &stored);
        // stored is trimmed, so a value with leading or trailing blanks never equals it and is
        // written again.
        if (stored == value)
            return;
        Line changed = newLine(text);
        // The replaced line keeps its own line end, so a last line without one stays without one.
        changed.end = m_lines.at(line).end;
        m_lines[line] = changed;
        return;
    }
    // A new key goes after the section's last non-blank line, as the profile functions do.
    int insertAt = r.end;
    // Example: header at 0, "a=1" at 1, a blank at 2 and "[B]" at 3 give end 3. The loop steps
    // back over the blank to 2, so the key lands right after "a=1". Comment lines count as
    // non-blank.
    while (insertAt - 1 > r.header && m_lines.at(insertAt - 1).text.trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, newLine(text));
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    const int line = findKeyLine(findSection(section), key);
    if (line < 0)
        return false;
    // Only the first matching line goes, so a later duplicate key then becomes the one value
    // reads.
    m_lines.removeAt(line);
    return true;
}

// Every header is listed in file order, duplicates included, although lookups use only the first
// of each name.
QStringList IniDocument::sections() const
{
    QStringList out;
    for (const Line &line : m_lines) {
        const QString t = line.text.trimmed();
        if (isSectionHeader(t))
            out << sectionName(t);
    }
    return out;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    QString k;
    // The first matching section's key lines are listed in file order and as spelled, duplicates
    // included.
    for (int i = r.header + 1; i < r.end; ++i)
        if (splitKeyLine(m_lines.at(i).text, &k, nullptr))
            out << k;
    return out;
}
