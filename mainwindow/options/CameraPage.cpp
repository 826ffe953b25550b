/*
 * Builds the camera option page from PageKit helpers bound to the shared OptionsModel, and passes
 * its events on to the CameraPageHooks the owner supplies. The three check boxes and the
 * frame-rate slider are watched through their OptionControl values, not their widgets, so a load
 * of the settings drives the hooks just as a click does. pageShown fills the driver list whenever
 * it is empty and sets its selection. The frame-rate label is rewritten there and on each usable
 * slider change. The empty Frame_Vorschau box beside the camera box is left for the capture
 * window.
 */
#include "mainwindow/options/CameraPage.h"

#include "common/OptionsModel.h"
#include "controls/DMSlider.h"
#include "controls/my_Combo.h"
#include "controls/my_button.h"
#include "mainwindow/options/PageKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

using namespace PageKit;

CameraPage::CameraPage(OptionsModel &model, CameraPageHooks hooks, QWidget *parent)
    : OptionPage(parent), m_model(model), m_hooks(std::move(hooks))
{
    setStyleSheet(PageKit::styleSheet());
    OptionsModel &m = m_model;
    // The box spans x 0 to 281; the preview frame placed at x 291 further down sits just to its
    // right.
    QGroupBox *cam = group(this, m, QStringLiteral("Frame_Cam_box"), QStringLiteral("Camera"), {0, 2, 281, 256});
    // The box is the camera page's visible frame, so it carries that frame's caption in the
    // chosen language ([pic_menue] "framemenuecaption0"); "Camera" stays until one is loaded.
    auto frameCaption = [cam](const QString &caption) {
        // Whitespace around a loaded caption is dropped, and a caption of spaces only counts as
        // none, so the current title stays.
        if (!caption.trimmed().isEmpty())
            cam->setTitle(caption.trimmed());
    };
    // Applied once now for a caption that is already loaded, then again on each captionChanged,
    // such as after a switch of language.
    frameCaption(m.c(QStringLiteral("Frame_Cam")).caption());
    connect(&m.c(QStringLiteral("Frame_Cam")), &OptionControl::captionChanged, cam, frameCaption);
    label(cam, m, QStringLiteral("Label3"), QStringLiteral("Capture driver"), {10, 16, 260, 16});
    my_Combo *drivers = combo(cam, m, QStringLiteral("cbDriver"), {10, 34, 260, 20});
    connect(drivers, &my_Combo::Click, this, [this, drivers] {
        // The hook gets the list row, not the entry's text; row -1 means nothing is chosen and
        // never reaches it.
        const int row = drivers->listBox()->currentRow();
        if (row >= 0)
            m_hooks.cbDriver_Click(row);
    });
    label(cam, m, QStringLiteral("Label5"), QStringLiteral("Frame rate"), {10, 66, 120, 16});
    // Sits on the same row as Label5 and is right-aligned at x 150 to 270. Only this page writes
    // its text.
    m_rateLabel = new QLabel(cam);
    m_rateLabel->setObjectName(QStringLiteral("value_framerate"));
    m_rateLabel->setGeometry(150, 66, 120, 16);
    m_rateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DMSlider *rate = slider(cam, m, QStringLiteral("Slider_Framerate"), {10, 84, 260, 21});
    // Orange while the slider is held and white again on release, so the value being dragged
    // stands out.
    connect(rate, &DMSlider::MouseDown, m_rateLabel, [this] { m_rateLabel->setStyleSheet(QStringLiteral("color: #FF8000;")); });
    connect(rate, &DMSlider::MouseUp, m_rateLabel, [this] { m_rateLabel->setStyleSheet(QStringLiteral("color: #FFFFFF;")); });
    check(cam, m, QStringLiteral("chkPreview"), QStringLiteral("Preview"), {10, 116, 84, 18});
    check(cam, m, QStringLiteral("chkStretch"), QStringLiteral("Stretch"), {96, 116, 84, 18});
    check(cam, m, QStringLiteral("chkCenter"), QStringLiteral("Centre"), {182, 116, 88, 18});
    label(cam, m, QStringLiteral("Label4"), QStringLiteral("Driver dialogs"), {10, 148, 260, 16});
    my_button *format = button(cam, m, QStringLiteral("cmdVideoFormat"), QStringLiteral("Format"), {10, 168, 80, 26});
    my_button *source = button(cam, m, QStringLiteral("cmdVideoSource"), QStringLiteral("Source"), {98, 168, 80, 26});
    my_button *display = button(cam, m, QStringLiteral("cmdVideoDisplay"), QStringLiteral("Display"), {186, 168, 80, 26});
    connect(format, &my_button::Click, this, [this] { m_hooks.cmdVideoFormat_Click(); });
    connect(source, &my_button::Click, this, [this] { m_hooks.cmdVideoSource_Click(); });
    connect(display, &my_button::Click, this, [this] { m_hooks.cmdVideoDisplay_Click(); });

    // The capture window covers the frame's inside; a caption would be hidden under it.
    m_preview = new QGroupBox(this);
    m_preview->setObjectName(QStringLiteral("Frame_Vorschau"));
    // Parented to the page, not to the camera box, so it lies beside that box and not inside it.
    m_preview->setGeometry(291, 7, 332, 248);

    // The handlers follow every change of their boxes, also a load of the settings.
    for (const char *name : {"chkPreview", "chkStretch", "chkCenter"}) {
        OptionControl &c = m.c(QLatin1String(name));
        const QString n = QLatin1String(name);
        // One lambda serves all three boxes and picks the hook by the captured name. The double is
        // truncated, so 1.0 arrives as 1.
        connect(&c, &OptionControl::valueChanged, this, [this, n](double v) {
            const int value = int(v);
            if (n == QStringLiteral("chkPreview"))
                m_hooks.chkPreview_Click(value);
            else if (n == QStringLiteral("chkStretch"))
                m_hooks.chkStretch_Click(value);
            else
                m_hooks.chkCenter_Click(value);
        });
    }
    // The handler reads the value back from the model instead of taking the signal's argument.
    connect(&m.c(QStringLiteral("Slider_Framerate")), &OptionControl::valueChanged, this,
            &CameraPage::Slider_Framerate_Change);
}

void CameraPage::Slider_Framerate_Change()
{
    const double v = m_model.c(QStringLiteral("Slider_Framerate")).value();
    // A value below 1 changes nothing: neither the preview rate nor the label, which keeps the
    // last rate it showed.
    if (v < 1)
        return;
    // Truncated for the hook, e.g. 15.0 becomes 15, while the label shows the double as
    // QString::number formats it, e.g. "Framerate 15".
    m_hooks.setPreviewRate(int(v));
    m_rateLabel->setText(QStringLiteral("Framerate ") + QString::number(v));
}

void CameraPage::pageShown()
{
    OptionControl &drivers = m_model.c(QStringLiteral("cbDriver"));
    // Filled only while empty, so reopening the page keeps the list and its selection.
    if (drivers.count() == 0)
        m_hooks.fillDriverList();
    // Without a capture device the list holds the notice [main] "Fehler2" alone and there is
    // no driver to select: the notice stays shown, and the stored driver stays as it is.
    const int current = m_hooks.currentDriverIndex();
    // The hook's index wins when it lies within the list; e.g. 2 with three entries selects the
    // third. Otherwise the first entry is chosen, but only when nothing is selected yet.
    if (current >= 0 && current < drivers.count())
        drivers.setListIndex(current);
    else if (drivers.count() >= 1 && drivers.listIndex() < 0)
        drivers.setListIndex(0);
    // Unlike Slider_Framerate_Change, this writes the label even for a value below 1.
    m_rateLabel->setText(QStringLiteral("Framerate ") + QString::number(m_model.c(QStringLiteral("Slider_Framerate")).value()));
}
