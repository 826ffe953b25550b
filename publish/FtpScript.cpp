#include "publish/FtpScript.h"

namespace FtpScript {

namespace {

const QByteArray kTemporaryMark = ".j9upload";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray withoutLineEnd(const QByteArray &line)
{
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
    return target.left(slash + 1) + u'.' + target.mid(slash + 1) + QString::fromLatin1(kTemporaryMark);
}

Plan stageUploads(const QByteArray &script)
{
    Plan plan;
    plan.lines = script.split('\n');
    QList<QByteArray> first = plan.lines;
    for (int i = 0; i < plan.lines.size(); ++i) {
        const QList<Word> words = splitWords(withoutLineEnd(plan.lines.at(i)));
        if (words.size() != 3 || (words[0].value != u"put" && words[0].value != u"send"))
            continue;
        const QString &target = words[2].value;
        if (target.isEmpty() || target.endsWith(u'/'))
            continue;
        Upload upload;
        upload.line = i;
        upload.temporary = temporaryName(target);
        bool ok = true;
        upload.temporaryRaw = escapeWord(upload.temporary, &ok);
        upload.targetRaw = words[2].raw;
        if (!ok)
            continue;
        first[i] = words[0].raw + ' ' + words[1].raw + ' ' + upload.temporaryRaw;
        plan.uploads.append(upload);
    }
    plan.firstPass = first.join('\n');
    return plan;
}

QByteArray renamePass(const Plan &plan, const QStringList &stored)
{
    QList<QByteArray> lines = plan.lines;
    bool any = false;
    // From the last upload back, so that removing a line keeps the earlier indexes.
    for (auto it = plan.uploads.crbegin(); it != plan.uploads.crend(); ++it) {
        if (stored.contains(it->temporary)) {
            lines[it->line] = "rename " + it->temporaryRaw + ' ' + it->targetRaw;
            any = true;
        } else {
            lines.removeAt(it->line);
        }
    }
    return any ? lines.join('\n') : QByteArray();
}

} // namespace FtpScript
