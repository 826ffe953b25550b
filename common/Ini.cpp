#include "common/Ini.h"

#include "common/AppState.h"
#include "common/IniFile.h"

QString ReadIni(const QString &file, const QString &section, const QString &key)
{
    const QString v = IniFile::read(file, section, key);
    app().lblmenue.setText(QStringLiteral("loadfrom inifile: ") + key);
    return v;
}

int WriteIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    const bool ok = IniFile::write(file, section, key, sanitizeIniValue(value));
    app().lblmenue.setText(QStringLiteral("write to inifile: ") + key);
    return ok ? 1 : 0;
}

QString sanitizeIniValue(const QString &value)
{
    QString v = value;
    v.remove(u'\r').remove(u'\n');
    return v;
}
