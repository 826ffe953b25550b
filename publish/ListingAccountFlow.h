#pragma once
// The account flow of the listing page: confirms the user's account at the listing service,
// creates it on request, reads the entry back and announces the camera. The colour of the user
// and password boxes records the outcome (green: a login with these values succeeded), and the
// listing script's active box may only stay ticked once the account is confirmed.
//
// Questions go through app().prompts(); the boxes are the options model's holders.

#include <QString>
#include <cstdint>
#include <functional>

class ListingClient;
class OptionsModel;
class OptionControl;

class ListingAccountFlow {
public:
    // Box fill colours, 0x00BBGGRR.
    static constexpr uint32_t kColourEmpty = 0xC0C0FF;     // light red
    static constexpr uint32_t kColourFilled = 0xC0FFFF;    // light yellow: not confirmed
    static constexpr uint32_t kColourConfirmed = 0xC0FFC0; // light green

    ListingAccountFlow(ListingClient &client, OptionsModel &model);

    // `ListingAccount`: the whole flow. Creating an account runs the flow once more to log in
    // with it; that second run never starts a third.
    void ListingAccount();
    // The active box's handler: asks to check the account while it is not confirmed.
    void high_scriptactiv_chk_Click();

    // `ListingTried`: a login was tried in this run of the program.
    bool ListingTried() const { return m_tried; }

    // The colour of a user or password box that is not confirmed.
    static uint32_t boxColour(const QString &text) { return text.isEmpty() ? kColourEmpty : kColourFilled; }

    // Whether the computer is on line; defaults to the settings' hook.
    std::function<bool()> isOnline;

private:
    void runFlow(bool nested);
    // Answer 1 of the login: no such account. Returns true when the flow ended in here.
    bool offerNewAccount(const QString &user, const QString &pass, const QString &email, bool nested);
    void accountConfirmed(const QString &user, const QString &pass);
    void applyColours();
    bool showMessages() const;
    OptionControl &box(int index) const;
    OptionControl &activeBox() const;

    ListingClient &m_client;
    OptionsModel &m_model;
    bool m_tried = false;
    bool m_inActiveBoxHandler = false;
    uint32_t m_userColour = kColourEmpty;
    uint32_t m_passColour = kColourEmpty;
};
