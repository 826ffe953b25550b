#pragma once
// The few registry values the program uses, kept the Linux way: plain values live in a small
// INI file of ours (readable by its owner only), the Run value "CV J9" is the desktop's
// autostart entry, and the installer's "Language" falls back to the file the install step
// writes. The routines give the registry's result codes and never raise or show anything.

#include <QString>
#include <QVariant>

class AutostartEntry;

constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

// The result codes the callers know from the registry.
constexpr int kRegSuccess = 0;
constexpr int kRegNotFound = 2;
constexpr int kRegAccessDenied = 5;
constexpr int kRegInvalidHandle = 6;
constexpr int kRegNotSupported = 50;
constexpr int kRegInvalidParameter = 87;

inline const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
inline const QString kAutostartValueName = QStringLiteral("CV J9");
inline const QString kInstallerKey = QStringLiteral("Software\\Corvala J9 Server");
inline const QString kInstallerLanguageName = QStringLiteral("Language");

// On success a text comes back as the stored text, a NUL and a blank, the way the registry's
// buffer held it: callers cut it with CutAtNul and trim it. A whole number comes back as int.
// A value of another kind leaves value as it was and gives 0.
int GetRegValue(quint32 root, const QString &key, const QString &name, QVariant &value);
// An int or short is written as a whole number, a text as text; any other kind writes nothing
// and gives 0. Texts are kept exactly, line breaks and edge blanks included.
int SetRegValue(quint32 root, const QString &key, const QString &name, const QVariant &value);
int DeleteRegValue(quint32 root, const QString &key, const QString &name);

// The text up to its first NUL; the whole text when it holds none.
QString CutAtNul(const QString &text);

namespace Registry {
// The store file; default $XDG_CONFIG_HOME/J9_Server/registry.ini. Empty goes back to the default.
void setStoreFile(const QString &path);
QString storeFile();
// The file with the language chosen at installation; default AppPath/install-language.
void setInstallLanguageFile(const QString &path);
QString installLanguageFile();
// The program installs the desktop's autostart entry here; not owned. Without one, the Run
// value reads as missing and cannot be written.
void setAutostartEntry(AutostartEntry *entry);
} // namespace Registry
