#pragma once
// The format of Webcam.ini in one table: every key of the settings blocks with its section,
// the control that edits it, its encoding, its stored value and edited twin, and what an empty
// value means on loading. The rows stand in the order a complete save writes them, so the
// saver walks the table; the loader and the change check look rows up by section and key.

#include "common/SettingsMirror.h"

#include <QString>
#include <QVector>
#include <optional>

namespace SettingsSchema {

enum class Block { Server, Camera, Scripts, Overlay };

enum class Encoding {
    Check,       // a check box's value, "1" or "0"
    Pair,        // "0" when the first of two option buttons is chosen, else "1"
    Index,       // a list's ListIndex
    Slider,      // a slider's value as a decimal number
    Number,      // a stored whole number
    Typed,       // a box's text as typed
    Colour,      // a swatch's fill colour 0x00BBGGRR, read strictly
    LineBreaks,  // a multi-line text with every line break as "vbcrlf"
};

// Where a save takes the value from, when it is not the control's plain property.
enum class Source {
    Control,
    EditTwin,     // the edited twin in the stored values
    Tick0,        // "1" when entry 0 of the check list is ticked
    Tick1,        // the same for entry 1
    LastTicked,   // the highest ticked entry of the check list, 0 when none
    LenientText,  // the lenient number of the box's text, in decimal
};

enum class Width { W16, W32, Text };

using IntRef = int &(*)(SettingsMirror &);
using TextRef = QString &(*)(SettingsMirror &);

struct Row {
    Block block = Block::Server;
    QString section;
    QString key;
    Encoding encoding = Encoding::Typed;
    QString control;          // the control, or the option-button array of a pair
    Source source = Source::Control;
    Width width = Width::W16;
    IntRef stored = nullptr;
    TextRef storedText = nullptr;
    IntRef edit = nullptr;    // the edited twin, set with the stored value on loading
    QString emptyDefault;     // used when the key reads empty; null means keep
    // The control whose range a loaded number must lie in: sliders have their own; a twin
    // names the slider that edits it. Empty: the number has no range of its own.
    QString rangeControl;
    // A number outside that range loads this value instead of the nearer bound (a port of 0
    // or 70000 is no nearer to 1 or 65535 than to the usual port).
    std::optional<int> outsideValue;
    bool secret = false;      // a password: never shown or logged
    // A gate password: only ever compared with what is typed, so the file holds its salted
    // hash (see PasswordHash::storedValue). The passwords sent to peers stay as they are.
    bool hashed = false;
};

// Every row, in the order of a complete save. [OV] is written between "Fast" and "Overlay"
// from the effect tables and has no rows here.
const QVector<Row> &rows();
// The row of a key; nullptr when there is none.
const Row *find(const QString &section, const QString &key);

// The sections of a complete save, in order.
QStringList sectionOrder();

} // namespace SettingsSchema
