#pragma once
// What a save writes for one row of the settings schema: the control's or the edited twin's
// value in the row's encoding; for a gate password, its hash.

#include "common/IniDocument.h"
#include "common/SettingsSchema.h"

#include <QString>

namespace SettingsRowWriter {

QString valueText(const SettingsSchema::Row &row);
// A list that shows no entry (no speech voices on this computer, say) cannot show the choice
// the settings file holds: that choice is kept as stored, and the list counts as unchanged.
bool keepsStoredChoice(const SettingsSchema::Row &row);
// Writes the row's value text to Webcam.ini.
void write(const SettingsSchema::Row &row, const QString &value);
void writeKey(const QString &section, const QString &key, const QString &value);

// While a batch is open the writes collect in memory, each with its status-line trace, and
// the file is replaced once at the end: a save is written whole or not at all, and it does
// not rewrite the file a hundred times.
class Batch {
public:
    Batch();
    ~Batch();
    bool commit();
    // Ends the batch without writing: the document the file would have become.
    IniDocument takeDocument();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
};

} // namespace SettingsRowWriter
