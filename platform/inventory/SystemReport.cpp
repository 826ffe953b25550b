/*
 * Builds the System.dat text from plain values, writes it whole, and reads the host name, user
 * name and library folder that feed it. `ComposeSystemReport` lays out the blocks in a fixed
 * order, and `FormatMegabytes` shortens the memory figures within it. `WriteSystemReportFile` adds
 * the final CR LF and hands the bytes to AtomicWrite. The remaining functions supply the raw
 * values.
 */
#include "platform/inventory/SystemReport.h"

#include "common/AtomicWrite.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString FormatMegabytes(uint64_t bytes, const QLocale &locale)
{
    // The copy leaves the caller's locale untouched. Dropping group separators keeps "1023.8" from
    // turning into "1.023,8" and using up the six characters.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = plain.toString(double(bytes) / 1024.0 / 1024.0, 'f', QLocale::FloatingPointShortest);
    // Six characters as the report always had, but the whole megabytes stay whole, and a cut
    // right after the separator leaves no dangling separator.
    const QString point = plain.decimalPoint();
    // Without a separator the whole text counts as whole megabytes, so "16384" keeps all five
    // digits.
    const qsizetype wholeDigits = text.contains(point) ? text.indexOf(point) : text.size();
    QString cut = text.left(std::max<qsizetype>(6, wholeDigits));
    // Example: 12,345.6 MB gives "12345.6", which the cut turns into "12345."; the dangling
    // separator is then chopped, leaving "12345".
    if (cut.endsWith(point))
        cut.chop(point.size());
    return cut;
}

QString ComposeSystemReport(const SystemReportInputs &in)
{
    QString r;
    r += QStringLiteral("*** ") + in.locale.toString(in.now.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
       + in.locale.toString(in.now.time(), QLocale::LongFormat) + QStringLiteral(" *** Corvala Tamsel *** The Server Edition ***")
       + kCrLf + kCrLf;
    r += QStringLiteral("Betriebssystem:") + kCrLf + QStringLiteral("- ") + in.osName + kCrLf + kCrLf;
    r += QStringLiteral("Systemverzeichnis:") + kCrLf + QStringLiteral("- ") + in.systemFolder + kCrLf + kCrLf;
    // Only the heading and name lines are skipped; the blank line after them is always written, so
    // the next block keeps its spacing.
    if (!in.computerName.isEmpty())
        r += QStringLiteral("Computername:") + kCrLf + QStringLiteral("- ") + in.computerName + kCrLf;
    r += kCrLf;
    r += QStringLiteral("User Name:") + kCrLf + QStringLiteral("- ") + in.userName + kCrLf + kCrLf;
    r += in.screenLine + kCrLf;
    r += QStringLiteral("Schriftart:") + kCrLf
       + (in.smallFonts ? QStringLiteral("- Klein (OK)") : QStringLiteral("- Achtung Gross !!!")) + kCrLf + kCrLf;
    r += QStringLiteral("Kamera-Treiber:") + kCrLf + in.captureDrivers + kCrLf;
    r += QStringLiteral("Speicher:") + kCrLf;
    // The "Speicher:" heading is written even without a memory status, and is followed only by the
    // blank line.
    if (in.memory) {
        r += QStringLiteral("- Gesamter Hauptspeicher: ") + FormatMegabytes(in.memory->totalBytes, in.locale) + QStringLiteral(" MB") + kCrLf;
        r += QStringLiteral(" + - Verfuegbar sind: ") + FormatMegabytes(in.memory->availableBytes, in.locale) + QStringLiteral(" MB") + kCrLf;
    }
    r += kCrLf;
    r += in.inventory + kCrLf;
    return r;
}

bool WriteSystemReportFile(const QString &path, const QString &reportText)
{
    // The report names the user and every running program, so it is for its owner alone; a
    // full disk leaves the last report whole.
    AtomicWrite::removeLeftovers(path);
    // Leftovers from an earlier interrupted write are cleared before the new text replaces the
    // file.
    return AtomicWrite::replace(path, (reportText + kCrLf).toUtf8());
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString UserNameText()
{
    // Looks up the effective user's password entry and falls back to the USER variable when there
    // is no entry or no name.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString SysDir()
{
    return QStringLiteral("/usr/lib/");
}
