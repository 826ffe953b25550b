/*
 * Builds the two-tab server page, with a server options tab and an advanced tab, and holds the
 * logic behind its controls. The constructor gives defaults to the hooks that yield, start a
 * program and browse for a folder. It then makes both tab frames, shows the first, and wires the
 * picture-count and save-folder boxes to change handlers. Tab switching runs through
 * servertab_Click, which on the first tab also runs the online, DNS and second-address checks.
 * pageShown replays this each time the page appears and sets the speech controls; outside work
 * goes through ServerPageHooks.
 */
#include "mainwindow/options/ServerPage.h"

#include "common/AppState.h"
#include "common/FileTests.h"
#include "common/Language.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/Services.h"
#include "common/SettingsStore.h"
#include "common/UiBusyScope.h"
#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "mainwindow/options/PageKit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>

using namespace PageKit;

namespace {
// Colours the slider labels take while pressed: orange for the motion slider and red for the three
// buffer sliders; released labels turn white.
const QString kOrange = QStringLiteral("#FF8000");
const QString kRed = QStringLiteral("#FF0000");
} // namespace

ServerPage::ServerPage(OptionsModel &model, ServerPageHooks hooks, QWidget *parent)
    : OptionPage(parent), m_model(model), m_hooks(std::move(hooks)), m_tabs(new QTabBar(this)),
      m_optionsFrame(new QWidget(this)), m_advancedFrame(new QWidget(this))
{
    // Only these three hooks get a default here: yield pumps the event loop, startProgram passes
    // the program and its single argument to RunCommand, and browseFolder opens a folder dialog
    // over this page's window.
    if (!m_hooks.yield)
        m_hooks.yield = [] { QCoreApplication::processEvents(); };
    if (!m_hooks.startProgram)
        m_hooks.startProgram = [](const QString &program, const QString &arg) { return RunCommand(program, {arg}); };
    if (!m_hooks.browseFolder)
        m_hooks.browseFolder = [this](const QString &title, const QString &current) {
            return QFileDialog::getExistingDirectory(window(), title, current);
        };
    setStyleSheet(PageKit::styleSheet());
    m_tabs->setObjectName(QStringLiteral("servertab"));
    // The tab's handler runs on a click; keys would change the tab without it.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->addTab(QStringLiteral("Server options"));
    m_tabs->addTab(QStringLiteral("Advanced"));
    m_tabs->setGeometry(4, 0, 300, 24);
    // Tab captions come from the optional holders servertab(1) and servertab(2), counted from one;
    // an empty caption, now or later, keeps the tab's current text.
    for (int i = 0; i < 2; ++i)
        if (OptionControl *c = m_model.find(QStringLiteral("servertab(%1)").arg(i + 1))) {
            if (!c->caption().isEmpty())
                m_tabs->setTabText(i, c->caption());
            connect(c, &OptionControl::captionChanged, m_tabs, [this, i](const QString &t) {
                if (!t.isEmpty())
                    m_tabs->setTabText(i, t);
            });
        }
    // QTabBar counts from 0 but servertab_Click from 1; a press beside the tabs gives -1 and so
    // servertab_Click(0), which changes nothing.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) { servertab_Click(index + 1); });
    m_optionsFrame->setObjectName(QStringLiteral("frame_server_options"));
    m_advancedFrame->setObjectName(QStringLiteral("frame_server_erweitert"));
    // Both frames take the same place below the strip and only one is shown at a time; the
    // advanced frame is hidden once both are built.
    for (QWidget *f : {m_optionsFrame, m_advancedFrame})
        f->setGeometry(0, 24, 636, 238);
    buildOptionsTab();
    buildAdvancedTab();
    m_advancedFrame->hide();

    // m_lastPicCount starts from the current count, so the first rejected edit has a value to
    // return to.
    connect(&m_model.c(QStringLiteral("txtpicanz")), &OptionControl::textChanged, this, &ServerPage::txtpicanz_Change);
    connect(&m_model.c(QStringLiteral("txtsavepath")), &OptionControl::textChanged, this, &ServerPage::txtsavepath_Change);
    m_lastPicCount = m_model.c(QStringLiteral("txtpicanz")).text();
}

void ServerPage::buildOptionsTab()
{
    QWidget *f = m_optionsFrame;
    OptionsModel &m = m_model;
    QGroupBox *port = group(f, m, QStringLiteral("ueberschrift3"), QStringLiteral("Server port"), {4, 2, 210, 46});
    text(port, m, QStringLiteral("txtport"), {10, 18, 80, 20});

    QGroupBox *addr = group(f, m, QStringLiteral("Label12"), QStringLiteral("Addresses"), {4, 52, 210, 184});
    QListWidget *ips = checkList(addr, m, QStringLiteral("txtip1"), {8, 16, 194, 62});
    // Clicking a row passes its position to txtip1_Click, which leaves only that row ticked.
    connect(ips, &QListWidget::itemClicked, this, [this, ips](QListWidgetItem *item) { txtip1_Click(ips->row(item)); });
    check(addr, m, QStringLiteral("chksecondip"), QStringLiteral("Use a second address"), {8, 82, 194, 18});
    option(addr, m, QStringLiteral("getip2(0)"), QStringLiteral("Look it up"), {8, 104, 86, 18});
    option(addr, m, QStringLiteral("getip2(1)"), QStringLiteral("Type it"), {96, 104, 106, 18});
    text(addr, m, QStringLiteral("txtip"), {8, 128, 116, 22});
    my_button *lookup = button(addr, m, QStringLiteral("get_sec_ip"), QStringLiteral("Look up"), {128, 126, 74, 26});
    connect(lookup, &my_button::Click, this, &ServerPage::get_sec_ip_Click);

    QGroupBox *buf = group(f, m, QStringLiteral("ueberschrift4"), QStringLiteral("Picture buffer"), {218, 2, 206, 234});
    const struct { const char *slider; const char *label; int y; } sliders[] = {
        {"Slider_Pic_Puffer", "slider_value_pics", 16},
        {"Slider_Min_Puffer", "slider_value_min", 62},
        {"Slider_Max_Puffer", "slider_value_max", 108}};
    // Each value label sits 17 px above its slider in the same column: labels at y 16, 62 and 108,
    // sliders at 33, 79 and 125.
    for (const auto &s : sliders) {
        QLabel *l = label(buf, m, QLatin1String(s.label), QString(), {8, s.y, 190, 16});
        connectSlider(slider(buf, m, QLatin1String(s.slider), {8, s.y + 17, 190, 21}), l, kRed);
    }
    check(buf, m, QStringLiteral("chk_highperfcam"), QStringLiteral("Capture on demand"), {8, 158, 190, 18});
    my_button *defaults = button(buf, m, QStringLiteral("cmd_default"), QStringLiteral("Defaults"), {8, 186, 90, 26});
    connect(defaults, &my_button::Click, this, &ServerPage::cmd_default_Click);

    QGroupBox *save = group(f, m, QStringLiteral("Label13"), QStringLiteral("Picture saving"), {428, 2, 204, 234});
    check(save, m, QStringLiteral("chkpicsave"), QStringLiteral("Save pictures"), {8, 16, 188, 18});
    text(save, m, QStringLiteral("txtsavepath"), {8, 38, 160, 22});
    auto *browse = new QToolButton(save);
    browse->setObjectName(QStringLiteral("txtsavepath_button"));
    browse->setText(QStringLiteral("..."));
    browse->setGeometry(170, 38, 26, 22);
    // The '...' button is not bound to a holder, so it copies the enabled state of the txtsavepath
    // holder now and on each change.
    browse->setEnabled(m.c(QStringLiteral("txtsavepath")).isEnabled());
    connect(&m.c(QStringLiteral("txtsavepath")), &OptionControl::enabledChanged, browse, &QWidget::setEnabled);
    connect(browse, &QToolButton::clicked, this, &ServerPage::txtsavepath_ButtonClick);
    check(save, m, QStringLiteral("chkverzclear"), QStringLiteral("Keep at most"), {8, 64, 118, 18});
    text(save, m, QStringLiteral("txtpicanz"), {128, 62, 68, 22});
    check(save, m, QStringLiteral("chkbewegung"), QStringLiteral("Save only on motion"), {8, 88, 188, 18});
    QLabel *motion = label(save, m, QStringLiteral("Slider_value_Pic_Bewegung"), QString(), {8, 110, 188, 16});
    connectSlider(slider(save, m, QStringLiteral("Slider_Pic_Bewegung"), {8, 127, 188, 21}), motion, kOrange);
    check(save, m, QStringLiteral("chksound"), QStringLiteral("Sound on motion"), {8, 154, 188, 18});
    my_button *viewer = button(save, m, QStringLiteral("cmd_vorschau"), QStringLiteral("Show pictures"), {8, 186, 110, 26});
    connect(viewer, &my_button::Click, this, &ServerPage::cmd_vorschau_Click);
}

void ServerPage::buildAdvancedTab()
{
    QWidget *f = m_advancedFrame;
    OptionsModel &m = m_model;
    QGroupBox *conn = group(f, m, QStringLiteral("asFlatFrame3"), QStringLiteral("Connection"), {4, 2, 210, 86});
    check(conn, m, QStringLiteral("asFlatCheck1"), QStringLiteral("Keep the connection alive"), {8, 16, 194, 18});
    check(conn, m, QStringLiteral("einwahl"), QStringLiteral("Redial"), {8, 36, 194, 18});

    QGroupBox *optPass = group(f, m, QStringLiteral("Label19"), QStringLiteral("Options password"), {4, 92, 210, 68});
    check(optPass, m, QStringLiteral("chk_pass"), QStringLiteral("Password for the options"), {8, 16, 194, 18});
    passwordBox(optPass, m, QStringLiteral("txtpass2"), {8, 38, 194, 22});

    // The Language group is left empty; its drop-down list Combo_Sprache is placed over it at the
    // end of this function.
    group(f, m, QStringLiteral("Label14"), QStringLiteral("Language"), {4, 164, 210, 72});

    QGroupBox *msg = group(f, m, QStringLiteral("Ueberschrift1"), QStringLiteral("Messages"), {218, 2, 206, 100});
    check(msg, m, QStringLiteral("speakcheck"), QStringLiteral("Spoken announcements"), {8, 16, 190, 18});
    check(msg, m, QStringLiteral("schowerr"), QStringLiteral("Show messages"), {8, 72, 190, 18});

    QGroupBox *viewers = group(f, m, QStringLiteral("Label6"), QStringLiteral("New viewers"), {218, 106, 206, 130});
    check(viewers, m, QStringLiteral("chk_user_sound"), QStringLiteral("Sound for a new viewer"), {8, 16, 190, 18});
    check(viewers, m, QStringLiteral("chk_user_tracker"), QStringLiteral("Pop-up for a new viewer"), {8, 38, 190, 18});
    // The count stands below its box: the German caption needs the group's whole width.
    check(viewers, m, QStringLiteral("piclimit"), QStringLiteral("New viewer after pictures:"), {8, 62, 190, 18});
    text(viewers, m, QStringLiteral("piclimitcount"), {26, 84, 38, 22});

    QGroupBox *start = group(f, m, QStringLiteral("Label10"), QStringLiteral("Start"), {428, 2, 204, 234});
    check(start, m, QStringLiteral("chkStart"), QStringLiteral("Start with the system"), {8, 16, 188, 18});
    check(start, m, QStringLiteral("chkStart_minimiert"), QStringLiteral("Start minimised"), {8, 38, 188, 18});
    check(start, m, QStringLiteral("chkmax_pass"), QStringLiteral("Password to restore the window"), {8, 60, 188, 18});
    passwordBox(start, m, QStringLiteral("txtpass"), {8, 84, 188, 22});

    // The drop-down lists lie on the tab itself, over their groups: a group would cut an open
    // list off at its own border. An open list comes in front of everything beside it.
    combo(f, m, QStringLiteral("rascombo"), {12, 60, 194, 20});
    combo(f, m, QStringLiteral("Combo_Sprache"), {12, 184, 194, 20});
    combo(f, m, QStringLiteral("cmb_speakengines"), {226, 40, 190, 20});
}

void ServerPage::connectSlider(DMSlider *slider, QLabel *label, const QString &pressedColour)
{
    // While a slider is held, its value label takes the given colour; release always sets white,
    // whatever colour was given.
    connect(slider, &DMSlider::MouseDown, label, [label, pressedColour] {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(pressedColour));
    });
    connect(slider, &DMSlider::MouseUp, label, [label] { label->setStyleSheet(QStringLiteral("color: #FFFFFF;")); });
}

void ServerPage::sliderPressed(const QString &slider, bool down)
{
    // Plays a press or release of the named slider by emitting its own signals, so its label
    // changes colour as for a real mouse. findChild searches every depth by object name, and an
    // unknown name does nothing.
    auto *s = findChild<DMSlider *>(slider);
    if (!s)
        return;
    if (down)
        emit s->MouseDown(1, 0, 0, 0);
    else
        emit s->MouseUp(1, 0, 0, 0);
}

void ServerPage::pageShown()
{
    // A page last left on the advanced tab stays there; any other index, -1 included, returns to
    // the server options tab, which also reruns the online checks.
    if (m_tabs->currentIndex() == 1) {
        servertab_Click(2);
    } else {
        m_tabs->setCurrentIndex(0);
        servertab_Click(1);
    }
    UpdateSliderCaptions();
    OptionControl &speak = m_model.c(QStringLiteral("speakcheck"));
    OptionControl &engines = m_model.c(QStringLiteral("cmb_speakengines"));
    // Without speech the switch and the voices are out of reach; the stored wish stays as it
    // is (nothing speaks meanwhile), so opening the page changes no setting.
    const bool available = m_hooks.speechAvailable();
    if (!available)
        speak.setEnabled(false);
    // The switch is only ever disabled here, never enabled. The voice list needs both speech and a
    // stored SpeechOn of 1; e.g. speech available with SpeechOn 0 leaves it disabled.
    engines.setEnabled(available && settings().mirror.SpeechOn == 1);
}

void ServerPage::servertab_Click(int tab)
{
    // Tab 1 shows the options frame and only then, when online, runs the DNS check and the
    // second-address lookup; tab 2 just swaps frames, and any other number does nothing.
    if (tab == 1) {
        m_tabs->setCurrentIndex(0);
        m_advancedFrame->hide();
        m_optionsFrame->show();
        // yield between the steps keeps the event loop running through the checks, so the new
        // frame can be drawn before they start.
        m_hooks.yield();
        if (!m_hooks.isOnline())
            return;
        m_hooks.yield();
        m_hooks.dnsCheck();
        m_hooks.yield();
        // The second address is looked up only when one is used: without it the lookup's
        // failure box would greet every opening of the page while the lookup page is not set.
        if (m_model.c(QStringLiteral("chksecondip")).intValue() == 1) {
            get_sec_ip_Click();
            m_hooks.yield();
        }
    } else if (tab == 2) {
        m_tabs->setCurrentIndex(1);
        m_optionsFrame->hide();
        m_advancedFrame->show();
    }
}

void ServerPage::txtip1_Click(int index)
{
    OptionControl &list = m_model.c(QStringLiteral("txtip1"));
    list.setListIndex(index);
    // Makes the list act like a set of option buttons: afterwards only the row at listIndex() is
    // ticked. With three rows and a click on row 1, the ticks become off, on, off.
    for (int i = 0; i < list.count(); ++i)
        list.setTicked(i, i == list.listIndex());
}

void ServerPage::cmd_default_Click()
{
    // Restores the three buffer sliders and turns capture on demand off by writing the values into
    // their holders.
    m_model.c(QStringLiteral("Slider_Pic_Puffer")).setValue(5);
    m_model.c(QStringLiteral("Slider_Max_Puffer")).setValue(1000);
    m_model.c(QStringLiteral("Slider_Min_Puffer")).setValue(100);
    m_model.c(QStringLiteral("chk_highperfcam")).setValue(0);
}

void ServerPage::txtpicanz_Change()
{
    // box.setText below can re-enter this handler through textChanged; the flag makes that nested
    // call return at once.
    if (m_picCountBusy)
        return;
    m_picCountBusy = true;
    OptionControl &box = m_model.c(QStringLiteral("txtpicanz"));
    QString t = box.text();
    // Every '.' is stripped before the check, so "1.000" becomes "1000".
    t.remove(u'.');
    double number = 0;
    // Text that strictNumber rejects is replaced by the last accepted count, while empty text
    // counts as accepted. E.g. with "50" stored, typing "50x" puts back "50"; clearing the box
    // stores "" and then shows "0".
    if (!t.isEmpty() && !j9::strictNumber(t, &number))
        t = m_lastPicCount;
    else
        m_lastPicCount = t;
    if (t.isEmpty())
        t = QStringLiteral("0");
    box.setText(t);
    if (t == QStringLiteral("0")) {
        // Typing then replaces the zero.
        if (auto *edit = findChild<QLineEdit *>(QStringLiteral("txtpicanz")))
            edit->setSelection(0, 1);
    }
    m_picCountBusy = false;
}

void ServerPage::txtsavepath_ButtonClick()
{
    OptionControl &box = m_model.c(QStringLiteral("txtsavepath"));
    // The dialog starts at the box's text. An empty result, which the default folder dialog gives
    // on cancel, leaves the box unchanged.
    const QString chosen = m_hooks.browseFolder(settings().texts.text(QStringLiteral("main"), QStringLiteral("Message3")),
                                                box.text());
    if (!chosen.isEmpty())
        box.setText(chosen);
}

void ServerPage::txtsavepath_Change()
{
    // An empty folder box keeps the program's own picture folder: pictures are saved, and
    // pruned, only in a folder chosen for them, never in the file system's root.
    OptionControl &box = m_model.c(QStringLiteral("txtsavepath"));
    // Blanks alone count as empty. Any re-run caused by setting the default folder returns here,
    // because the text is then no longer empty.
    if (!box.text().trimmed().isEmpty())
        return;
    const QString folder = app().AppPath + QStringLiteral("/my picture/");
    box.setText(folder);
    // The status line reports the switch: the SavePathDefault text, a space, then the folder.
    app().lblmenue.setText(settings().texts.text(QStringLiteral("main"), QStringLiteral("SavePathDefault")) + u' ' + folder);
}

void ServerPage::cmd_vorschau_Click()
{
    // The busy scope lasts for the whole click, warning prompt included.
    UiBusyScope busy;
    const QString viewer = app().AppPath + QStringLiteral("/Imagoria");
    // If no viewer lies next to the program, a warning with a single Ok button is shown instead.
    if (FileExists(viewer)) {
        // The stored folder, not unsaved text in the box.
        m_hooks.startProgram(viewer, settings().mirror.SavePath);
        m_hooks.yield();
        return;
    }
    app().prompts().ask(settings().texts.text(QStringLiteral("main"), QStringLiteral("Fehler28")), PromptButtons::Ok,
                        PromptIcon::Warning, QStringLiteral("Corvala Tamsel"));
}

// Only forwards to the hook; servertab_Click also calls it on the options tab when a second
// address is in use.
void ServerPage::get_sec_ip_Click() { m_hooks.getSecondIp(); }
