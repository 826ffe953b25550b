#pragma once
// The two password gates: `CheckRestorePassword` before the main window comes back from the
// tray, `CheckOptionsPassword` before the option pages open. Each is a switch and a password
// in the stored settings ("maxpass"/"maxpassword", "optionpass"/"optionpassword"). The
// decision lives here alone; the password window only supplies the typed text, through
// SettingsHooks::askPassword. Callers hold UiBusy around a gate.

#include <QString>
#include <optional>

namespace PasswordGates {

enum class Gate { Restore, Options };

// Open when the switch is not 1; otherwise only when a password was typed and it matches the
// stored one exactly (case-sensitive, nothing trimmed; a stored hash is checked as a hash). No typed text (no window, or Cancel)
// keeps a gate that is switched on closed.
bool decide(int passSwitch, const QString &stored, const std::optional<QString> &typed);

// Asks for the password when the gate is on and decides. A refused password says so in the
// status line while the password window stays open for another try; Cancel closes the gate.
// Without a password window a gate that is on refuses, with one line in the event log that
// names the gate, never the password.
bool pass(Gate gate);

// What the status line and the password window say about a refused password, in the current
// language.
QString refusedText();

} // namespace PasswordGates

bool CheckRestorePassword();
bool CheckOptionsPassword();
