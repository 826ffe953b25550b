/*
 * Keeps the autostart entry file in step with a command line in Run-value form, and answers with
 * registry-style codes. write splits the line, encodes it as an Exec value through DesktopExec and
 * replaces the whole file. read takes the entry's Exec value, decodes it and joins it back with
 * the program quoted. remove deletes the file.
 */
#include "platform/Autostart.h"

#include "common/AtomicWrite.h"
#include "common/Registry.h"
#include "platform/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString entryText(const QString &exec)
{
    // The Exec value arrives already escaped; arg inserts it without rescanning it, so its '%'
    // codes stay as they are.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=J9 Server\n"
                          "Comment=Starts the J9 webcam server with the session\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

} // namespace

QString XdgAutostart::defaultEntryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/J9_Server.desktop");
}

QStringList XdgAutostart::splitCommandLine(const QString &commandLine)
{
    const QString t = commandLine.trimmed();
    QString program;
    QString rest;
    // A leading quote counts only when a later quote exists: "\"/a b/J9\" /autostarter" gives
    // program /a b/J9 and rest " /autostarter", while a lone leading quote stays in the program.
    if (t.startsWith(u'"') && t.lastIndexOf(u'"') > 0) {
        const qsizetype close = t.lastIndexOf(u'"');
        program = t.mid(1, close - 1);
        rest = t.mid(close + 1);
    } else {
        const qsizetype blank = t.indexOf(u' ');
        program = blank < 0 ? t : t.left(blank);
        rest = blank < 0 ? QString() : t.mid(blank);
    }
    // argv always has a first element, which is empty for a blank line; write rejects that case.
    QStringList argv{program};
    argv << rest.split(u' ', Qt::SkipEmptyParts);
    return argv;
}

QString XdgAutostart::joinCommandLine(const QStringList &argv)
{
    if (argv.isEmpty())
        return {};
    // Only the program is quoted, which is the form splitCommandLine reads back; the arguments
    // follow as they are.
    QStringList parts{u'"' + argv.first() + u'"'};
    parts << argv.mid(1);
    return parts.join(u' ');
}

std::optional<QString> XdgAutostart::execOf(const QString &entryText)
{
    bool inMainGroup = false;
    std::optional<QString> exec;
    for (const QString &raw : entryText.split(u'\n')) {
        const QString line = raw.trimmed();
        // A group header switches tracking on or off; keys outside [Desktop Entry] and lines
        // without '=' are ignored.
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inMainGroup || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A session manager switches an entry off by hiding it; it then counts as absent.
        if (key == QStringLiteral("Hidden") && value == QStringLiteral("true"))
            return std::nullopt;
        // Only the first Exec counts, but a later Hidden=true still makes the entry absent.
        if (key == QStringLiteral("Exec") && !exec)
            exec = value;
    }
    return exec;
}

int XdgAutostart::read(QString *commandLine)
{
    QFile f(entryFile());
    // A file that exists but cannot be opened is reported as access denied, not as absent.
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? kRegAccessDenied : kRegNotFound;
    const std::optional<QString> exec = execOf(QString::fromUtf8(f.readAll()));
    if (!exec)
        return kRegNotFound;
    const std::optional<QStringList> argv = DesktopExec::parseExecValue(*exec);
    // An unclosed quote or an Exec with no arguments counts as no entry.
    if (!argv || argv->isEmpty())
        return kRegNotFound;
    *commandLine = joinCommandLine(*argv);
    return kRegSuccess;
}

int XdgAutostart::write(const QString &commandLine)
{
    const QStringList argv = splitCommandLine(commandLine);
    if (argv.first().isEmpty())
        return kRegInvalidParameter;
    const QString file = entryFile();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return kRegAccessDenied;
    // The desktop reads the entry as the user's other files; it is whole or the old one stays.
    const AtomicWrite::Options options{false, true};
    return AtomicWrite::replace(file, entryText(DesktopExec::execValue(argv)).toUtf8(), nullptr, options) ? kRegSuccess
                                                                                                     : kRegAccessDenied;
}

int XdgAutostart::remove()
{
    const QString file = entryFile();
    if (!QFileInfo::exists(file))
        return kRegNotFound;
    return QFile::remove(file) ? kRegSuccess : kRegAccessDenied;
}
