/*
 * Builds the overlay options page: a check list beside three parameter frames (picture, text,
 * generic parameters) stacked on the same rectangle, with most controls made by PageKit and bound
 * by name to the options model, and their actions forwarded to OverlayPage. Clicks, ticks and row
 * changes of the list are collected and handed to the page once per event-loop turn through a
 * zero-delay timer. While the page is shown it follows the native window's focus changes. When
 * focus leaves one of a fixed set of controls while a preview is active, a deferred call to
 * OverlayPage::validate that returns true puts focus back on the control that lost it.
 */
#include "mainwindow/OverlayPageWidget.h"

#include "capture/OverlayPage.h"
#include "common/AppState.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "controls/DMSlider.h"
#include "controls/my_button.h"
#include "mainwindow/options/OptionBinding.h"
#include "mainwindow/options/PageKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// The page's controls all find their state by name in the one options model held by the settings
// store.
OptionsModel &model() { return settings().model(); }
OptionControl &holder(const QString &name) { return model().c(name); }

// Builds the model's indexed names, for example base "color" and index 2 give "color(2)".
QString arrayName(const char *base, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index); }

// The frame of the selected overlay row sits beside the list.
constexpr QRect kParameterFrame(194, 0, 436, 258);

} // namespace

// All three frames use kParameterFrame, so they overlap beside the list; they are built after the
// list, in this order.
OverlayPageWidget::OverlayPageWidget(OverlayPage &page, QWidget *parent) : OptionPage(parent), m_page(page)
{
    setObjectName(QStringLiteral("Frame_Overlay"));
    setStyleSheet(PageKit::styleSheet());
    buildList();
    buildPictureFrame();
    buildTextFrame();
    buildParameterFrame();
}

// The window's focus moves while its widgets go: the page stops watching before its own part
// of it is gone.
OverlayPageWidget::~OverlayPageWidget()
{
    // Only connections with this page as receiver are dropped; watchFocus makes just the
    // focusObjectChanged one.
    if (m_watchedWindow)
        disconnect(m_watchedWindow, nullptr, this, nullptr);
}

// findChild searches the whole subtree, so controls inside the group boxes are found by their
// model name; a missing name gives null.
QWidget *OverlayPageWidget::control(const QString &name) const { return findChild<QWidget *>(name); }

void OverlayPageWidget::buildList()
{
    m_list = PageKit::checkList(this, model(), QStringLiteral("ov_check_list"), QRect(6, 6, 180, 250));
    // A click on a row and a tick (by mouse or key) reach the page once the binding has put the
    // row and its mark into the model. A tick belongs to the row that changed, which need not
    // be the selected one.
    connect(m_list, &QListWidget::itemClicked, this, [this] {
        // Only a flag is set here; the page hears of the click in runListEvents, after the binding
        // has updated the model.
        m_clickPending = true;
        scheduleListEvents();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // A row ticked several times in one turn is queued once; an item not in the list (row -1)
        // is ignored.
        const int row = m_list->row(item);
        if (row >= 0 && !m_tickedRows.contains(row))
            m_tickedRows << row;
        scheduleListEvents();
    });
    // A double click goes to the page at once, without the deferred run.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_page.ov_check_list_DblClick(); });
    // A row reached by the arrow keys, or by pressing one row and releasing on another, is
    // selected as a click selects it: the parameter frame always shows the highlighted row.
    // The model's own selection (a load, the list's filling) moves the row without this.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        m_clickPending = true;
        scheduleListEvents();
    });
}

void OverlayPageWidget::scheduleListEvents()
{
    // Several list signals in one turn share a single run: a mouse tick on a row that also selects
    // it raises itemChanged, currentRowChanged and itemClicked, but runListEvents runs once.
    if (m_listEventsPending)
        return;
    m_listEventsPending = true;
    QTimer::singleShot(0, this, &OverlayPageWidget::runListEvents);
}

void OverlayPageWidget::runListEvents()
{
    // The flag and both queues are cleared before any handler runs, so list signals raised by
    // those handlers schedule a new run instead of being lost.
    m_listEventsPending = false;
    const QList<int> ticked = std::exchange(m_tickedRows, {});
    bool click = std::exchange(m_clickPending, false);
    // The selected row is read from the model, which the binding has updated by now, not from the
    // widget.
    const int selected = model().c(QStringLiteral("ov_check_list")).listIndex();
    // With ticks on rows 2 and 5 and row 5 selected, ItemCheck(2) runs first and then Click runs
    // once for row 5; other rows' ticks always come before the click.
    for (int row : ticked) {
        if (row == selected)
            click = true;  // the selection's own run takes the selected row's mark
        else
            m_page.ov_check_list_ItemCheck(row);
    }
    if (click)
        m_page.ov_check_list_Click();
}

my_button *OverlayPageWidget::button(QWidget *parent, const QString &name, const QString &caption, const QRect &at,
                                     std::function<void()> click)
{
    // PageKit makes the bound button; its Click signal only forwards to the handler given here.
    my_button *b = PageKit::button(parent, model(), name, caption, at);
    connect(b, &my_button::Click, this, [click] { click(); });
    return b;
}

DMSlider *OverlayPageWidget::slider(QWidget *parent, const QString &name, const QRect &at, std::function<void()> released)
{
    DMSlider *s = PageKit::slider(parent, model(), name, at);
    // An empty handler leaves the slider without a MouseUp connection, as for the text opacity
    // slider.
    if (released)
        connect(s, &DMSlider::MouseUp, this, [released] { released(); });
    return s;
}

void OverlayPageWidget::swatch(QWidget *parent, const QString &name, const QRect &at)
{
    // A swatch is a plain widget whose background shows the named control's fill colour.
    OptionControl &c = holder(name);
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setGeometry(at);
    box->setAutoFillBackground(true);
    OptionBinding::bindState(box, c);
    // The stored value is BGR; j9::colorFromBgr turns it into the QColor put into the palette's
    // Window role.
    const auto paint = [box](quint32 bgr) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, j9::colorFromBgr(bgr));
        box->setPalette(pal);
    };
    // The swatch takes the current colour now and follows every later fillColorChanged.
    paint(c.fillColor());
    connect(&c, &OptionControl::fillColorChanged, box, paint);
}

void OverlayPageWidget::buildPictureFrame()
{
    QGroupBox *frame = PageKit::group(this, model(), arrayName("Parameter_Frame", 0), QStringLiteral("Parameter"), kParameterFrame);
    PageKit::text(frame, model(), QStringLiteral("picoverlay"), QRect(8, 18, 380, 22));
    button(frame, QStringLiteral("picoverlay_button"), QStringLiteral("..."), QRect(392, 17, 36, 24),
           [this] { m_page.picoverlay_ButtonClick(); });
    button(frame, arrayName("mover", 0), QStringLiteral("Move Picture"), QRect(8, 46, 130, 24), [this] { m_page.mover_Click(0); });
    PageKit::check(frame, model(), QStringLiteral("Check_Transparentcolor"), QStringLiteral("Trans. Color"), QRect(8, 78, 140, 18));
    button(frame, arrayName("color", 0), QStringLiteral("Sel. Trans. Color"), QRect(150, 74, 120, 24), [this] { m_page.color_Click(0); });
    swatch(frame, QStringLiteral("Shape2"), QRect(276, 76, 20, 20));
    PageKit::check(frame, model(), QStringLiteral("Check_Opacity"), QStringLiteral("Opacity (%)"), QRect(8, 106, 140, 18));
    slider(frame, QStringLiteral("Opaciti_Slider"), QRect(150, 102, 200, 24), [this] { m_page.Opaciti_Slider_MouseUp(); });
    const char *const alpha[] = {"Alpha Maske  ( complete Picture )", "Stretch Alpha Maske", "Maske Color", "Invert Alpha"};
    // The four alpha checks stand 22 pixels apart, so the last one (i = 3) sits at y = 200.
    for (int i = 0; i < 4; ++i)
        PageKit::check(frame, model(), arrayName("Check_Alpha", i), QLatin1String(alpha[i]), QRect(8, 134 + 22 * i, 300, 18));
    button(frame, arrayName("color", 1), QStringLiteral("Sel. Mask Color"), QRect(8, 224, 130, 24), [this] { m_page.color_Click(1); });
    swatch(frame, QStringLiteral("Shape3"), QRect(144, 226, 20, 20));
}

void OverlayPageWidget::buildTextFrame()
{
    QGroupBox *frame = PageKit::group(this, model(), arrayName("Parameter_Frame", 1), QStringLiteral("Parameter"), kParameterFrame);
    auto *text = new QPlainTextEdit(frame);
    text->setObjectName(QStringLiteral("txtoverlay"));
    text->setGeometry(8, 18, 240, 70);
    OptionControl &overlay = holder(QStringLiteral("txtoverlay"));
    OptionBinding::bindState(text, overlay);
    // The box shows plain line breaks; the overlay text keeps CR LF, as it is stored and drawn.
    const auto shown = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    // The model's CR LF text is shown with plain line breaks from the start.
    text->setPlainText(shown(overlay.text()));
    connect(&overlay, &OptionControl::textChanged, text, [text, shown](const QString &t) {
        // The edit box's own changes come back through the model; comparing the shown forms skips
        // that echo, so setPlainText does not reset the cursor while the user types.
        if (text->toPlainText() == shown(t))
            return;
        // Without blocking, setPlainText would raise textChanged and write the same text back to
        // the model.
        const QSignalBlocker block(text);
        text->setPlainText(shown(t));
    });
    // Typing "a", Enter, "b" stores "a\r\nb"; it comes back shown as "a\nb", equal to the box, so
    // nothing is reset.
    connect(text, &QPlainTextEdit::textChanged, &overlay,
            [text, &overlay] { overlay.setText(text->toPlainText().replace(u'\n', QStringLiteral("\r\n"))); });

    PageKit::combo(frame, model(), QStringLiteral("cmbfontname"), QRect(256, 18, 172, 21));
    PageKit::combo(frame, model(), QStringLiteral("cmbFontSize"), QRect(256, 44, 60, 21));
    const char *const styles[] = {"B", "I", "U"};
    for (int i = 0; i < 3; ++i) {
        const QString name = arrayName("font_effect", i);
        auto *b = new QPushButton(QLatin1String(styles[i]), frame);
        b->setObjectName(name);
        b->setGeometry(256 + 30 * i, 70, 26, 22);
        PageKit::followCaption(b, model(), name);
        connect(b, &QPushButton::clicked, this, [this, i] { m_page.font_effect_Click(i); });
        // The button's colour shows whether the style is on.
        const auto paint = [b](quint32 bgr) {
            const QColor c = j9::colorFromBgr(bgr);
            // Text is black on light fills (lightness above 128) and white on dark ones, so the
            // letter stays readable in either state.
            b->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid #3A4757;")
                                 .arg(c.name(), c.lightness() > 128 ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF")));
        };
        paint(holder(name).fillColor());
        connect(&holder(name), &OptionControl::fillColorChanged, b, paint);
    }
    button(frame, arrayName("mover", 1), QStringLiteral("Move Text"), QRect(8, 94, 130, 24), [this] { m_page.mover_Click(1); });

    // Each group box takes its caption from the model under its object name.
    auto *fontColour = new QGroupBox(QStringLiteral("Font colour"), frame);
    fontColour->setObjectName(QStringLiteral("fontcolour_frame"));
    fontColour->setGeometry(8, 124, 200, 50);
    PageKit::followCaption(fontColour, model(), fontColour->objectName());
    button(fontColour, arrayName("color", 2), QStringLiteral("Sel. Font Color"), QRect(6, 18, 130, 24), [this] { m_page.color_Click(2); });
    swatch(fontColour, QStringLiteral("Shape7"), QRect(142, 20, 20, 20));
    auto *backColour = new QGroupBox(QStringLiteral("Background colour"), frame);
    backColour->setObjectName(QStringLiteral("backcolour_frame"));
    backColour->setGeometry(216, 124, 212, 76);
    PageKit::followCaption(backColour, model(), backColour->objectName());
    PageKit::check(backColour, model(), QStringLiteral("chkforebackcolor"), QStringLiteral("Transparent"), QRect(6, 18, 120, 18));
    button(backColour, arrayName("color", 3), QStringLiteral("Sel. Background Color"), QRect(6, 42, 130, 24),
           [this] { m_page.color_Click(3); });
    swatch(backColour, QStringLiteral("Shape1"), QRect(142, 44, 20, 20));
    auto *opacity = new QGroupBox(QStringLiteral("Opacity (%)"), frame);
    opacity->setObjectName(QStringLiteral("opacity_frame"));
    opacity->setGeometry(8, 180, 200, 72);
    PageKit::followCaption(opacity, model(), opacity->objectName());
    // No MouseUp handler: this slider acts only through its model binding.
    slider(opacity, QStringLiteral("txt_opaciti_slider"), QRect(6, 18, 186, 24), {});
    PageKit::check(opacity, model(), QStringLiteral("chkAntialias"), QStringLiteral("Anti-aliasing"), QRect(6, 48, 150, 18));
}

void OverlayPageWidget::buildParameterFrame()
{
    QGroupBox *frame = PageKit::group(this, model(), arrayName("Parameter_Frame", 2), QStringLiteral("Parameter"), kParameterFrame);
    // Row i puts its caption at y = 16 + 36i and its slider at y = 30 + 36i, for example 88 and
    // 102 for i = 2.
    for (int i = 0; i < OverlayPage::kParameterControls; ++i) {
        const QString name = arrayName("Parameter_Slider", i);
        // The bound parameter's caption stands above its slider.
        QLabel *caption = PageKit::label(frame, model(), QStringLiteral("%1_caption").arg(name), {}, QRect(8, 16 + 36 * i, 420, 14));
        OptionControl &ctl = holder(name);
        // The caption label mirrors the control's caption and visibility now and on every later
        // change.
        caption->setText(ctl.caption());
        caption->setVisible(ctl.isVisible());
        connect(&ctl, &OptionControl::captionChanged, caption, &QLabel::setText);
        connect(&ctl, &OptionControl::visibleChanged, caption, &QLabel::setVisible);
        slider(frame, name, QRect(8, 30 + 36 * i, 420, 22), [this, i] { m_page.Parameter_Slider_MouseUp(i); });
    }
    for (int i = 0; i < OverlayPage::kParameterControls; ++i)
        // The bound parameter gives the caption.
        PageKit::check(frame, model(), arrayName("Parameter_Check", i), QString(), QRect(8, 166 + 22 * i, 420, 18));
}

void OverlayPageWidget::pageShown() { m_page.pageShown(); }

void OverlayPageWidget::showEvent(QShowEvent *e)
{
    // Watching starts on each show because the native window handle can be missing before the
    // window is first shown.
    OptionPage::showEvent(e);
    watchFocus();
}

// The main window's focus child changes whether the window is active or not (the preview
// window may be the active one); its native window reports each change.
void OverlayPageWidget::watchFocus()
{
    QWindow *handle = window()->windowHandle();
    // A page shown again in the same window keeps its connection; a new native window replaces the
    // old one.
    if (!handle || handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        disconnect(m_watchedWindow, nullptr, this, nullptr);
    m_watchedWindow = handle;
    // The current focus widget is stored so that the first reported change already has a widget it
    // came from.
    m_focused = window()->focusWidget();
    connect(handle, &QWindow::focusObjectChanged, this, &OverlayPageWidget::focusMoved);
}

QWidget *OverlayPageWidget::validatingControl(QWidget *w) const
{
    // Focus leaving one of these controls, or any widget inside one of them, triggers the check;
    // names missing from the page are skipped.
    static const char *const names[] = {"chkAntialias", "chkforebackcolor", "cmbfontname", "cmbFontSize", "color(0)",
                                        "color(1)",     "color(2)",         "color(3)",    "mover(0)",    "mover(1)",
                                        "ov_check_list", "txt_opaciti_slider", "txtoverlay"};
    if (!w)
        return nullptr;
    for (const char *name : names) {
        QWidget *c = control(QLatin1String(name));
        if (c && (c == w || c->isAncestorOf(w)))
            return c;
    }
    return nullptr;
}

void OverlayPageWidget::focusMoved(QObject *now)
{
    // A focus object that is not a widget gives a null target, and no check follows.
    QWidget *to = qobject_cast<QWidget *>(now);
    // m_focused is updated on every change, including those that return early, so the next change
    // starts from the right widget.
    const QPointer<QWidget> from = std::exchange(m_focused, to);
    // m_keepingFocus stops the check's own setFocus from starting another check.
    if (m_keepingFocus || !from || !to || !isVisible())
        return;
    QWidget *leaving = validatingControl(from);
    // Moving within the same control, or into another top-level window, is not a leave.
    if (!leaving || leaving == to || leaving->isAncestorOf(to) || to->window() != window())
        return;
    if (!leaving->isVisible() || !leaving->isEnabled() || !app().flags.PreviewActive)
        return;
    // The check lets pending events run, which must not happen inside the focus change and
    // the click that caused it: it runs right after them and takes the focus back.
    const QPointer<QWidget> moved(to);
    QTimer::singleShot(0, this, [this, from, moved] {
        // The step is skipped if either widget is gone or focus has moved on since; from is tested
        // again after validate, because the events validate runs can destroy it.
        if (!from || !moved || m_focused != moved || !from->isVisible() || !m_page.validate() || !from)
            return;
        // Focus returns to the exact widget that had it, which may be a child of the control being
        // validated.
        m_keepingFocus = true;
        from->setFocus(Qt::OtherFocusReason);
        m_keepingFocus = false;
        // The explicit assignment keeps m_focused right even when setFocus reports no focus change
        // right away.
        m_focused = from;
    });
}
