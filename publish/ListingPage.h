#pragma once
// The listing tab of the scripts page as logic on the options model: the tab switch of the
// scripts page, the default-value buttons, the account and preview buttons, the test page,
// the rules and the checks that run on every change of the page's boxes. The page's widgets
// bind to the model; `connectModel` makes the model's changes run these handlers as the
// controls' own events would.

#include "publish/ListingClient.h"

#include <QObject>
#include <QString>
#include <functional>

class ListingAccountFlow;
class OptionsModel;
class OptionControl;
class ServiceHosts;

class ListingPage : public QObject {
    Q_OBJECT
public:
    ListingPage(ListingClient &client, ListingAccountFlow &account, OptionsModel &model, QObject *parent = nullptr);

    // The listing page's boxes in the model, as the listing client reads and fills them.
    static ListingPageAccess boxAccess(OptionsModel &model);
    // The rules box's text, lines joined with CR LF.
    static QString rulesText(bool german);

    // Runs the handlers below when the model's listing controls change.
    void connectModel();

    void scripttab_Click(int tab);
    void high_default_btn_Click(int index) { fillDefault(m_model, index); }
    // The default-value buttons on a model, for the page and for the first run alike: 0 and 1
    // put the listing service's off-line picture and user page (both empty while no service
    // host is set), 2, 3 and 5 the shipped pages of the standard and fast scripts.
    static void fillDefault(OptionsModel &model, int index);
    void high_userakt_btn_Click();
    void high_vorschau_btn_Click();
    void high_Camtest_btn_Click();
    void highend_txt_Change(int index);
    void regeln_chk_Click();
    void highend_listing_Click(int index);
    void asFlatCommand1_Click() { ShowListingRules(); }
    void ShowListingRules();

    // Opens a document or address with the desktop; defaults to ShellOpen.
    std::function<bool(const QString &)> shellOpen;
    // Runs the settings change check; defaults to CheckSettingsChanged.
    std::function<void()> checkSettingsChanged;

private:
    static ServiceHosts hosts();
    // The user page's address for a user name, empty without a service host.
    static QString userPage(const QString &user);
    void announce();
    bool writeTestPage(const QString &suffix);
    OptionControl &c(const QString &name) const;
    OptionControl &box(int index) const;
    static void warn(const QString &text);

    ListingClient &m_client;
    ListingAccountFlow &m_account;
    OptionsModel &m_model;
    bool m_inTextChange = false;
};
