#include "startup/SystemInfo.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/Numbers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

QString ScreenLine(int widthPx, int heightPx)
{
    const bool fourByThree = double(heightPx) / 3.0 == double(widthPx) / 4.0;
    return QStringLiteral("Screen:\r\n- %1 x %2").arg(widthPx).arg(heightPx)
         + (fourByThree ? QStringLiteral(" (OK)") : QStringLiteral(" (Achtung, kein 4:3 Format!)"))
         + QStringLiteral("\r\n");
}

bool IsSmallFonts(SystemInfo &info, int dpiX)
{
    info.SmallFonts = dpiX == 96;
    return info.SmallFonts;
}

QString languageFileText(const QString &section, const QString &key)
{
    const AppState &a = app();
    const QString name = a.LanguageName.isEmpty() ? QStringLiteral("English") : a.LanguageName;
    return IniFile::read(a.AppPath + QStringLiteral("/Language/") + name + QStringLiteral("/language.ini"), section, key);
}

namespace {
void settleLanguageName()
{
    AppState &a = app();
    if (!FileExists(a.IniFile))
        return;
    const QString stored = ReadIni(a.IniFile, QStringLiteral("Options"), QStringLiteral("Language"));
    a.LanguageName = stored.isEmpty() ? QStringLiteral("English") : stored;
}

int screenDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? int(j9::roundToInt(screen->logicalDotsPerInchX())) : 0;
}

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}
} // namespace

bool PrepareSystemReport(SystemInfo &info, const SystemInfoHooks &hooks)
{
    if (!hooks.loadMain())
        return false;
    QCoreApplication::processEvents();
    settleLanguageName();
    const int dpi = hooks.logicalDpiX ? hooks.logicalDpiX() : screenDpiX();
    if (!IsSmallFonts(info, dpi)) {
        const QString text = hooks.languageText ? hooks.languageText(QStringLiteral("registration"), QStringLiteral("Fehler1"))
                                                : languageFileText(QStringLiteral("registration"), QStringLiteral("Fehler1"));
        app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Warning, QStringLiteral("Corvala J9"));
    }
    const QSize size = hooks.screenSizePx ? hooks.screenSizePx() : screenSize();
    info.ScreenLine = ScreenLine(qBound(-32768, size.width(), 32767), qBound(-32768, size.height(), 32767));
    return true;
}

void WriteSystemReport(SystemInfo &info) { info.ReportText.clear(); }
