/*
 * OptionsView holds the page area, the wait label and the save button. It makes the five pages
 * from factories, either at once or one at a time, and switches between camera view and options
 * view through the hooks. Each page's visibility follows its frame holder in the model. showPage
 * hides every other frame holder and then shows the chosen one, and currentPage reads those same
 * flags back. For late building, buildPagesLater stores the factories, buildNextPage makes one
 * page, buildPagesInSlices schedules one per event-loop turn, and ensurePages makes whatever is
 * left; page() and SetOptionsView(true) call ensurePages first. Each entry point is wrapped in a
 * UiBusyScope.
 */
#include "mainwindow/options/OptionsView.h"

#include "common/AppState.h"
#include "common/OptionsModel.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "common/UiBusyScope.h"
#include "controls/SkinPictures.h"
#include "controls/my_button.h"
#include "mainwindow/SkinFolder.h"
#include "mainwindow/SkinPalette.h"
#include "mainwindow/options/OptionBinding.h"
#include "mainwindow/options/OptionPage.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <utility>

// The position in this array is the page index: 3 is Frame_Overlay and 4 is Frame_Help, and
// showPage relies on both.
const std::array<const char *, OptionsView::kPageCount> OptionsView::kPageFrames = {
    "Frame_Cam", "Frame_Script", "Frame_Server", "Frame_Overlay", "Frame_Help"};

namespace {
// The page area and the pages in it, in pixels of the options panel (654 x 431).
const QRect kFramemenue(6, 4, 642, 296);
// These coordinates are inside Framemenue, because every page is a child of m_framemenue.
const QRect kPage(3, 3, 636, 262);
} // namespace

OptionsView::OptionsView(OptionsModel &model, OptionsViewHooks hooks, QWidget *parent)
    : QWidget(parent), m_model(model), m_hooks(std::move(hooks)),
      m_background(QPixmap(app().AppPath + QStringLiteral("/Bitmaps/Options.jpg"))),
      m_framemenue(new QWidget(this)), m_wait(new QLabel(QStringLiteral("PLEASE WAIT ...."), m_framemenue)),
      m_save(new my_button(m_framemenue))
{
    setObjectName(QStringLiteral("OptionsView"));
    // The two defaults call free functions, so they are filled here while the header leaves them
    // empty.
    if (!m_hooks.checkSettingsChanged)
        m_hooks.checkSettingsChanged = [] { CheckSettingsChanged(); };
    if (!m_hooks.saveSettings)
        m_hooks.saveSettings = [] { SaveSettings(false); };
    // The view covers the parent's rect only as it is at construction; later parent resizes are
    // not followed here.
    if (parent)
        setGeometry(parent->rect());
    m_framemenue->setObjectName(QStringLiteral("Framemenue"));
    m_framemenue->setGeometry(kFramemenue);
    m_wait->setObjectName(QStringLiteral("Label7"));
    m_wait->setStyleSheet(QStringLiteral("color: #F2C14E; font: bold 12px 'Liberation Sans'; background: transparent;"));
    m_wait->setGeometry(12, 270, 200, 20);
    m_wait->hide();
    m_save->setObjectName(QStringLiteral("cmd_save"));
    m_save->setPicture(loadSkinPicture("dlg_button.png", programSkinFolder()));
    m_save->setOverPicture(loadSkinPicture("dlg_button_hell.png", programSkinFolder()));
    m_save->setDownPicture(loadSkinPicture("dlg_button_gedr.png", programSkinFolder()));
    m_save->setDisabledPicture(loadSkinPicture("dlg_button_disabled.png", programSkinFolder()));
    m_save->setTransColor(QColor(255, 0, 255));
    m_save->setNewTransColor(SkinPalette::SlateRaised);
    m_save->setCaption(QStringLiteral("Save"));
    // 642 - 86 = 556, so the 80-pixel button ends 6 pixels before the frame's right edge.
    m_save->setGeometry(kFramemenue.width() - 86, 266, 80, 26);
    // Without a cmd_save holder, the button keeps the caption "Save".
    if (OptionControl *caption = m_model.find(QStringLiteral("cmd_save")))
        OptionBinding::bindCaption(m_save, *caption);
    connect(m_save, &my_button::Click, this, &OptionsView::cmd_save_Click);
}

void OptionsView::buildPages(const std::array<PageFactory, kPageCount> &factories)
{
    for (int i = 0; i < kPageCount; ++i)
        buildPage(i, factories[size_t(i)]);
    // Setting m_nextPage to kPageCount marks every page as made, so buildNextPage and ensurePages
    // do nothing afterwards.
    m_nextPage = kPageCount;
}

void OptionsView::buildPage(int index, const PageFactory &factory)
{
    // Both a missing factory and a factory returning null lead to a placeholder page.
    OptionPage *p = factory ? factory(m_framemenue) : nullptr;
    if (!p)
        p = makePlaceholderPage(m_framemenue, QString());
    // Reparenting covers a factory that built its page under another parent.
    p->setParent(m_framemenue);
    p->setObjectName(QLatin1String(kPageFrames[size_t(index)]));
    p->setGeometry(kPage);
    OptionControl &frame = m_model.c(QLatin1String(kPageFrames[size_t(index)]));
    p->setVisible(frame.isVisible());
    connect(&frame, &OptionControl::visibleChanged, p, &QWidget::setVisible);
    m_pages[size_t(index)] = p;
    // A later child stacks above earlier ones, so the wait label is raised again over each new
    // page.
    m_wait->raise();
}

void OptionsView::buildPagesLater(const std::array<PageFactory, kPageCount> &factories, std::function<void()> built)
{
    m_factories = factories;
    m_built = std::move(built);
    // Resetting to 0 marks every page as missing; nothing is built until buildPagesInSlices,
    // ensurePages or page() runs.
    m_nextPage = 0;
}

// Makes the next missing page; false once none is missing.
bool OptionsView::buildNextPage()
{
    if (m_nextPage >= kPageCount)
        return false;
    const int index = m_nextPage++;
    buildPage(index, m_factories[size_t(index)]);
    // The used factory is emptied so that what it captured is released.
    m_factories[size_t(index)] = {};
    if (m_nextPage >= kPageCount && m_built)
        std::exchange(m_built, {})();
    return true;
}

void OptionsView::buildPagesInSlices()
{
    // m_slicing stops a second chain of timers while one is pending.
    if (m_slicing || pagesBuilt())
        return;
    m_slicing = true;
    // One page per turn, so that the event loop (and every wait that yields to it) keeps
    // running between the pages.
    QTimer::singleShot(0, this, [this] {
        // If ensurePages already made the rest, buildNextPage returns false here and the chain
        // stops.
        m_slicing = false;
        if (buildNextPage())
            buildPagesInSlices();
    });
}

void OptionsView::ensurePages()
{
    while (buildNextPage()) {
    }
}

OptionPage *OptionsView::page(int index)
{
    ensurePages();
    // An out-of-range index returns nullptr, but only after all pages have been made.
    return index >= 0 && index < kPageCount ? m_pages[size_t(index)] : nullptr;
}

int OptionsView::currentPage() const
{
    // The first visible frame holder wins.
    for (int i = 0; i < kPageCount; ++i)
        if (m_model.c(QLatin1String(kPageFrames[size_t(i)])).isVisible())
            return i;
    return -1;
}

void OptionsView::SetOptionsView(bool options)
{
    UiBusyScope busy;
    AppFlags &flags = app().flags;
    if (options) {
        // The pages must exist before the view opens.
        ensurePages();
        m_hooks.showViewControls(true);
        if (m_model.c(QStringLiteral("Frame_Cam")).isVisible())
            m_hooks.placeCaptureWindow(true);
        // The first opening of a run always shows the camera page; later ones keep the page
        // that was left.
        if (!OptionsShownOnce) {
            pic_menue_Click(0);
            OptionsShownOnce = true;
        }
        // Preview is allowed when the overlay page is already the one shown.
        if (m_model.c(QStringLiteral("Frame_Overlay")).isVisible())
            flags.PreviewSuppressed = false;
        return;
    }
    // The settings question is asked only while MainActivated is set.
    if (flags.MainActivated)
        m_hooks.checkSettingsChanged();
    m_hooks.showViewControls(false);
    flags.PreviewSuppressed = true;
    m_hooks.dropPreviewWindow();
    m_hooks.placeCaptureWindow(false);
}

void OptionsView::OpenOptionsWithPassword()
{
    UiBusyScope busy;
    if (m_hooks.checkOptionsPassword())
        SetOptionsView(true);
}

void OptionsView::options_MouseDown()
{
    UiBusyScope busy;
    if (!m_hooks.checkOptionsPassword())
        return;
    SetOptionsView(true);
    m_hooks.showHandleNormal(true);
    m_hooks.speak(QStringLiteral("Options"));
}

void OptionsView::camera_MouseDown()
{
    UiBusyScope busy;
    SetOptionsView(false);
    m_hooks.showHandleNormal(false);
    if (!m_hooks.driverOk())
        m_hooks.showStartScreen();
    m_hooks.speak(QStringLiteral("Camera"));
}

void OptionsView::camera_Click()
{
    UiBusyScope busy;
    SetOptionsView(false);
    if (!m_hooks.driverOk())
        m_hooks.showStartScreen();
}

void OptionsView::pic_menue_Click(int index)
{
    {
        // The inner scope ends the busy scope before the wait label is hidden.
        UiBusyScope busy;
        m_wait->show();
        // repaint() paints the label at once, since the event loop does not run during the work
        // below.
        m_wait->repaint();
        if (app().flags.MainActivated)
            m_hooks.checkSettingsChanged();
        // An out-of-range index skips the page switch, but the menu hook still runs, and
        // pic_menue_Change returns early.
        if (index >= 0 && index < kPageCount)
            showPage(index);
        m_hooks.showMenuItemNormal(index);
        pic_menue_Change(index);
    }
    m_wait->hide();
}

void OptionsView::showPage(int index)
{
    // showPage does not check its index; its only caller here checks it first.
    if (index == 3)
        app().flags.PreviewSuppressed = false;
    for (int i = 0; i < kPageCount; ++i)
        if (i != index)
            m_model.c(QLatin1String(kPageFrames[size_t(i)])).setVisible(false);
    if (index == 4)
        m_hooks.showHandleNormal(true);
    m_hooks.placeCaptureWindow(index == 0);
    m_model.c(QLatin1String(kPageFrames[size_t(index)])).setVisible(true);
    // page() makes any missing pages before pageShown runs.
    if (OptionPage *p = page(index))
        p->pageShown();
}

void OptionsView::pic_menue_Change(int index)
{
    UiBusyScope busy;
    if (index < 0 || index >= kPageCount)
        return;
    // Index 2, for example, reads key "menuecaption2" of section "pic_menue".
    app().lblmenue.setText(settings().texts.text(QStringLiteral("pic_menue"), QStringLiteral("menuecaption%1").arg(index)));
}

void OptionsView::cmd_save_Click()
{
    UiBusyScope busy;
    m_hooks.saveSettings();
}

void OptionsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background picture covers everything; the slate fill and frame are drawn only when it
    // failed to load.
    if (!m_background.isNull()) {
        p.drawPixmap(0, 0, m_background);
        return;
    }
    p.fillRect(rect(), SkinPalette::Slate);
    p.setPen(SkinPalette::SlateLine);
    p.setBrush(SkinPalette::SlateRaised);
    // The half-pixel inset puts the 1-pixel outline on whole pixels.
    p.drawRoundedRect(QRectF(kFramemenue).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

OptionPage *makePlaceholderPage(QWidget *framemenue, const QString &text)
{
    auto *p = new OptionPage(framemenue);
    auto *l = new QLabel(text, p);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #8A9AAD; font: 13px 'Liberation Sans'; background: transparent;"));
    // The label fills the whole page, so its text is centred in the page area.
    l->setGeometry(0, 0, kPage.width(), kPage.height());
    return p;
}
