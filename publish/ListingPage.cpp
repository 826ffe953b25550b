/*
 * Handles the listing tab of the scripts page on the options model, where box(i) is the i-th
 * "highend_txt" control and c(name) is any control by name. connectModel ties the model's change
 * signals to the handlers, so edits in the bound widgets run them. The handlers take the stored
 * account from settings().mirror and the service host from the ini file on each call, and they
 * send announcements through the listing client. Fetching the account is left to
 * ListingAccountFlow.
 */
#include "publish/ListingPage.h"

#include "common/AppState.h"
#include "common/UiBusyScope.h"
#include "common/EventLog.h"
#include "common/OptionsModel.h"
#include "common/ServiceHosts.h"
#include "common/Services.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/Waits.h"
#include "publish/ListingAccountFlow.h"
#include "publish/Templates.h"
#include "common/Messages.h"

#include <QUrl>

namespace {


// True only for the exact language name "Deutsch"; it picks the German rules, the German test page
// and the German-only warning.
bool german() { return app().LanguageName == QStringLiteral("Deutsch"); }

// Per tab: the frame control's name, the script-active check box shown and hidden with it, and the
// left position the frame gets when chosen.
struct TabLayout {
    const char *frame;
    const char *activeBox;
    int leftTwips;
};
// The three tab pages in tab order; each sits at top 270 twips.
constexpr TabLayout kTabs[] = {{"fast_frame", "fast_scriptactiv_chk", 135},
                               {"standard_frame", "standard_scriptactiv_chk", 135},
                               {"highend_frame", "high_scriptactiv_chk", 90}};

} // namespace

// The client, account flow and model are held by reference, so they must outlive the page.
ListingPage::ListingPage(ListingClient &client, ListingAccountFlow &account, OptionsModel &model, QObject *parent)
    : QObject(parent), shellOpen([](const QString &target) { return ShellOpen(target); }),
      checkSettingsChanged([] { CheckSettingsChanged(); }), m_client(client), m_account(account), m_model(model)
{
}

// Each function looks its control up again by name and index on every call and captures the model
// by reference, so the access is usable only while that model lives.
ListingPageAccess ListingPage::boxAccess(OptionsModel &model)
{
    ListingPageAccess access;
    access.boxText = [&model](int i) { return model.at(QStringLiteral("highend_txt"), i).text(); };
    access.setBoxText = [&model](int i, const QString &t) { model.at(QStringLiteral("highend_txt"), i).setText(t); };
    access.chooseListing = [&model](int i) { model.at(QStringLiteral("highend_listing"), i).setValue(1); };
    access.chooseP18 = [&model](int i) { model.at(QStringLiteral("highend_p18"), i).setValue(1); };
    return access;
}

void ListingPage::connectModel()
{
    // All seven boxes, 0 to 6, run the same handler; the index goes along though the handler
    // ignores it.
    for (int i = 0; i <= 6; ++i)
        connect(&box(i), &OptionControl::textChanged, this, [this, i] { highend_txt_Change(i); });
    connect(&c(QStringLiteral("regeln_chk")), &OptionControl::valueChanged, this, [this] { regeln_chk_Click(); });
    connect(&c(QStringLiteral("high_scriptactiv_chk")), &OptionControl::valueChanged, this,
            [this] { m_account.high_scriptactiv_chk_Click(); });
    // An option button's click is its becoming the chosen one of its pair.
    for (int i = 0; i <= 1; ++i) {
        connect(&m_model.at(QStringLiteral("highend_listing"), i), &OptionControl::valueChanged, this,
                [this, i](double value) {
                    // Any other value, such as a button losing its choice, runs nothing.
                    if (value == 1)
                        highend_listing_Click(i);
                });
    }
}

OptionControl &ListingPage::c(const QString &name) const { return m_model.c(name); }

OptionControl &ListingPage::box(int index) const { return m_model.at(QStringLiteral("highend_txt"), index); }

ServiceHosts ListingPage::hosts() { return ServiceHosts::read(app().IniFile); }

// Example: the user name "a&b" is passed as "a%26b"; highend_txt_Change uses the result for an
// empty name to spot a default address.
QString ListingPage::userPage(const QString &user)
{
    // The name goes into an address: encoded, so that "&" or "#" cannot change its meaning.
    return hosts().userPage(QString::fromLatin1(QUrl::toPercentEncoding(user)));
}

void ListingPage::warn(const QString &text)
{
    app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Warning);
}

// Tabs count from 1: 1 fast, 2 standard, 3 high end. The settings check runs first, even for a tab
// number that is then logged and ignored. Example: tab 3 makes i = 2 the chosen one, moves
// "highend_frame" to 90 twips and shows it with its check box, hiding the other two pairs.
void ListingPage::scripttab_Click(int tab)
{
    checkSettingsChanged();
    if (tab < 1 || tab > 3) {
        LogStatus(Messages::text("NoScriptTab", "scripts page: there is no tab %1").arg(tab));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == tab - 1;
        OptionControl &frame = c(QLatin1String(kTabs[i].frame));
        if (chosen)
            frame.setLeftTwips(kTabs[i].leftTwips);
        frame.setVisible(chosen);
        c(QLatin1String(kTabs[i].activeBox)).setVisible(chosen);
    }
    // Only the third tab goes on, and only while the account flow reports no listing attempt yet;
    // then empty boxes 5 and 6 get their defaults before the account is fetched.
    if (tab != 3 || m_account.ListingTried())
        return;
    if (box(5).text().isEmpty())
        high_default_btn_Click(0);
    if (box(6).text().isEmpty())
        high_default_btn_Click(1);
    m_account.ListingAccount();
}

// Index 4, like any index outside 0 to 3 and 5, is only logged. Case 1 builds the user page from
// the stored user name, not from box 0.
void ListingPage::fillDefault(OptionsModel &model, int index)
{
    UiBusyScope busy;
    const QString page = app().AppPath + QStringLiteral("/htdocs/J9webcam.html");
    switch (index) {
    // Without a service host there is no off-line picture to name: the box stays empty, and
    // the save accepts that (see SaveSettings) rather than storing a made-up address.
    case 0: model.at(QStringLiteral("highend_txt"), 5).setText(hosts().offlinePicture()); break;
    case 1: model.at(QStringLiteral("highend_txt"), 6).setText(userPage(settings().mirror.ListingUser)); break;
    case 2:
        model.at(QStringLiteral("standard_txtbtn"), 1).setText(app().AppPath + QStringLiteral("/htdocs/offline.jpg"));
        break;
    case 3: model.at(QStringLiteral("standard_txtbtn"), 0).setText(page); break;
    case 5: model.at(QStringLiteral("standard_txtbtn"), 2).setText(page); break;
    default: LogStatus(Messages::text("NoDefaultButton", "scripts page: there is no default button %1").arg(index)); break;
    }
}

void ListingPage::high_userakt_btn_Click()
{
    UiBusyScope busy;
    m_account.ListingAccount();
}

// Announces the stored account's camera: its address while the server runs, else off line.
void ListingPage::announce()
{
    // Uses the stored user and password, not the boxes, so unsaved edits are not sent; the
    // request's result is not checked.
    const SettingsMirror &m = settings().mirror;
    if (app().flags.ServerRunning)
        m_client.ListingNewIP(m.ListingUser, m.ListingPass);
    else
        m_client.ListingOffline(m.ListingUser, m.ListingPass);
}

// A missing stored e-mail only warns, with one text when box 2 is empty and another when it is
// not, and the run goes on. An unchecked script-active box warns and stops. The settings check
// then runs before the announcement, which reads the stored settings.
void ListingPage::high_vorschau_btn_Click()
{
    UiBusyScope busy;
    if (settings().mirror.ListingEmail.isEmpty()) {
        if (box(2).text().isEmpty())
            warn(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler18")));
        else
            warn(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler17")));
    }
    if (c(QStringLiteral("high_scriptactiv_chk")).intValue() == 0) {
        warn(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler19")));
        return;
    }
    checkSettingsChanged();
    announce();
    const QString page = userPage(settings().mirror.ListingUser);
    if (page.isEmpty()) {
        LogStatus(Messages::text("NoUserPage", "No listing service host is set; there is no user page to open."));
        return;
    }
    shellOpen(page);
}

// The off-line warning shows only when German is the language, the server is stopped and messages
// are on. Both language pages are written each time; only the page for the current language is
// opened, and only if its write worked.
void ListingPage::high_Camtest_btn_Click()
{
    UiBusyScope busy;
    if (!app().flags.ServerRunning && german() && m_client.env().showMessages())
        warn(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler16")));
    announce();
    const QString temp = Templates::tempFolder(app().AppPath);
    const QString shown = german() ? QStringLiteral("d") : QStringLiteral("e");
    bool shownWritten = false;
    for (const QString &suffix : {QStringLiteral("d"), QStringLiteral("e")}) {
        const bool written = writeTestPage(suffix);
        if (suffix == shown)
            shownWritten = written;
        YieldOnce();
    }
    // A page that could not be written (logged) is not opened: an older one would pass for it.
    if (shownWritten)
        shellOpen(temp + QStringLiteral("/highend_Test_Server_%1.html").arg(shown));
}

// The frame size is the capture size plus 4 in each direction: 320 by 240 gives 324 and 244.
// Returns whether the processed page was written to the temporary folder.
bool ListingPage::writeTestPage(const QString &suffix)
{
    const QString name = QStringLiteral("highend_Test_Server_%1.html").arg(suffix);
    const QByteArray text = Templates::readTemplate(app().AppPath + QStringLiteral("/htdocs/") + name);
    // The user name is typed text that lands in an HTML page: escaped, so that it stays text.
    const QList<Templates::Fill> fills{
        {"%%user%%", settings().mirror.ListingUser.toHtmlEscaped().toUtf8()},
        {"%%port%%", QByteArray::number(settings().mirror.ServerPort)},
        {"%%groesse_w%%", QByteArray::number(m_client.env().captureWidth() + 4)},
        {"%%groesse_h%%", QByteArray::number(m_client.env().captureHeight() + 4)}};
    return Templates::writeProcessed(Templates::tempFolder(app().AppPath) + u'/' + name,
                                     Templates::applyFills(text, fills));
}

void ListingPage::highend_txt_Change(int index)
{
    Q_UNUSED(index);
    // The handler edits the page's boxes itself; those edits must not run it again.
    if (m_inTextChange)
        return;
    m_inTextChange = true;
    OptionControl &user = box(0);
    // trimmed() drops outer whitespace of any kind, and the next step drops only inner spaces: "
    // my cam " becomes "mycam", while an inner tab stays.
    QString name = user.text().trimmed();
    if (name.contains(u' '))
        name.remove(u' ');
    user.setText(name);
    box(0).setFillColor(ListingAccountFlow::boxColour(box(0).text()));
    box(1).setFillColor(ListingAccountFlow::boxColour(box(1).text()));
    const QString page = userPage(QString());
    // Box 6 follows the user name only while it still holds the address for an empty name. Such a
    // default address is rewritten for the new name, and any other address is left alone. Without
    // a host nothing changes.
    if (!page.isEmpty() && box(6).text().contains(page))
        box(6).setText(userPage(user.text()));
    m_inTextChange = false;
}

// Unchecking forces the first listing option and disables the six controls; checking enables them
// again without changing the choice.
void ListingPage::regeln_chk_Click()
{
    const bool accepted = c(QStringLiteral("regeln_chk")).intValue() == 1;
    if (!accepted)
        m_model.at(QStringLiteral("highend_listing"), 0).setValue(1);
    for (const char *name : {"asFlatFrame2(1)", "asFlatFrame2(2)", "highend_listing(0)", "highend_listing(1)",
                             "highend_p18(0)", "highend_p18(1)"})
        c(QLatin1String(name)).setEnabled(accepted);
}

// Goes by the model's state of option 1, not by which button was clicked, and acts only after the
// main window is activated.
void ListingPage::highend_listing_Click(int index)
{
    Q_UNUSED(index);
    if (app().flags.MainActivated && m_model.at(QStringLiteral("highend_listing"), 1).intValue() == 1)
        ShowListingRules();
}

void ListingPage::ShowListingRules()
{
    // Checked here as well, since asFlatCommand1_Click calls this directly.
    if (!app().flags.MainActivated)
        return;
    app().prompts().ask(rulesText(german()), PromptButtons::Ok, PromptIcon::Information);
}
