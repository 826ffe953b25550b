// The settings file before it is read: leftovers of a cut-off save, a file that cannot or must
// not be read, a file others may read. A file that is not read is kept exactly as it is for the
// whole run (no save, no knob and no wizard writes to it) and the program runs on its defaults;
// the user is told once, in the chosen language, and can move the file away.

#include "common/Settings.h"

#include "common/AppState.h"
#include "common/AtomicWrite.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/SettingsSchema.h"
#include "common/SettingsStore.h"

#include <utility>

namespace {

// A file that names none of the sections the program reads is something else (another
// program's file, a picture, noise), not settings with a few keys missing. A blank file holds
// nothing that could be lost and counts as empty settings.
bool holdsSettings(const IniDocument &doc)
{
    if (doc.isBlank())
        return true;
    QStringList known = SettingsSchema::sectionOrder();
    known << QStringLiteral("wizard") << QStringLiteral("Services");
    for (const QString &section : doc.sections()) {
        if (known.contains(section, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The check runs before the language is loaded, so its lines wait for the report after the
// load and come out in the chosen language.
struct Note {
    const char *key;
    const char *english;
    QString value;
};
QList<Note> &notes()
{
    static QList<Note> pending;
    return pending;
}

void restrictToOwner(const QString &path)
{
    // The file holds passwords: one made by hand, or copied in, may be readable by others.
    switch (IniFile::restrictToOwner(path)) {
    case IniFile::Restrict::AlreadyStrict:
    case IniFile::Restrict::LeftReadOnly: break;
    case IniFile::Restrict::Tightened:
        notes().append({"SettingsRestricted",
                        "The settings file was readable by others; it is now readable by its owner only.", {}});
        break;
    case IniFile::Restrict::Failed:
        notes().append({"SettingsNotRestricted",
                        "The settings file is readable by others and could not be restricted: %1", path});
        break;
    }
}

void logNotes()
{
    for (const Note &n : std::exchange(notes(), {})) {
        const QString text = Messages::text(n.key, n.english);
        LogStatus(n.value.isNull() ? text : text.arg(n.value));
    }
}

} // namespace

namespace SettingsLoad {

void checkSettingsFile()
{
    const QString path = app().IniFile;
    // A save cut off by a crash or a kill leaves its temporary file beside the settings; the
    // settings themselves are whole (the save replaces them in one step only when complete).
    if (!app().flags.MainActivated) {
        for (const QString &name : AtomicWrite::removeLeftovers(path))
            notes().append({"SettingsLeftoverRemoved", "Removed the leftover of an interrupted settings save: %1", name});
    }
    if (IniFile::state(path) != IniFile::FileState::Readable)
        return;
    if (!holdsSettings(IniFile::load(path))) {
        IniFile::keepAsItIs(path, QStringLiteral("it holds no settings"));
        return;
    }
    restrictToOwner(path);
}

void reportKeptFile()
{
    logNotes();
    const QString path = app().IniFile;
    const std::optional<IniFile::Failure> failure = IniFile::takeUnreportedFailure(path);
    if (!failure)
        return;
    switch (failure->reason) {
    case IniFile::Refusal::Unreadable:
        LogStatus(Messages::text("SettingsUnreadable", "The settings file could not be read (%1): it is kept as it is, "
                                                       "and no setting is saved until the program is started again. %2")
                      .arg(Messages::reason(failure->why), path));
        break;
    case IniFile::Refusal::TooLarge:
        LogStatus(Messages::textIn("Program", "SettingsTooLarge",
                                   "The settings file is larger than 1 MB and was not read. It is kept as it is and "
                                   "nothing is saved to it; the program runs on its default settings. Move the file "
                                   "away to keep new settings:")
                  + u' ' + path);
        break;
    case IniFile::Refusal::NotWanted:
        LogStatus(Messages::textIn("Program", "SettingsNotSettings",
                                   "The settings file could not be read as settings. It is kept as it is and nothing "
                                   "is saved to it; the program runs on its default settings. Move the file away to "
                                   "keep new settings:")
                  + u' ' + path);
        break;
    }
}

} // namespace SettingsLoad
