/*
 * Builds the autostart command line and writes or removes it as the Run value through the registry
 * layer, logging any failure code with LogStatus. autostartProgram picks the executable the entry
 * points at, and SetAutostart maps the option box value to a write, a removal or nothing.
 */
#include "common/AutostartSetting.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Registry.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kProgramName = QStringLiteral("J9_Server");

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString runningProgramDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

QString autostartProgram(const QString &appPath, const QString &runningProgramDir)
{
    const QString inAppPath = appPath + u'/' + kProgramName;
    // With no running folder there is nothing else to try, so the program-folder path is returned
    // even when no executable is there. The same fallback applies when neither place holds one.
    if (isProgram(inAppPath) || runningProgramDir.isEmpty())
        return inAppPath;
    const QString besideRunning = runningProgramDir + u'/' + kProgramName;
    return isProgram(besideRunning) ? besideRunning : inAppPath;
}

QString autostartCommandLine(const QString &program)
{
    return u'"' + program + QStringLiteral("\" /autostarter");
}

bool SetAutostart(int chkStartValue)
{
    if (chkStartValue == 1) {
        const QString command = autostartCommandLine(autostartProgram(app().AppPath, runningProgramDir()));
        const int code = SetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, command);
        if (code == kRegSuccess)
            return true;
        LogStatus(Messages::text("AutostartNotWritten", "autostart entry could not be written (error %1)").arg(code));
        return false;
    }
    if (chkStartValue == 0) {
        // An entry that is already gone is what the user asked for.
        const int code = DeleteRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName);
        if (code == kRegSuccess || code == kRegNotFound)
            return true;
        LogStatus(Messages::text("AutostartNotRemoved", "autostart entry could not be removed (error %1)").arg(code));
        return false;
    }
    // Any other value, such as 2 for a greyed box, changes nothing and counts as success.
    return true;
}
