#include "FuzzProperties.h"

#include "common/IniDocument.h"
#include "server/RequestParser.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <algorithm>
#include <vector>

namespace FuzzProperties {

namespace {

struct Outcome {
    QList<QByteArray> lines;  // the requests accepted, in order
    int refusalCode = 0;      // the status of the refusal the stream ended in; 0: none
    bool operator==(const Outcome &o) const { return lines == o.lines && refusalCode == o.refusalCode; }
};

QString describe(const Outcome &o)
{
    return QStringLiteral("%1 request(s)%2")
        .arg(o.lines.size())
        .arg(o.refusalCode ? QStringLiteral(", then refused with %1").arg(o.refusalCode) : QString());
}

// Takes every complete request off the front of buffer; false once a bad request is seen.
bool takeRequests(QByteArray &buffer, const RequestParser::Limits &limits, Outcome &out, QString *error)
{
    for (;;) {
        const RequestParser::Result r = RequestParser::parse(buffer, limits);
        if (r.status == RequestParser::Status::BadRequest) {
            out.refusalCode = r.refusalCode;
            return false;
        }
        if (r.status == RequestParser::Status::Incomplete) {
            if (buffer.size() >= RequestParser::maxRequestBytes(limits) && error->isEmpty())
                *error = QStringLiteral("incomplete at %1 bytes, more than a connection keeps").arg(buffer.size());
            return true;
        }
        if (r.consumed <= 0 || r.consumed > buffer.size()) {
            *error = QStringLiteral("consumed %1 of %2 bytes").arg(r.consumed).arg(buffer.size());
            out.refusalCode = -1;
            return false;
        }
        out.lines << r.line;
        buffer.remove(0, r.consumed);
    }
}

} // namespace

QString requestParser(const uint8_t *data, size_t size)
{
    // Small limits reach the edges with small inputs; the shipped ones are checked too.
    const RequestParser::Limits small{64, 256, 512};
    const RequestParser::Limits shipped;
    const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const RequestParser::Limits &limits : {small, shipped}) {
        QString error;
        Outcome whole;
        QByteArray all = stream;
        takeRequests(all, limits, whole, &error);

        Outcome split;
        QByteArray buffer;
        quint32 seed = size > 0 ? data[0] * 2654435761u + quint32(size) : 1u;
        qsizetype at = 0;
        while (at < stream.size()) {
            seed = seed * 1103515245u + 12345u;
            const qsizetype piece = 1 + qsizetype((seed >> 16) % 97);
            buffer += stream.mid(at, piece);
            at += piece;
            if (!takeRequests(buffer, limits, split, &error))
                break;
        }
        if (!error.isEmpty())
            return error;
        if (!(whole == split))
            return QStringLiteral("whole: %1; split: %2").arg(describe(whole), describe(split));
    }
    return {};
}

namespace {

// Section and key names are what the program writes: no brackets, equals signs, comment
// marks or line ends. Values may hold anything but a line end.
QString cleanName(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '[' && c != ']' && c != '=' && c != ';')
            out += QLatin1Char(c);
    }
    return out.trimmed();
}

QMap<QPair<QString, QString>, std::optional<QString>> allValues(const IniDocument &doc, const QStringList &sections)
{
    QMap<QPair<QString, QString>, std::optional<QString>> out;
    for (const QString &section : sections) {
        for (const QString &key : doc.keys(section))
            out.insert({section.toLower(), key.toLower()}, doc.value(section, key));
    }
    return out;
}

// The lines of a file as bytes, without their line ends (CR LF, LF or a lone CR).
QList<QByteArray> rawLines(const QByteArray &bytes)
{
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The fewest lines to insert and delete to turn a into b (Myers' shortest edit script, so
// an old line's text recurring later in the file is matched where a real diff matches it);
// -1 when it takes more than maxEdits.
int editDistance(const QList<QByteArray> &a, const QList<QByteArray> &b, int maxEdits)
{
    const qsizetype n = a.size(), m = b.size();
    const int offset = maxEdits + 1;
    std::vector<qsizetype> furthest(size_t(2 * maxEdits + 3), 0);
    for (int d = 0; d <= maxEdits; ++d) {
        for (int k = -d; k <= d; k += 2) {
            qsizetype x = (k == -d || (k != d && furthest[size_t(k - 1 + offset)] < furthest[size_t(k + 1 + offset)]))
                ? furthest[size_t(k + 1 + offset)]
                : furthest[size_t(k - 1 + offset)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            furthest[size_t(k + offset)] = x;
            if (x >= n && y >= m)
                return d;
        }
    }
    return -1;
}

// Every line of before but the written one is in after, byte for byte and in order: at most
// one old line is missing from the longest common subsequence of the two.
QString linesKept(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> old = rawLines(before);
    const QList<QByteArray> now = rawLines(after);
    // With L the common lines, the edit distance is old + now - 2L and old - L lines are lost.
    const qsizetype grown = now.size() - old.size();
    constexpr int MostReported = 64;
    const int edits = editDistance(old, now, int(std::max<qsizetype>(0, grown + 2 * (MostReported + 1))));
    if (edits < 0)
        return QStringLiteral("more than %1 unchanged lines were not written back as read").arg(MostReported);
    const qsizetype missing = (edits - grown) / 2;
    return missing <= 1 ? QString() : QStringLiteral("%1 unchanged lines were not written back as read").arg(missing - 1);
}

} // namespace

QString iniWrite(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray first = lineEnd < 0 ? input : input.left(lineEnd);
    const QByteArray file = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);
    const QList<QByteArray> parts = first.split('\t');
    if (parts.size() < 3)
        return {};
    const QString section = cleanName(parts[0]);
    const QString key = cleanName(parts[1]);
    QString value = QString::fromLatin1(parts.mid(2).join('\t'));
    value.remove(u'\r');
    if (section.isEmpty() || key.isEmpty())
        return {};

    const IniDocument before = IniDocument::fromBytes(file);
    if (before.toBytes() != file)
        return QStringLiteral("read and written back unchanged, the bytes differ");
    QStringList sections = before.sections();
    sections << section;
    const auto old = allValues(before, sections);
    IniDocument after = before;
    after.setValue(section, key, value);
    const QString expected = value.trimmed().left(IniDocument::kMaxValueChars);
    if (const QString lost = linesKept(file, after.toBytes()); !lost.isEmpty())
        return lost;
    const IniDocument reread = IniDocument::fromBytes(after.toBytes());
    for (const IniDocument *doc : {static_cast<const IniDocument *>(&after), &reread}) {
        const QString stage = doc == &after ? QStringLiteral("in memory") : QStringLiteral("read back");
        if (doc->value(section, key) != expected)
            return QStringLiteral("%1: [%2] %3 reads \"%4\", not \"%5\"")
                .arg(stage, section, key, doc->value(section, key).value_or(QStringLiteral("(none)")), expected);
        auto now = allValues(*doc, sections);
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            if (it.key() == qMakePair(section.toLower(), key.toLower()))
                continue;
            if (now.value(it.key()) != it.value())
                return QStringLiteral("%1: writing [%2] %3 changed [%4] %5").arg(stage, section, key, it.key().first, it.key().second);
        }
        now.remove({section.toLower(), key.toLower()});
        auto kept = old;
        kept.remove({section.toLower(), key.toLower()});
        if (now.size() != kept.size())
            return QStringLiteral("%1: writing [%2] %3 added or removed other keys").arg(stage, section, key);
    }
    return {};
}

} // namespace FuzzProperties
