/*
 * Turns a page template into a served page in separate steps. CutTemplateBlock drops one
 * marker-delimited block, applyFills substitutes the placeholders, and the file helpers read the
 * template, replace the output file whole and prepare htdocs/temp. A step that fails logs through
 * LogStatus and reports it with an empty result or false, so a caller chains the steps and stops
 * at the first empty or false value. After tempFolder makes the folder, it also runs
 * restoreStyleSheet.
 */
#include "publish/Templates.h"

#include "common/AtomicWrite.h"
#include "common/EventLog.h"
#include "common/FileCopy.h"
#include "common/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Templates {

QByteArray CutTemplateBlock(const QByteArray &text, bool running)
{
    const QByteArray &start = running ? kOfflineStart : kAppletStart;
    const QByteArray &end = running ? kOfflineEnd : kAppletEnd;
    // The end marker is searched only from the start marker on, so an end marker before the start
    // is not paired with it. If either marker is missing, the text comes back unchanged.
    const qsizetype s = text.indexOf(start);
    if (s < 0)
        return text;
    const qsizetype e = text.indexOf(end, s);
    if (e < 0)
        return text;
    // The cut takes both markers with it: with the start at 10 and a 23-byte end marker at 50,
    // bytes 10 through 72 go and byte 73 follows byte 9.
    return text.left(s) + text.mid(e + end.size());
}

QByteArray applyFills(QByteArray text, const QList<Fill> &fills)
{
    for (const Fill &f : fills) {
        // An empty placeholder would match at every position without ever advancing, so it is
        // skipped.
        if (f.first.isEmpty())
            continue;
        QByteArray out;
        out.reserve(text.size());
        qsizetype from = 0;
        // Searching resumes after the last match in the old text, not in out, so a value just
        // inserted is never matched again by this placeholder.
        for (qsizetype at = text.indexOf(f.first); at >= 0; at = text.indexOf(f.first, from)) {
            out.append(text.constData() + from, at - from);
            out.append(f.second);
            from = at + f.first.size();
        }
        out.append(text.constData() + from, text.size() - from);
        text = std::move(out);
    }
    return text;
}

QByteArray readTemplate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        LogStatus(Messages::text("TemplateUnreadable", "cannot read template %1").arg(path));
        return {};
    }
    return f.readAll();
}

bool writeProcessed(const QString &path, const QByteArray &text)
{
    // The old page is served until the new one is whole: a full disk keeps it.
    QString why;
    if (!AtomicWrite::replace(path, text, &why, AtomicWrite::kMadeAgain)) {
        LogStatus(Messages::text("CannotWrite", "cannot write %1").arg(path) + QStringLiteral(" (") + why + u')');
        return false;
    }
    return true;
}

QString tempFolder(const QString &appPath)
{
    const QString dir = appPath + QStringLiteral("/htdocs/temp");
    if (!QDir().mkpath(dir)) {
        LogStatus(Messages::text("CannotCreate", "cannot create %1").arg(dir));
        return {};
    }
    // The result is not checked: the folder is returned even when the style sheet could not be put
    // into it.
    restoreStyleSheet(appPath);
    return dir;
}

bool restoreStyleSheet(const QString &appPath)
{
    // A cleared folder would otherwise serve its pages unstyled until the next upload.
    const QString shipped = appPath + QStringLiteral("/htdocs/style.css");
    const QString served = appPath + QStringLiteral("/htdocs/temp/style.css");
    // A dangling symbolic link counts as present, because exists follows links and isSymLink
    // catches that case. Either way nothing there is overwritten.
    if (QFileInfo::exists(served) || QFileInfo(served).isSymLink())
        return true;
    if (!QFileInfo(shipped).isFile())
        return false;
    if (!QDir().mkpath(QFileInfo(served).path()) || !copyFileOver(shipped, served)) {
        LogStatus(Messages::text("CannotWrite", "cannot write %1").arg(served));
        return false;
    }
    return true;
}

} // namespace Templates
