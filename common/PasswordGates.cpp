#include "common/PasswordGates.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/PasswordHash.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"

namespace PasswordGates {

bool decide(int passSwitch, const QString &stored, const std::optional<QString> &typed)
{
    if (passSwitch != 1)
        return true;
    // The stored value may be a salted hash or, from older settings files, the plain text.
    return typed.has_value() && PasswordHash::verify(stored, *typed);
}

bool pass(Gate gate)
{
    const SettingsMirror &m = settings().mirror;
    const bool restore = gate == Gate::Restore;
    const int passSwitch = restore ? m.MaxPass : m.OptionPass;
    if (passSwitch != 1)
        return true;
    const auto &ask = settings().hooks.askPassword;
    if (!ask) {
        LogStatus(restore ? Messages::text("RestoreGateUnasked", "The window is protected by a password, and no password window is available: it stays in the tray.")
                          : Messages::text("OptionsGateUnasked", "The options are protected by a password, and no password window is available: they stay closed."));
        return false;
    }
    const QString stored = restore ? m.MaxPassword : m.OptionPassword;
    // A refusal shows in the status line until the right password comes; then the line shows
    // again what it showed before the gate.
    const QString statusBefore = app().lblmenue.text();
    std::optional<QString> accepted;
    const auto accepts = [&](const QString &typed) {
        if (decide(passSwitch, stored, typed)) {
            accepted = typed;
            if (app().lblmenue.text() == refusedText())
                app().lblmenue.setText(statusBefore);
            return true;
        }
        app().lblmenue.setText(refusedText());
        return false;
    };
    const std::optional<QString> answer = ask(accepts);
    if (!answer)
        return false;
    // A window that answers without offering the text first is held to the same decision.
    return accepted == answer || accepts(*answer);
}

QString refusedText()
{
    const QString text = settings().texts.text(QStringLiteral("Program"), QStringLiteral("PasswordRefused"));
    return text.isEmpty() ? QStringLiteral("Wrong password, please try again.") : text;
}

} // namespace PasswordGates

bool CheckRestorePassword() { return PasswordGates::pass(PasswordGates::Gate::Restore); }

bool CheckOptionsPassword() { return PasswordGates::pass(PasswordGates::Gate::Options); }
