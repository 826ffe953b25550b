/*
 * Runs the listing account flow in one pass per call. runFlow reads the user, password and e-mail
 * boxes and logs in through the client. An unknown account may be created, and creation re-enters
 * runFlow once with nested set. The outcome lives in m_userColour and m_passColour until
 * applyColours writes them to the boxes. The active box's handler re-runs the flow while that box
 * is ticked and the user box is not green, and m_inActiveBoxHandler stops the re-entry its own
 * unticking causes.
 */
#include "publish/ListingAccountFlow.h"

#include "common/AppState.h"
#include "common/UiBusyScope.h"
#include "common/EventLog.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "publish/ListingClient.h"
#include "common/Messages.h"

namespace {


// Returns the answer so callers that branch on it can; the others ignore it.
PromptAnswer ask(const QString &text, PromptButtons buttons, PromptIcon icon)
{
    return app().prompts().ask(text, buttons, icon);
}

} // namespace

// The client and model are held by reference and must outlive the flow; isOnline is public so its
// default can be replaced after construction.
ListingAccountFlow::ListingAccountFlow(ListingClient &client, OptionsModel &model)
    : isOnline([] { return settings().hooks.isOnline(); }), m_client(client), m_model(model)
{
}

OptionControl &ListingAccountFlow::box(int index) const
{
    // Index 0 is the user, 1 the password and 2 the e-mail; box(0)'s fill colour is also what the
    // active box's handler tests for confirmation.
    return m_model.at(QStringLiteral("highend_txt"), index);
}

OptionControl &ListingAccountFlow::activeBox() const
{
    return m_model.c(QStringLiteral("high_scriptactiv_chk"));
}

bool ListingAccountFlow::showMessages() const
{
    return m_client.env().showMessages();
}

void ListingAccountFlow::ListingAccount()
{
    runFlow(false);
}

void ListingAccountFlow::runFlow(bool nested)
{
    if (!isOnline() && showMessages()) {
        // Retry goes on without testing again: the request itself tells whether it got through.
        if (ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler7")), PromptButtons::RetryCancel,
                PromptIcon::Warning)
            == PromptAnswer::Cancel)
            return;
    }
    // Set before the empty-box check, so a run stopped there still counts as tried and lets the
    // active box's handler ask.
    m_tried = true;
    const QString user = box(0).text();
    const QString pass = box(1).text();
    const QString email = box(2).text();
    // Only accountConfirmed turns these green; user "cam1" with an empty password gives yellow and
    // red.
    m_userColour = boxColour(user);
    m_passColour = boxColour(pass);
    if (user.isEmpty() || pass.isEmpty()) {
        if (showMessages())
            ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler8")), PromptButtons::Ok,
                PromptIcon::Warning);
        applyColours();
        return;
    }
    // LoginFailed keeps the unconfirmed colours, as does a declined or failed creation falling
    // through to applyColours.
    switch (m_client.ListingLogin(user, pass)) {
    case ListingClient::NoSuchAccount:
        if (offerNewAccount(user, pass, email, nested))
            return;
        break;
    case ListingClient::AccountOk:
        accountConfirmed(user, pass);
        break;
    case ListingClient::LoginFailed:
        break;
    }
    applyColours();
}

bool ListingAccountFlow::offerNewAccount(const QString &user, const QString &pass, const QString &email, bool nested)
{
    // Unticked and disabled however the offer ends, since the account is not confirmed here.
    activeBox().setEnabled(false);
    activeBox().setValue(0);
    if (nested) {
        // The service has just created this account and still does not know it; asking again
        // would create it once more and run the flow without end.
        LogStatus(Messages::text("AccountUnknown", "The listing service does not know the account it has just created."));
        return false;
    }
    PromptAnswer answer = PromptAnswer::Yes;
    // A user equal to the machine id only gets an information box; answer stays Yes, so the
    // account is created without a choice.
    if (user == m_client.env().machineId()) {
        ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler11")) + QStringLiteral("\r\n")
                + settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler12")),
            PromptButtons::Ok, PromptIcon::Information);
    } else {
        answer = ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler9")) + QStringLiteral("\r\n")
                         + settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler10")),
                     PromptButtons::YesNoCancel, PromptIcon::Question);
    }
    if (answer != PromptAnswer::Yes)
        return false;
    if (!m_client.ListingInsert(user, pass, email)) {
        ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler13")), PromptButtons::Ok,
            PromptIcon::Warning);
        return false;
    }
    // The page's entry goes to the new account before the nested run logs in; its result is not
    // checked.
    m_client.ListingSet(user, pass, m_client.ListingText());
    // The second run logs in with the new account and colours the boxes.
    runFlow(true);
    return true;
}

void ListingAccountFlow::accountConfirmed(const QString &user, const QString &pass)
{
    activeBox().setEnabled(true);
    m_userColour = kColourConfirmed;
    m_passColour = kColourConfirmed;
    m_client.ListingGet(user, pass);
    // ServerRunning chooses between announcing the current address and sending the off-line
    // notice.
    if (app().flags.ServerRunning)
        m_client.ListingNewIP(user, pass);
    else
        m_client.ListingOffline(user, pass);
}

void ListingAccountFlow::applyColours()
{
    box(0).setFillColor(m_userColour);
    box(1).setFillColor(m_passColour);
}

void ListingAccountFlow::high_scriptactiv_chk_Click()
{
    // Unticking the box below raises this handler again; that call has nothing to do.
    if (m_inActiveBoxHandler)
        return;
    m_inActiveBoxHandler = true;
    // Held across the whole loop, including every flow it runs.
    UiBusyScope busy;
    // Each Yes checks the account once more; the question returns until a login succeeds or
    // the user declines.
    while (m_tried && activeBox().intValue() == 1 && box(0).fillColor() != kColourConfirmed) {
        if (ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler21")), PromptButtons::YesNoCancel,
                PromptIcon::Warning)
            != PromptAnswer::Yes) {
            activeBox().setValue(0);
            break;
        }
        ListingAccount();
    }
    m_inActiveBoxHandler = false;
}
