/*
 * Assembles the German start-up report as CRLF-ended text: CheckSystem runs one section function
 * after another on a single shared QString and moves an InventoryProgress between them.
 * CheckGraphicsAdapters assigns the report rather than appending, so it has to run first; every
 * later section appends. When the process list cannot be read CheckSystem stops before the
 * install-log section, which reads Install.log from the program folder, checks each file it lists
 * and stretches the progress maximum to one step per log line.
 */
#include "platform/inventory/SystemInventory.h"

#include "common/FileTests.h"
#include "common/TextSearch.h"
#include "platform/inventory/InventoryReaders.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtGlobal>
#include <jconfig.h>
#ifdef J9_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

using namespace inventory;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kNoInformation = QStringLiteral("Keine Information");
// The installer log is long; only its first 501 lines are examined.
constexpr int kMaxLogLine = 500;

InventoryProgress &progressOf(const InventoryContext &ctx)
{
    // With no progress in the context every call reports to one shared static CountingProgress, so
    // section code never tests for null.
    static CountingProgress unused;
    return ctx.progress ? *ctx.progress : unused;
}
} // namespace

QString CheckSystem(const InventoryContext &ctx)
{
    InventoryProgress &bar = progressOf(ctx);
    QString report;
    CheckGraphicsAdapters(ctx, report);
    bar.yield();
    CheckSoundAdapters(ctx, report);
    bar.yield();
    CheckProcessor(ctx, report);
    bar.setCaption(QStringLiteral("check: processor ..."));
    bar.add(5);
    CheckLibraries(ctx, report);
    bar.setCaption(QStringLiteral("check: libraries ..."));
    bar.add(5);
    report += kCrLf;
    bar.setCaption(QStringLiteral("check: drives ..."));
    CheckDrives(ctx, report);
    bar.yield();
    CheckAutostart(ctx, report);
    // A /proc that cannot be listed ends the report here, without the install-log section.
    if (!CheckProcesses(ctx, report))
        return report;
    bar.add(5);
    CheckInstallLog(ctx, report);
    return report;
}

void CheckGraphicsAdapters(const InventoryContext &ctx, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    const std::optional<QList<DisplayAdapter>> adapters = readDisplayAdapters(ctx.root);
    // Without the display driver framework the section is a single error line.
    if (!adapters) {
        // Assigning, not appending, makes this the report's first text; other sections must run
        // after this function.
        report = QStringLiteral("- Fehler beim Einlesen der Anzeigentreiber!") + kCrLf;
        return;
    }
    bar.setValue(5);
    bar.setCaption(QStringLiteral("check: grafic adapter ..."));
    report = QStringLiteral("Grafikkarte:") + kCrLf;
    for (const DisplayAdapter &a : *adapters) {
        // The line gets no ending of its own: the error text or the line break just below ends it.
        report += QStringLiteral("- %1 - %2 - %3 - Monitor:%4").arg(a.description, a.card, a.slot, a.monitors.join(u','));
        // A card whose driver cannot be named gets the error text on its own line's end, as
        // a device that could not be opened does.
        if (a.driver.isEmpty()) {
            report += QStringLiteral("- Fehler beim Einlesen der Anzeigentreiber!") + kCrLf;
            continue;
        }
        report += kCrLf;
        report += QStringLiteral("- Bezeichnung: ") + a.description + kCrLf;
        report += QStringLiteral(" + - Treiber:  ") + a.driver + kCrLf;
        // The driver name serves as the module name, so a driver without its own version shows the
        // kernel release.
        const QString version = moduleVersion(ctx.root, a.driver);
        report += QStringLiteral("   - Version:  ") + (version.isEmpty() ? kNoInformation : version) + kCrLf;
    }
    report += kCrLf;
    bar.setValue(10);
}

void CheckSoundAdapters(const InventoryContext &ctx, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    const std::optional<QList<SoundCard>> cards = readSoundCards(ctx.root);
    if (!cards) {
        report += QStringLiteral("- Fehler beim Einlesen des Soundkarten-Treibers!") + kCrLf;
        return;
    }
    bar.setCaption(QStringLiteral("check: sound adapter ..."));
    report += QStringLiteral("Soundkarte:") + kCrLf;
    // The ALSA version is one value for the whole system, so every card shows the same one.
    QString version = alsaVersion(ctx.root);
    if (version.isEmpty())
        version = kNoInformation;
    for (const SoundCard &c : *cards) {
        report += QStringLiteral("- Bezeichnung: ") + c.name + kCrLf;
        report += QStringLiteral(" + - Treiber:  ") + c.driver + kCrLf;
        report += QStringLiteral("   - Version:  ") + version + kCrLf;
    }
    report += kCrLf;
    bar.setValue(15);
}

void CheckProcessor(const InventoryContext &ctx, QString &report)
{
    const CpuInfo cpu = readCpuInfo(ctx.root).value_or(CpuInfo{});
    // The identifier in the form the system report has always shown: architecture, family,
    // model and stepping, as far as the processor lists them.
    QString identifier = QSysInfo::currentCpuArchitecture();
    // Family, model and stepping are added only when cpuinfo lists a family, giving for example
    // x86_64 Family 6 Model 158 Stepping 10; otherwise the architecture stands alone.
    if (!cpu.family.isEmpty())
        identifier += QStringLiteral(" Family %1 Model %2 Stepping %3").arg(cpu.family, cpu.model, cpu.stepping);
    report += QStringLiteral("Prozessor:") + kCrLf + QStringLiteral("- ") + identifier + kCrLf;
    report += QStringLiteral(" + - ") + cpu.vendor + kCrLf;
    // A count of 0 or 1 omits the multiplier; six processors print 6 x before the model name.
    report += cpu.count > 1 ? QStringLiteral("   - %1 x ").arg(cpu.count) : QStringLiteral("   - ");
    report += cpu.modelName.isEmpty() ? QStringLiteral("Prozessor konnte nicht ausgelesen werden!") : cpu.modelName;
    report += kCrLf + kCrLf;
}

void CheckLibraries(const InventoryContext &, QString &report)
{
    // The libraries the program's pictures and speech run on take the place of the graphics
    // runtime's version.
    constexpr int jpegVersion = LIBJPEG_TURBO_VERSION_NUMBER;
    report += QStringLiteral("Bibliotheken:") + kCrLf;
    report += QStringLiteral("- Qt ") + QString::fromLatin1(qVersion()) + kCrLf;
    // The number packs the parts in thousands: 2001005 / 1000000 is 2, 2001005 / 1000 % 1000 is 1
    // and 2001005 % 1000 is 5, giving 2.1.5.
    report += QStringLiteral("- libjpeg-turbo %1.%2.%3").arg(jpegVersion / 1000000).arg(jpegVersion / 1000 % 1000).arg(jpegVersion % 1000) + kCrLf;
#ifdef J9_HAVE_ESPEAK
    if (const char *espeak = espeak_Info(nullptr))
        report += QStringLiteral("- espeak-ng ") + QString::fromUtf8(espeak) + kCrLf;
#endif
}

QString FormatByteCount(uint64_t bytes, const QLocale &locale)
{
    // Digits are grouped by the locale with no unit conversion, so 1234567 prints as 1.234.567 in
    // a German locale.
    return locale.toString(qulonglong(bytes));
}

namespace {
QString driveTypeText(int type)
{
    static const char *const texts[] = {"(Unbekannt)", "(Wechseldatenträger)", "(Lokaler Datenträger)",
                                        "(Netzwerklaufwerk)", "(CD-ROM-Laufwerk)", "(Virtuelles Laufwerk)"};
    // The index matches driveType's codes; a value outside 0 to 5 shows as unknown.
    return QString::fromUtf8(texts[type >= 0 && type <= 5 ? type : 0]);
}

void AppendDriveDetails(const InventoryContext &ctx, const MountEntry &m, QString &report)
{
    const QString indent = QStringLiteral("     ");
    const std::optional<DriveSpace> space = driveSpace(ctx.root, m.mountPoint);
    // A mount point statvfs cannot query gets one not-ready line instead of the three detail
    // lines.
    if (!space) {
        report += indent + QStringLiteral("Laufwerk ") + m.mountPoint + QStringLiteral(" nicht bereit!") + kCrLf;
        return;
    }
    const QLocale locale;
    report += indent + QStringLiteral("Dateisystem: ") + m.fsType + kCrLf;
    report += indent + QStringLiteral("Speicherkapazität: ") + FormatByteCount(space->totalBytes, locale) + QStringLiteral(" bytes") + kCrLf;
    report += indent + QStringLiteral("Freier Speicher: ") + FormatByteCount(space->freeBytes, locale) + QStringLiteral(" bytes") + kCrLf;
}
} // namespace

void CheckDrives(const InventoryContext &ctx, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    report += QStringLiteral("Laufwerke:") + kCrLf;
    // Only mounts that isDriveMount accepts are listed, in mounts-file order, each adding 2 to the
    // progress.
    for (const MountEntry &m : readMounts(ctx.root)) {
        if (!isDriveMount(m))
            continue;
        report += QStringLiteral("- ") + m.mountPoint + u' ' + driveTypeText(driveType(ctx.root, m)) + kCrLf;
        AppendDriveDetails(ctx, m, report);
        bar.add(2);
    }
    report += kCrLf;
}

void CheckAutostart(const InventoryContext &ctx, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    // The user's own entries first; a system entry of the same name is replaced by the
    // user's, as the desktop does it.
    QStringList seen;
    bool headed = false;
    // The heading is written before the first folder that exists, and not at all when none does.
    auto list = [&](const QString &folder) {
        const std::optional<QList<AutostartItem>> items = readAutostartFolder(ctx.root.path(folder + QStringLiteral("/autostart")));
        if (!items)
            return;
        if (!headed) {
            bar.setCaption(QStringLiteral("check: autostart ..."));
            report += QStringLiteral("Autostart:") + kCrLf;
            headed = true;
        }
        for (const AutostartItem &item : *items) {
            // A name already printed, from the user's folder or an earlier system folder, is
            // skipped, so the first folder in the list wins.
            if (seen.contains(item.name))
                continue;
            seen << item.name;
            report += QStringLiteral("- ") + item.name + QStringLiteral(" : ") + item.exec + kCrLf;
        }
    };
    list(ctx.root.configHome);
    // Progress moves 5 after the user's folder and 5 after all system folders, whether or not
    // anything was found.
    bar.add(5);
    for (const QString &dir : ctx.root.configDirs)
        list(dir);
    bar.add(5);
}

QString ShownProcessName(const QString &name)
{
    QString n = name.trimmed();
    // After the leading bracket goes, the name is cut at the first blank or .exe ending found at
    // length 2 or more: Web Content gives Web, setup.exe /s gives setup.exe.
    if (n.startsWith(u'['))
        n.remove(0, 1);
    for (int len = 2; len <= n.size(); ++len) {
        const QStringView head = QStringView(n).left(len);
        if (head.endsWith(u' ') || head.endsWith(QStringLiteral(".exe")) || head.endsWith(QStringLiteral(".EXE")))
            return head.trimmed().toString();
    }
    return n.trimmed();
}

bool CheckProcesses(const InventoryContext &ctx, QString &report)
{
    const std::optional<QStringList> names = readProcessNames(ctx.root);
    // false tells CheckSystem to stop; no heading is written then.
    if (!names)
        return false;
    progressOf(ctx).setCaption(QStringLiteral("check: processes ..."));
    report += kCrLf + QStringLiteral("Prozesse:") + kCrLf;
    for (const QString &name : *names)
        report += QStringLiteral("- ") + ShownProcessName(name) + kCrLf;
    return true;
}

std::optional<QString> InstallLogPath(const QString &line)
{
    static const QStringList prefixes{QStringLiteral("File Overwrite:"), QStringLiteral("File Copy:"),
                                      QStringLiteral("Self-Register:"), QStringLiteral("Could not Self-Register:")};
    for (const QString &prefix : prefixes) {
        if (!line.startsWith(prefix))
            continue;
        // The prefix and the blank after it; a bar, after a blank, starts the log's remarks.
        QString path = line.mid(prefix.size() + 1);
        const int bar = InStrWord(path, QStringLiteral("|"));
        if (bar - 2 > 0)
            path = path.left(bar - 2);
        return path;
    }
    return std::nullopt;
}

QString GetFileVersionText(const QString &path)
{
    static const QRegularExpression soVersion(QStringLiteral("\\.so\\.(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = soVersion.match(QFileInfo(path).fileName());
    if (!m.hasMatch() || !QFileInfo::exists(path))
        return kNoInformation;
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << QString::number(m.captured(i).toUInt());
    return parts.join(u'.');
}

namespace {
void CheckInstalledFiles(const InventoryContext &ctx, const QStringList &lines, int total, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    const int last = std::min<int>(int(lines.size()) - 1, kMaxLogLine);
    for (int i = 0; i <= last; ++i) {
        if (const std::optional<QString> path = InstallLogPath(lines[i])) {
            const QString state = FileExists(*path) ? QStringLiteral("OK") : QStringLiteral("Fehlt !");
            const QString version = GetFileVersionText(*path);
            if (version != kNoInformation)
                report += QStringLiteral("- %1 (Version: %2 ) %3").arg(*path, version, state) + kCrLf;
            else
                report += QStringLiteral("- %1 %2").arg(*path, state) + kCrLf;
        }
        // Progress moves only while it stays below the maximum, so the bar reaches its end only
        // through the setValue below.
        if (bar.value() + 1 < bar.maximum()) {
            bar.add(1);
            bar.yield();
        }
    }
    bar.setCaption(QStringLiteral("program is loading ..."));
    bar.setValue(total);
}
} // namespace

void CheckInstallLog(const InventoryContext &ctx, QString &report)
{
    InventoryProgress &bar = progressOf(ctx);
    report += kCrLf;
    const QString logPath = ctx.appPath + QStringLiteral("/Install.log");
    // A missing and an unreadable log both take the missing-log branch, which fills the bar to its
    // default maximum.
    const std::optional<QByteArray> text = FileExists(logPath) ? readSmallFile(logPath) : std::nullopt;
    if (!text) {
        report += QStringLiteral("Install-Log fehlt !") + kCrLf;
        bar.setValue(InventoryProgress::kDefaultMaximum);
        return;
    }
    bar.yield();
    report += QStringLiteral("Treiber etc.:") + kCrLf;
    bar.setCaption(QStringLiteral("check: system files! please wait ..."));
    // Lines end with CR LF; a log written with bare LF is one single line.
    const QStringList lines = QString::fromUtf8(*text).split(kCrLf);
    // The maximum becomes the current value plus one step per line after the first: from 40 with
    // 101 lines it is 140.
    const int total = bar.value() + int(lines.size()) - 1;
    bar.setMaximum(total);
    CheckInstalledFiles(ctx, lines, total, report);
}
