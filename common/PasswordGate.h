#pragma once
// The two password gates: before the main window comes back from the tray and before the
// option pages open. A gate whose switch is off lets the user through without a question; a
// gate that is on asks through the login prompt and lets through only the stored password.
// Without a prompt window (none installed yet) a gate that is on refuses: nobody could have
// typed the password.

#include <QString>
#include <functional>

class PasswordGate {
public:
    // The answer typed into the login prompt; the empty text when it was cancelled.
    using Prompt = std::function<QString()>;

    // The decision itself: switch (1 = on), the stored value (plain or hashed) and the answer.
    static bool allows(int gateSwitch, const QString &stored, const QString &typed);

    void setPrompt(Prompt prompt) { m_prompt = std::move(prompt); }
    bool hasPrompt() const { return bool(m_prompt); }
    // Hides the tray menu before the prompt shows; nothing by default.
    std::function<void()> hideTrayMenu = [] {};

    // Both read the stored values of the settings.
    bool CheckRestorePassword();
    bool CheckOptionsPassword();

    // The answer of the last prompt.
    QString LoginText;

private:
    bool check(int gateSwitch, const QString &stored);
    Prompt m_prompt;
};
