#pragma once
// Hover help: moving the pointer over an option control puts its help text (language file
// section "Help") into the status line, and the frames around the controls clear it. One table
// maps each control to its rule; one event filter on the options view applies it. Controls
// without an entry leave the status line as it is.

#include <QObject>
#include <QSizeF>
#include <QString>
#include <optional>

class QWidget;

namespace HoverHelp {

enum class Rule {
    Text,        // inside: its text; outside: cleared
    NoButton,    // the same, but only while no mouse button is held
    Press,       // its text on a button press, not on a plain move
    Clears,      // a frame: every move clears
    KeepOutside, // inside: its text; outside: unchanged
    SaveButton,  // inside: unchanged while the line shows "OK", else its text; outside: cleared
    CountText,   // inside: its text, a blank and the picture count; outside: cleared
    CornerRect,  // a frame that shows its text only over a rectangle at its top-left corner
};

struct Entry {
    Rule rule = Rule::Text;
    QString key;        // the key of section "Help"; empty for frames that clear
    QString sizeOf;     // CornerRect: the control whose size the rectangle has
};

// The rule of a control by its name ("getip2(1)", "font_effect(2)", "Label12"); nullopt when
// the control has no hover help.
std::optional<Entry> entryFor(const QString &controlName);

struct Pointer {
    double x = 0;
    double y = 0;
    bool buttonHeld = false;
    bool press = false;  // the event is a button press
};

// The new status text for a pointer event over a control of size `size` (for CornerRect the
// size of the rectangle); nullopt leaves the line unchanged. `text` is the control's help text,
// `status` the line's current text, `count` the picture count for CountText.
std::optional<QString> resolve(const Entry &entry, QSizeF size, const Pointer &p, const QString &text,
                               const QString &status, const QString &count);

// Installs the filter on every widget below root and gives each control its help text as a
// tooltip. Widgets made later are not covered.
void attach(QWidget *root);

} // namespace HoverHelp
