#include "common/Ini.h"

#include "common/IniFile.h"

QString ReadIni(const QString &file, const QString &section, const QString &key)
{
    // The status line is the user's: the settings file's reads and writes leave it alone.
    return IniFile::read(file, section, key);
}

int WriteIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return IniFile::write(file, section, key, sanitizeIniValue(value)) ? 1 : 0;
}

QString sanitizeIniValue(const QString &value)
{
    QString v = value;
    v.remove(u'\r').remove(u'\n');
    return v;
}
