/*
 * Keeps registry values in an INI store file. Each root and key becomes a section "HKLM\key" or
 * "HKCU\key", each value name becomes a key, and each value becomes a tagged string. GetRegValue,
 * SetRegValue and DeleteRegValue all pass checkArguments first. They then send the Run value to
 * the AutostartEntry, let the installer's Language fall back to the install-language file when the
 * store lacks it, and otherwise go through IniFile. The paths and the autostart entry are
 * process-wide state in one static Paths, set through the Registry setters.
 */
#include "common/Registry.h"

#include "common/AppState.h"
#include "common/AutostartEntry.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

// In the store a value is "sz:" and the text in quotes (so that the INI engine's trimming
// leaves edge blanks alone, with "\", CR and LF escaped), "dword:" and a number, or any other
// prefix for kinds we do not read.
const QString kSzPrefix = QStringLiteral("sz:");
const QString kDwordPrefix = QStringLiteral("dword:");

// Empty strings mean the defaults in storeFile and installLanguageFile; autostart is not owned
// here.
struct Paths {
    QString storeFile;
    QString installLanguageFile;
    AutostartEntry *autostart = nullptr;
};

Paths &paths()
{
    static Paths p;
    return p;
}

// Example: the text a\b followed by a line feed becomes sz:"a\\b\n", with the backslash doubled,
// the line feed written as \n, and the whole wrapped in quotes.
QString encodeText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return kSzPrefix + u'"' + out + u'"';
}

QString decodeText(const QString &stored)
{
    // Skips "sz:" and the opening quote and drops the closing one; isTextKind must hold first, so
    // there are always both quotes to remove.
    const QString body = stored.mid(kSzPrefix.size() + 1).chopped(1);  // inside the quotes
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body.at(i) != u'\\' || i + 1 == body.size()) {
            out += body.at(i);
            continue;
        }
        const QChar next = body.at(++i);
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

bool isTextKind(const QString &stored)
{
    // The length test rejects sz:" alone, where the opening quote would also have to be the
    // closing one.
    return stored.startsWith(kSzPrefix + u'"') && stored.endsWith(u'"') && stored.size() > kSzPrefix.size() + 1;
}

std::optional<QString> sectionFor(quint32 root, const QString &key)
{
    // A ']' or a line break in the key would end or split the section header, so such keys get no
    // section.
    if (key.contains(u']') || key.contains(u'\n') || key.contains(u'\r'))
        return std::nullopt;
    if (root == HKEY_LOCAL_MACHINE)
        return QStringLiteral("HKLM\\") + key;
    if (root == HKEY_CURRENT_USER)
        return QStringLiteral("HKCU\\") + key;
    return std::nullopt;
}

// The INI engine cannot hold these as key names; the values we use never look like this.
bool isStorableName(const QString &name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && t == name && !name.contains(u'=') && !name.contains(u'\n') && !name.contains(u'\r')
        && !name.startsWith(u';') && !name.startsWith(u'[');
}

int checkArguments(quint32 root, const QString &key, const QString &name)
{
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER)
        return kRegInvalidHandle;
    // The root is checked first, so a bad root gives kRegInvalidHandle even when the key or name
    // is also bad.
    return sectionFor(root, key) && isStorableName(name) ? kRegSuccess : kRegInvalidParameter;
}

bool isAutostartValue(quint32 root, const QString &key, const QString &name)
{
    return root == HKEY_LOCAL_MACHINE && key.compare(kRunKey, Qt::CaseInsensitive) == 0
        && name.compare(kAutostartValueName, Qt::CaseInsensitive) == 0;
}

bool isInstallerLanguage(quint32 root, const QString &key, const QString &name)
{
    return root == HKEY_LOCAL_MACHINE && key.compare(kInstallerKey, Qt::CaseInsensitive) == 0
        && name.compare(kInstallerLanguageName, Qt::CaseInsensitive) == 0;
}

std::optional<QString> storedValue(const QString &section, const QString &name)
{
    return IniFile::load(Registry::storeFile()).value(section, name);
}

std::optional<QString> installerLanguage()
{
    QFile f(Registry::installLanguageFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(f.readLine()).trimmed();
}

// Imitates the registry's buffer: the text, a NUL, then a blank; callers cut it with CutAtNul.
QString asRegistryText(const QString &text) { return text + QChar(0) + u' '; }

int readAutostart(QVariant &value)
{
    AutostartEntry *entry = paths().autostart;
    if (!entry)
        return kRegNotFound;
    QString commandLine;
    const int code = entry->read(&commandLine);
    if (code == kRegSuccess)
        value = asRegistryText(commandLine);
    return code;
}

int writeStored(const QString &section, const QString &name, const QString &stored)
{
    const QString file = Registry::storeFile();
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        return kRegAccessDenied;
    // The folder is limited to its owner before the store is written.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return IniFile::write(file, section, name, stored) ? kRegSuccess : kRegAccessDenied;
}

} // namespace

int GetRegValue(quint32 root, const QString &key, const QString &name, QVariant &value)
{
    if (const int bad = checkArguments(root, key, name))
        return bad;
    if (isAutostartValue(root, key, name))
        return readAutostart(value);
    // checkArguments has already required a section for this root and key, so the optional holds
    // one.
    const std::optional<QString> stored = storedValue(*sectionFor(root, key), name);
    // The install-language file is read only when the store has no value; a stored Language wins.
    if (!stored && isInstallerLanguage(root, key, name)) {
        const std::optional<QString> chosen = installerLanguage();
        if (chosen)
            value = asRegistryText(*chosen);
        return chosen ? kRegSuccess : kRegNotFound;
    }
    if (!stored)
        return kRegNotFound;
    // An unknown prefix, or a dword that does not parse, leaves value as it was and still reports
    // success.
    if (isTextKind(*stored)) {
        value = asRegistryText(decodeText(*stored));
    } else if (stored->startsWith(kDwordPrefix)) {
        bool ok = false;
        const int number = stored->mid(kDwordPrefix.size()).toInt(&ok);
        if (ok)
            value = number;
    }
    return kRegSuccess;
}

int SetRegValue(quint32 root, const QString &key, const QString &name, const QVariant &value)
{
    if (const int bad = checkArguments(root, key, name))
        return bad;
    QString stored;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        // Example: 7 is stored as dword:7.
        stored = kDwordPrefix + QString::number(value.toInt());
        break;
    case QMetaType::QString:
        stored = encodeText(value.toString());
        break;
    default:
        return kRegSuccess;  // other kinds are not written
    }
    // This check runs after the kind switch, so a value of another kind returns success before
    // reaching it; only an int or short for the Run value is refused.
    if (isAutostartValue(root, key, name)) {
        if (value.typeId() != QMetaType::QString)
            return kRegInvalidParameter;
        return paths().autostart ? paths().autostart->write(value.toString()) : kRegNotSupported;
    }
    // The INI engine reads back at most 254 characters; refuse what would not come back whole.
    if (stored.size() > IniDocument::kMaxValueChars)
        return kRegInvalidParameter;
    return writeStored(*sectionFor(root, key), name, stored);
}

int DeleteRegValue(quint32 root, const QString &key, const QString &name)
{
    if (const int bad = checkArguments(root, key, name))
        return bad;
    if (isAutostartValue(root, key, name))
        return paths().autostart ? paths().autostart->remove() : kRegNotFound;
    const QString section = *sectionFor(root, key);
    // A missing value is reported as not found before the file is touched.
    if (!storedValue(section, name))
        return kRegNotFound;
    return IniFile::removeKey(Registry::storeFile(), section, name) ? kRegSuccess : kRegAccessDenied;
}

QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    // Example: "abc", NUL, blank gives "abc".
    return nul < 0 ? text : text.left(nul);
}

namespace Registry {

void setStoreFile(const QString &path) { paths().storeFile = path; }

QString storeFile()
{
    if (!paths().storeFile.isEmpty())
        return paths().storeFile;
    // The default lies in the user's generic configuration folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/J9_Server/registry.ini");
}

void setInstallLanguageFile(const QString &path) { paths().installLanguageFile = path; }

QString installLanguageFile()
{
    if (!paths().installLanguageFile.isEmpty())
        return paths().installLanguageFile;
    return app().AppPath + QStringLiteral("/install-language");
}

void setAutostartEntry(AutostartEntry *entry) { paths().autostart = entry; }

} // namespace Registry
