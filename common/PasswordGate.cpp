/*
 * Decides the gate passwords: allows opens any gate whose switch is not 1 and otherwise checks
 * through PasswordHash::verify, while check asks the installed prompt, keeps the answer in
 * LoginText and then decides; the two Check methods supply the stored switch and password.
 */
#include "common/PasswordGate.h"

#include "common/PasswordHash.h"
#include "common/SettingsStore.h"

bool PasswordGate::allows(int gateSwitch, const QString &stored, const QString &typed)
{
    if (gateSwitch != 1)
        return true;
    return PasswordHash::verify(stored, typed);
}

bool PasswordGate::check(int gateSwitch, const QString &stored)
{
    if (gateSwitch != 1)
        return true;
    if (!m_prompt)
        return false;
    hideTrayMenu();
    LoginText.clear();
    LoginText = m_prompt();
    return allows(gateSwitch, stored, LoginText);
}

bool PasswordGate::CheckRestorePassword()
{
    const SettingsMirror &m = settings().mirror;
    return check(m.MaxPass, m.MaxPassword);
}

bool PasswordGate::CheckOptionsPassword()
{
    const SettingsMirror &m = settings().mirror;
    return check(m.OptionPass, m.OptionPassword);
}
