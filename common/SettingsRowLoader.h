#pragma once
// Loading one row of the settings schema: read the key, apply the empty rule, convert by the
// encoding, set the stored value (and its edited twin), then the control, but only where the
// control's value differs. A value that does not fit its stored width fails like an overflow:
// nothing changes.

#include "common/SettingsSchema.h"

#include <QString>

namespace SettingsRowLoader {

// The key's text as the file holds it (empty when missing); for a file that is kept as it is,
// as the values held in its place hold it.
QString read(const QString &section, const QString &key);

// Loads the row of that key with the generic rules. Returns the text read, before any
// default, so callers can tell an empty key.
QString load(const QString &section, const QString &key);
QString loadRow(const SettingsSchema::Row &row);

// The lenient number of a text in the stored width of a row; nullopt when it does not fit.
std::optional<int> fitWidth(const SettingsSchema::Row &row, long long v);

} // namespace SettingsRowLoader
