#include "common/SettingsRowWriter.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "common/SettingsCodec.h"
#include "common/SettingsRowLoader.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"

#include <utility>

using namespace SettingsSchema;

namespace SettingsRowWriter {

namespace {

struct OpenBatch {
    bool open = false;
    bool dirty = false;
    IniDocument doc;
};

OpenBatch &batch()
{
    static OpenBatch b;
    return b;
}

QString numberSource(const Row &row)
{
    OptionsModel &m = settings().model();
    switch (row.source) {
    case Source::EditTwin: return QString::number(row.edit(settings().mirror));
    case Source::LastTicked: return QString::number(m.c(row.control).lastTicked());
    case Source::LenientText: return QString::number(SettingsCodec::lenient(m.c(row.control).text()));
    case Source::Tick0: return m.c(row.control).isTicked(0) ? QStringLiteral("1") : QStringLiteral("0");
    case Source::Tick1: return m.c(row.control).isTicked(1) ? QStringLiteral("1") : QStringLiteral("0");
    case Source::Control: break;
    }
    return QString::number(row.stored(settings().mirror));
}

} // namespace

bool keepsStoredChoice(const Row &row)
{
    // Only a choice the file holds is kept: a first run without one still writes "nothing
    // chosen" (-1).
    return row.encoding == Encoding::Index && row.source == Source::Control && row.stored
        && settings().model().c(row.control).listIndex() < 0
        && !SettingsRowLoader::read(row.section, row.key).trimmed().isEmpty();
}

QString valueText(const Row &row)
{
    OptionsModel &m = settings().model();
    if (keepsStoredChoice(row))
        return QString::number(row.stored(settings().mirror));
    if (row.source != Source::Control)
        return numberSource(row);
    if (row.hashed)
        return PasswordHash::storedValue(row.storedText(settings().mirror), m.c(row.control).text());
    switch (row.encoding) {
    case Encoding::Check: return QString::number(m.c(row.control).intValue());
    case Encoding::Pair:
        return m.at(row.control, 0).intValue() == 1 ? QStringLiteral("0") : QStringLiteral("1");
    case Encoding::Index: return QString::number(m.c(row.control).listIndex());
    case Encoding::Slider: return SettingsCodec::decimalText(m.c(row.control).value());
    case Encoding::Number: return QString::number(row.stored(settings().mirror));
    case Encoding::Typed: return m.c(row.control).text();
    case Encoding::Colour: return QString::number(m.c(row.control).fillColor());
    case Encoding::LineBreaks: return SettingsCodec::encodeLineBreaks(m.c(row.control).text());
    }
    return {};
}

void write(const Row &row, const QString &value) { writeKey(row.section, row.key, value); }

void writeKey(const QString &section, const QString &key, const QString &value)
{
    if (!batch().open) {
        WriteIni(app().IniFile, section, key, value);
        return;
    }
    // CR and LF removed as WriteIni does, so a typed line break can never start a new key.
    batch().doc.setValue(section, key, sanitizeIniValue(value));
    batch().dirty = true;
}

Batch::Batch()
{
    batch().open = true;
    batch().dirty = false;
    batch().doc = IniFile::load(app().IniFile);
}

Batch::~Batch() { commit(); }

IniDocument Batch::takeDocument()
{
    batch().open = false;
    batch().dirty = false;
    return std::exchange(batch().doc, IniDocument());
}

bool Batch::commit()
{
    if (!batch().open)
        return true;
    batch().open = false;
    if (!batch().dirty)
        return true;
    batch().dirty = false;
    if (IniFile::save(app().IniFile, batch().doc))
        return true;
    // An unreadable file was reported when it was read; saving is simply off for this run.
    if (IniFile::isRefused(app().IniFile))
        return false;
    // The save's own status line says so (and a box when messages are on); the driver's status
    // label keeps the server's state.
    LogEvent(Messages::text("SettingsNotWritten", "settings file could not be written: %1").arg(app().IniFile));
    return false;
}

} // namespace SettingsRowWriter
