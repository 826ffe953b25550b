/*
 * Builds the three-tab scripts page and keeps its tab strip in step with the options model. For
 * each tab the constructor makes an activation check box in the strip's row and a frame bound to a
 * model holder, then fills the frame through buildFast, buildStandard or buildListing. The frames'
 * visibility comes from the model, not from the tab strip. Each change of a frame's visibility
 * runs followFrames, which picks the current tab and shows only the matching activation box.
 * Clicks on tabs and buttons go out through the hooks, and selectTab and pageShown drive the same
 * path from code.
 */
#include "mainwindow/options/ScriptsPage.h"

#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "controls/my_button.h"
#include "mainwindow/options/OptionBinding.h"
#include "mainwindow/options/PageKit.h"
#include "publish/Publisher.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

using namespace PageKit;

namespace {
// Parallel to kActiveBoxes: entry i of both belongs to tab i+1 (0 fast, 1 standard, 2 listing),
// and the constructor, followFrames and selectTab all rely on that order.
const char *const kFrames[] = {"fast_frame", "standard_frame", "highend_frame"};
const char *const kActiveBoxes[] = {"fast_scriptactiv_chk", "standard_scriptactiv_chk", "high_scriptactiv_chk"};

// The user and password boxes of the listing account show the account's state as their colour.
void bindBackColour(QLineEdit *box, OptionControl &ctl)
{
    // The colour arrives packed with red in the low byte and blue in the high byte; e.g. 0x0000FF
    // gives red 255 and the name #ff0000. Each call replaces the box's whole style sheet, so the
    // dark text colour is restated every time.
    auto apply = [box](uint32_t bgr) {
        const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: #161C24; }").arg(c.name()));
    };
    QObject::connect(&ctl, &OptionControl::fillColorChanged, box, apply);
}
} // namespace

ScriptsPage::ScriptsPage(OptionsModel &model, ScriptsPageHooks hooks, QWidget *parent)
    : OptionPage(parent), m_model(model), m_hooks(std::move(hooks)), m_tabs(new QTabBar(this))
{
    setStyleSheet(PageKit::styleSheet());
    m_tabs->setObjectName(QStringLiteral("scripttab"));
    // The tab's handler runs on a click; keys would change the tab without it.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    for (const char *caption : {"Fast script", "Standard script", "Listing"}) {
        const int tab = m_tabs->addTab(QLatin1String(caption));
        // The caption holders are scripttab(0) to scripttab(2), counted from zero like the tabs;
        // the lambda captures the tab index, so each holder renames only its own tab.
        PageKit::followCaption(m_tabs, m_model, QStringLiteral("scripttab(%1)").arg(tab),
                               [tabs = m_tabs, tab](const QString &t) { tabs->setTabText(tab, t); });
    }
    m_tabs->setGeometry(4, 0, 330, 24);
    // QTabBar counts tabs from 0 but selectTab from 1; a press beside the tabs gives -1 and so
    // selectTab(0), which still reaches the hook.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) { selectTab(index + 1); });
    for (int i = 0; i < 3; ++i) {
        // The three activation boxes share one rectangle beside the tab strip, and followFrames
        // leaves only the current tab's box visible. Each is made before its frame, so the
        // keyboard reaches it before the frame's contents.
        QCheckBox *active = check(this, m_model, QLatin1String(kActiveBoxes[i]), QStringLiteral("Activate script"),
                                  {420, 3, 200, 18});
        active->raise();
        auto *frame = new QWidget(this);
        frame->setObjectName(QLatin1String(kFrames[i]));
        frame->setGeometry(0, 26, 636, 236);
        OptionBinding::bindState(frame, m_model.c(QLatin1String(kFrames[i])));
        // The visibility is taken from the holder once here, so the frame is right before the
        // holder reports any change.
        frame->setVisible(m_model.c(QLatin1String(kFrames[i])).isVisible());
        if (i == 0)
            buildFast(frame);
        else if (i == 1)
            buildStandard(frame);
        else
            buildListing(frame);
        // Any frame the model shows or hides re-runs followFrames, which moves the tab strip; the
        // call after the loop does the same for the starting state.
        connect(&m_model.c(QLatin1String(kFrames[i])), &OptionControl::visibleChanged, this, &ScriptsPage::followFrames);
    }
    followFrames();
}

// Makes a text box with a '...' button to its right, both within at: the box is 28 px narrower
// than at and the button covers its last 26 px. For at {98, 72, 412, 22} the box spans x 98 to 481
// and the button x 484 to 509, with a 2 px gap. The button, not the box, is returned.
QWidget *ScriptsPage::fileBox(QWidget *parent, int index, const QRect &at)
{
    const QString name = QStringLiteral("standard_txtbtn(%1)").arg(index);
    text(parent, m_model, name, {at.x(), at.y(), at.width() - 28, at.height()});
    auto *b = new QToolButton(parent);
    b->setObjectName(name + QStringLiteral("_button"));
    b->setText(QStringLiteral("..."));
    b->setGeometry(at.right() - 25, at.y(), 26, at.height());
    // The button hands its index to standard_txtbtn_ButtonClick, which rewrites the text of the
    // file box with that index.
    connect(b, &QToolButton::clicked, this, [this, index] { standard_txtbtn_ButtonClick(index); });
    return b;
}

void ScriptsPage::buildFast(QWidget *f)
{
    QLabel *info = label(f, m_model, QStringLiteral("fast_label"), QString(), {10, 8, 610, 64});
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(f, m_model, QStringLiteral("scriptlabel(31)"), QStringLiteral("Page template"), {10, 86, 120, 16});
    // The fast tab's file box is index 2 of standard_txtbtn, after 0 and 1 on the standard tab, so
    // all three file boxes share one name family.
    fileBox(f, 2, {10, 104, 500, 22});
    my_button *def = button(f, m_model, QStringLiteral("high_default_btn(5)"), QStringLiteral("Default"), {518, 102, 90, 26});
    connect(def, &my_button::Click, this, [this] { m_hooks.high_default_btn_Click(5); });
    my_button *preview = button(f, m_model, QStringLiteral("fast_vorschau_btn"), QStringLiteral("Preview"), {10, 198, 110, 26});
    my_button *test = button(f, m_model, QStringLiteral("fast_Camtest_btn"), QStringLiteral("Camera test"), {128, 198, 110, 26});
    connect(preview, &my_button::Click, this,
            [this] { m_hooks.fast_vorschau_btn_Click(m_model.c(QStringLiteral("standard_txtbtn(2)")).text()); });
    // The camera test reads standard_txtbtn(1), the offline picture box made on the standard tab;
    // the fast tab has no box of its own for it.
    connect(test, &my_button::Click, this,
            [this] { m_hooks.fast_Camtest_btn_Click(m_model.c(QStringLiteral("standard_txtbtn(1)")).text()); });
}

void ScriptsPage::buildStandard(QWidget *f)
{
    const char *captions[] = {"FTP server", "Folder", "User", "Password"};
    for (int i = 0; i < 4; ++i) {
        // Two columns of label and box: i=0 at (10, 8), i=1 at (326, 8), i=2 at (10, 36), i=3 at
        // (326, 36). The labels are scriptlabel(20) to scriptlabel(23) and sit 3 px lower to line
        // up with the 22 px boxes.
        const int x = (i % 2) * 316 + 10;
        const int y = (i / 2) * 28 + 8;
        label(f, m_model, QStringLiteral("scriptlabel(%1)").arg(20 + i), QLatin1String(captions[i]), {x, y + 3, 86, 16});
        const QString name = QStringLiteral("standard_txt(%1)").arg(i);
        // Only the fourth box, the password, hides its text.
        if (i == 3)
            passwordBox(f, m_model, name, {x + 88, y, 206, 22});
        else
            text(f, m_model, name, {x + 88, y, 206, 22});
    }
    label(f, m_model, QStringLiteral("scriptlabel(25)"), QStringLiteral("Page template"), {10, 75, 86, 16});
    fileBox(f, 0, {98, 72, 412, 22});
    label(f, m_model, QStringLiteral("scriptlabel(24)"), QStringLiteral("Off-line picture"), {10, 105, 86, 16});
    fileBox(f, 1, {98, 102, 412, 22});
    // Default button 3 stands beside the page template box (y 72) and button 2 beside the offline
    // picture box (y 102); each is 2 px higher than its box, so the 26 px button centres on the 22
    // px box.
    for (const auto &[index, y] : {std::pair{3, 70}, std::pair{2, 100}}) {
        my_button *def = button(f, m_model, QStringLiteral("high_default_btn(%1)").arg(index), QStringLiteral("Default"),
                                {518, y, 90, 26});
        connect(def, &my_button::Click, this, [this, index] { m_hooks.high_default_btn_Click(index); });
    }
    my_button *preview = button(f, m_model, QStringLiteral("std_vorschau_btn"), QStringLiteral("Preview"), {10, 198, 110, 26});
    my_button *test = button(f, m_model, QStringLiteral("std_Camtest_btn"), QStringLiteral("Camera test"), {128, 198, 110, 26});
    connect(preview, &my_button::Click, this, [this] {
        // This hook has no empty default in ScriptsPageHooks, so an unset one is skipped rather
        // than called.
        if (m_hooks.std_vorschau_btn_Click)
            m_hooks.std_vorschau_btn_Click(standardInputs());
    });
    connect(test, &my_button::Click, this,
            [this] { m_hooks.std_Camtest_btn_Click(m_model.c(QStringLiteral("standard_txtbtn(1)")).text()); });
}

void ScriptsPage::buildListing(QWidget *f)
{
    OptionsModel &m = m_model;
    QGroupBox *account = group(f, m, QStringLiteral("asFlatFrame1"), QStringLiteral("Listing account"), {4, 2, 200, 126});
    label(account, m, QStringLiteral("highend_user_label"), QStringLiteral("User"), {8, 16, 184, 14});
    QLineEdit *user = text(account, m, QStringLiteral("highend_txt(0)"), {8, 30, 184, 22});
    label(account, m, QStringLiteral("highend_pass_label"), QStringLiteral("Password"), {8, 54, 184, 14});
    QLineEdit *pass = passwordBox(account, m, QStringLiteral("highend_txt(1)"), {8, 68, 184, 22});
    bindBackColour(user, m.c(QStringLiteral("highend_txt(0)")));
    bindBackColour(pass, m.c(QStringLiteral("highend_txt(1)")));
    my_button *check = button(account, m, QStringLiteral("high_userakt_btn"), QStringLiteral("Check account"), {8, 94, 120, 26});
    connect(check, &my_button::Click, this, [this] { m_hooks.high_userakt_btn_Click(); });

    const char *captions[] = {"E-mail", "Name", "Description", "Off-line picture", "Home page"};
    // Rows i=2 to 6 sit 25 px apart at y 4, 29, 54, 79 and 104, with boxes highend_txt(i). Rows 5
    // and 6 are cut to 224 px (x 310 to 533) to leave room for the Default buttons at x 540. The
    // first row's label is named scriptlabel(2), not highend_label(2).
    for (int i = 2; i <= 6; ++i) {
        const int y = (i - 2) * 25 + 4;
        label(f, m, i == 2 ? QStringLiteral("scriptlabel(2)") : QStringLiteral("highend_label(%1)").arg(i),
              QLatin1String(captions[i - 2]), {212, y + 3, 96, 16});
        text(f, m, QStringLiteral("highend_txt(%1)").arg(i), {310, y, i >= 5 ? 224 : 316, 22});
    }
    // Default button 0 at y 77 and button 1 at y 102 line up with rows 5 and 6, whose boxes are at
    // y 79 and 104.
    for (int index : {0, 1}) {
        my_button *def = button(f, m, QStringLiteral("high_default_btn(%1)").arg(index), QStringLiteral("Default"),
                                {540, 77 + index * 25, 86, 24});
        connect(def, &my_button::Click, this, [this, index] { m_hooks.high_default_btn_Click(index); });
    }
    QGroupBox *listing = group(f, m, QStringLiteral("asFlatFrame2(1)"), QStringLiteral("Listing"), {4, 132, 200, 62});
    option(listing, m, QStringLiteral("highend_listing(0)"), QStringLiteral("Not listed"), {8, 16, 184, 18});
    option(listing, m, QStringLiteral("highend_listing(1)"), QStringLiteral("Listed publicly"), {8, 36, 184, 18});
    QGroupBox *content = group(f, m, QStringLiteral("asFlatFrame2(2)"), QStringLiteral("Content"), {212, 132, 200, 62});
    option(content, m, QStringLiteral("highend_p18(0)"), QStringLiteral("Adults only"), {8, 16, 184, 18});
    option(content, m, QStringLiteral("highend_p18(1)"), QStringLiteral("For everyone"), {8, 36, 184, 18});
    // Named in full because the local button called check above hides the PageKit function of that
    // name in this scope.
    PageKit::check(f, m, QStringLiteral("regeln_chk"), QStringLiteral("I accept the rules"), {420, 140, 206, 18});
    my_button *rules = button(f, m, QStringLiteral("asFlatCommand1"), QStringLiteral("Rules"), {420, 164, 90, 26});
    connect(rules, &my_button::Click, this, [this] { m_hooks.asFlatCommand1_Click(); });
    my_button *test = button(f, m, QStringLiteral("high_Camtest_btn"), QStringLiteral("Camera test"), {4, 204, 110, 26});
    my_button *preview = button(f, m, QStringLiteral("high_vorschau_btn"), QStringLiteral("Preview"), {122, 204, 110, 26});
    connect(test, &my_button::Click, this, [this] { m_hooks.high_Camtest_btn_Click(); });
    connect(preview, &my_button::Click, this, [this] { m_hooks.high_vorschau_btn_Click(); });
}

void ScriptsPage::followFrames()
{
    // Each tab shows its own active box, in the one place beside the tabs.
    for (int i = 0; i < 3; ++i) {
        // If the model shows more than one frame, the last one in kFrames order becomes the
        // current tab. If none is shown, the strip keeps its index and every activation box is
        // hidden.
        const bool shown = m_model.c(QLatin1String(kFrames[i])).isVisible();
        if (shown)
            m_tabs->setCurrentIndex(i);
        m_model.c(QLatin1String(kActiveBoxes[i])).setVisible(shown);
    }
}

void ScriptsPage::selectTab(int tab)
{
    // Outside 1 to 3 the strip stays as it is, yet the hook and followFrames still run;
    // followFrames comes after the hook so the strip reflects whatever frames are shown once the
    // hook returns.
    if (tab >= 1 && tab <= 3)
        m_tabs->setCurrentIndex(tab - 1);
    m_hooks.scripttab_Click(tab);
    followFrames();
}

void ScriptsPage::pageShown()
{
    const SettingsMirror &m = settings().mirror;
    // The first active script wins, in the order fast, standard, listing; with none set to 1, no
    // tab is selected and the hook is not called.
    if (m.FastActive == 1)
        selectTab(1);
    else if (m.StandardActive == 1)
        selectTab(2);
    else if (m.ListingActive == 1)
        selectTab(3);
}

void ScriptsPage::standard_txtbtn_ButtonClick(int index)
{
    // This hook has no default, so without it the click does nothing.
    if (!m_hooks.standard_txtbtn_ButtonClick)
        return;
    OptionControl &box = m_model.at(QStringLiteral("standard_txtbtn"), index);
    // The box takes the hook's answer as it is; an empty answer empties the box.
    box.setText(m_hooks.standard_txtbtn_ButtonClick(index, box.text()));
}

StandardScriptInputs ScriptsPage::standardInputs() const
{
    // Every value is read from the model's holders, so the result matches what the bound boxes
    // hold; the page template and offline picture come from file boxes 0 and 1.
    auto t = [this](const QString &name) { return m_model.c(name).text(); };
    StandardScriptInputs in;
    in.ftpServer = t(QStringLiteral("standard_txt(0)"));
    in.remoteFolder = t(QStringLiteral("standard_txt(1)"));
    in.ftpUser = t(QStringLiteral("standard_txt(2)"));
    in.ftpPass = t(QStringLiteral("standard_txt(3)"));
    in.pageTemplate = t(QStringLiteral("standard_txtbtn(0)"));
    in.offlinePicture = t(QStringLiteral("standard_txtbtn(1)"));
    return in;
}
