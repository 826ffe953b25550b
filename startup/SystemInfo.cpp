/*
 * Builds the system report in two steps that share one SystemInfo. PrepareSystemReport runs first:
 * it loads the main window through its hook, settles the language name, warns when the screen is
 * not at 96 dots per inch and stores the screen line and the font flag. WriteSystemReport later
 * adds the operating system, folders, names, memory and capture drivers to those stored values and
 * the inventory text, composes the report and writes System.dat. CaptureDriverLines connects every
 * driver in turn to describe it.
 */
#include "startup/SystemInfo.h"

#include "capture/DriverControl.h"
#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/FileTests.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Numbers.h"
#include "platform/capture/CaptureControl.h"
#include "platform/inventory/SystemReport.h"
#include "platform/inventory/WindowsVersion.h"
#include "common/Messages.h"

#include <QCoreApplication>

QString ScreenLine(int widthPx, int heightPx)
{
    // Compares height/3 with width/4 as doubles: 1024 x 768 gives 256 on both sides and "(OK)",
    // while 1280 x 1024 gives 341.33 against 320 and the warning.
    const bool fourByThree = double(heightPx) / 3.0 == double(widthPx) / 4.0;
    return QStringLiteral("Screen:\r\n- %1 x %2").arg(widthPx).arg(heightPx)
         + (fourByThree ? QStringLiteral(" (OK)") : QStringLiteral(" (Achtung, kein 4:3 Format!)"))
         + QStringLiteral("\r\n");
}

bool IsSmallFonts(SystemInfo &info, int dpiX)
{
    // Only exactly 96 counts; 120 stores false, and PrepareSystemReport then shows its warning.
    info.SmallFonts = dpiX == 96;
    return info.SmallFonts;
}

QString languageFileText(const QString &section, const QString &key)
{
    const AppState &a = app();
    // An empty language name reads the English file, AppPath/Language/English/language.ini.
    const QString name = a.LanguageName.isEmpty() ? QStringLiteral("English") : a.LanguageName;
    return IniFile::read(a.AppPath + QStringLiteral("/Language/") + name + QStringLiteral("/language.ini"), section, key);
}

namespace {
void settleLanguageName()
{
    AppState &a = app();
    // Without a settings file the name is left untouched, not even defaulted to English.
    if (!FileExists(a.IniFile))
        return;
    const QString stored = ReadIni(a.IniFile, QStringLiteral("Options"), QStringLiteral("Language"));
    // Without a stored name the load has chosen one (the desktop's for a damaged file); English
    // only when it has not.
    if (!stored.isEmpty())
        a.LanguageName = stored;
    else if (a.LanguageName.isEmpty())
        a.LanguageName = QStringLiteral("English");
}
} // namespace

bool PrepareSystemReport(SystemInfo &info, const SystemInfoHooks &hooks)
{
    // A cancelled load returns at once, before any prompt, and leaves info unchanged.
    if (!hooks.loadMain())
        return false;
    // Handles the events queued by the main window's load before the settings file is read and the
    // warning box opens.
    QCoreApplication::processEvents();
    settleLanguageName();
    const ScreenFacts screen = hooks.screen ? hooks.screen() : primaryScreenFacts();
    if (!IsSmallFonts(info, desktopDpi(screen))) {
        const QString text = hooks.languageText ? hooks.languageText(QStringLiteral("registration"), QStringLiteral("Fehler1"))
                                                : languageFileText(QStringLiteral("registration"), QStringLiteral("Fehler1"));
        // The warning is modal, so the screen line is stored only after it is answered.
        app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Warning, QStringLiteral("Corvala J9"));
    }
    // The report counts the pixels the display has, not Qt's scaled ones.
    const QSize size = devicePixelSize(screen);
    // Both sides are clamped to the 16-bit range, so a width of 40000 is reported as 32767.
    info.ScreenLine = ScreenLine(qBound(-32768, size.width(), 32767), qBound(-32768, size.height(), 32767));
    return true;
}

namespace {
QString probeDriver(j9cap::CaptureControl &control, int index)
{
    const QString failed = QStringLiteral("Remarks: error open driver (capture error)");
    QCoreApplication::processEvents();
    // Switching the index connects that driver; pending events are handled before and after the
    // switch.
    const j9cap::CaptureResult r = control.setDriverIndex(index);
    QCoreApplication::processEvents();
    // An index the control refuses is an error of the selection itself and is described;
    // a driver that does not connect gets the short remark.
    if (!r.ok)
        return r.errorNumber == 380 ? failed + QStringLiteral("\r\n   - ") + r.errorText : failed;
    const j9cap::CaptureStatus status = control.status();
    QCoreApplication::processEvents();
    QString formatError;
    // A driver without a video format is named from a default header.
    const QString format = videoFormatNameOf(control.videoFormat().value_or(BitmapInfoHeader{}), &formatError);
    // A status that is not ok reports the size as 0 x 0.
    return QStringLiteral("%1 x %2, %3, Remarks: open driver success (capture success)")
        .arg(status.ok ? status.imageWidth : 0)
        .arg(status.ok ? status.imageHeight : 0)
        .arg(format);
}
} // namespace

QString CaptureDriverLines(j9cap::CaptureControl *control)
{
    // A null control is treated like one without drivers.
    const int count = control ? control->driverCount() : 0;
    if (count <= 0)
        return QStringLiteral("- Kein Kamera-Treiber gefunden!\r\n");
    QString lines;
    // Remembered because probing leaves the last driver connected; it is set back only when it was
    // a valid index and probing changed it.
    const int previous = control->driverIndex();
    for (int i = 0; i < count; ++i) {
        lines += QStringLiteral("- %1 (%2)\r\n").arg(control->driverName(i), control->driverVersion(i));
        const QString remark = probeDriver(*control, i);
        QCoreApplication::processEvents();
        // Each driver gives two lines, name with version and then its remark, so two drivers give
        // four lines.
        lines += QStringLiteral(" + - ") + remark + QStringLiteral("\r\n");
    }
    if (previous >= 0 && previous < count && control->driverIndex() != previous)
        control->setDriverIndex(previous);
    return lines;
}

void WriteSystemReport(SystemInfo &info)
{
    SystemReportInputs in;
    in.now = QDateTime::currentDateTime();
    in.locale = QLocale::system();
    in.osName = GetSystemVersionName(info.root);
    in.systemFolder = SysDir();
    in.computerName = ComputerName();
    in.userName = UserNameText();
    in.screenLine = info.ScreenLine;
    in.smallFonts = info.SmallFonts;
    in.captureDrivers = CaptureDriverLines(info.capture);
    in.memory = inventory::readMemory(info.root);
    in.inventory = info.SystemReport;
    info.ReportText = ComposeSystemReport(in);
    const QString path = app().AppPath + QStringLiteral("/System.dat");
    // A failed write only logs; ReportText keeps the composed report either way.
    if (!WriteSystemReportFile(path, info.ReportText))
        LogStatus(Messages::text("SystemDatNotWritten", "System.dat could not be written: %1").arg(path));
}
