/*
 * Rewrites an FTP client script so each `put` or `send` line with a remote name uploads to a
 * temporary name beside its target, and keeps the original lines. laterPass rebuilds later passes
 * from those lines: it keeps only the session lines and swaps each upload's line for whatever the
 * caller asks, so every pass reaches the same folder. Words follow the client's rules: blanks
 * separate them, double quotes group them, and a backslash takes the next byte literally.
 */
#include "publish/FtpScript.h"

namespace FtpScript {

namespace {

const QByteArray kTemporaryMark = ".j9upload";

// The lines that open, log in to and shape a session: the later passes need them to reach the
// same folder in the same mode. Everything else ran in the first pass and is not repeated.
bool isSessionLine(const QList<Word> &words)
{
    static const QStringList kSession{
        QStringLiteral("open"),   QStringLiteral("ftp"),   QStringLiteral("user"),  QStringLiteral("account"),
        QStringLiteral("cd"),     QStringLiteral("binary"), QStringLiteral("ascii"), QStringLiteral("image"),
        QStringLiteral("type"),   QStringLiteral("passive"), QStringLiteral("epsv"), QStringLiteral("epsv4"),
        QStringLiteral("epsv6"),  QStringLiteral("close"), QStringLiteral("disconnect"), QStringLiteral("bye"),
        QStringLiteral("quit"),   QStringLiteral("exit")};
    return !words.isEmpty() && kSession.contains(words.first().value);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray withoutLineEnd(const QByteArray &line)
{
    // A CRLF script split on LF keeps a CR at each line's end; without this chop, the last word
    // would carry it and session verbs would not match.
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

QList<Word> splitWords(const QByteArray &line)
{
    QList<Word> words;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        const qsizetype start = i;
        QByteArray value;
        bool quoted = false;
        // Quotes only toggle grouping and are dropped from the value, while raw keeps the bytes as
        // written: `"a b"` gives value `a b`. A backslash as the line's last byte stays literal.
        for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else {
                value += line[i];
            }
        }
        words.append({line.mid(start, i - start), QString::fromUtf8(value)});
    }
    return words;
}

QByteArray escapeWord(const QString &value, bool *ok)
{
    *ok = !(value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0)));
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out;
}

QString temporaryName(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    // The result is the whole target with the mark appended, in the same folder; with no slash,
    // lastIndexOf gives -1 and left(0) is empty.
    return target.left(slash + 1) + target.mid(slash + 1) + QString::fromLatin1(kTemporaryMark);
}

Plan stageUploads(const QByteArray &script)
{
    Plan plan;
    plan.lines = script.split('\n');
    QList<QByteArray> first = plan.lines;
    for (int i = 0; i < plan.lines.size(); ++i) {
        const QList<Word> words = splitWords(withoutLineEnd(plan.lines.at(i)));
        // Only the three-word form names a remote file; `put local` alone, or a target ending in
        // '/', runs as written, unstaged.
        if (words.size() != 3 || (words[0].value != u"put" && words[0].value != u"send"))
            continue;
        const QString &target = words[2].value;
        if (target.isEmpty() || target.endsWith(u'/'))
            continue;
        Upload upload;
        upload.line = i;
        upload.local = words[1].value;
        upload.target = target;
        upload.temporary = temporaryName(target);
        bool ok = true;
        upload.temporaryRaw = escapeWord(upload.temporary, &ok);
        upload.targetRaw = words[2].raw;
        // A temporary name that cannot be escaped leaves the line unchanged and unrecorded, so
        // that file goes straight to its target.
        if (!ok)
            continue;
        first[i] = words[0].raw + ' ' + words[1].raw + ' ' + upload.temporaryRaw;
        plan.uploads.append(upload);
    }
    plan.firstPass = first.join('\n');
    return plan;
}

QByteArray laterPass(const Plan &plan, const std::function<QList<QByteArray>(int upload)> &linesFor)
{
    QList<QByteArray> out;
    bool any = false;
    int next = 0;
    for (int i = 0; i < plan.lines.size(); ++i) {
        // Uploads were recorded in ascending line order, so one cursor matches them.
        if (next < plan.uploads.size() && plan.uploads.at(next).line == i) {
            const QList<QByteArray> lines = linesFor(next++);
            any = any || !lines.isEmpty();
            out += lines;
        } else if (isSessionLine(splitWords(withoutLineEnd(plan.lines.at(i))))) {
            out << withoutLineEnd(plan.lines.at(i));
        }
    }
    // Empty when no upload asked for a line, so the runner skips the pass; otherwise every line
    // ends with LF.
    return any ? out.join('\n') + '\n' : QByteArray();
}

QByteArray command(const char *verb, const QList<QByteArray> &rawWords)
{
    QByteArray line = verb;
    for (const QByteArray &word : rawWords)
        line += ' ' + word;
    return line;
}

} // namespace FtpScript
