#pragma once
// What a save writes for one row of the settings schema: the control's or the edited twin's
// value in the row's encoding.

#include "common/SettingsSchema.h"

#include <QString>

namespace SettingsRowWriter {

QString valueText(const SettingsSchema::Row &row);
// Writes the row's value text to Webcam.ini.
void write(const SettingsSchema::Row &row, const QString &value);

} // namespace SettingsRowWriter
