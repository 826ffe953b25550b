/*
 * Handles the overlay options page. connectModel ties each page control's value or text signal to
 * its handler. Edits go into the SettingsMirror (colours, font effects, effect table), and the
 * preview handles and redraw run through optional hooks. Most handlers do nothing until the main
 * window is activated. OverlayUpdating in app().flags stops guarded handlers from re-entering one
 * another.
 */
#include "capture/OverlayPage.h"

#include "capture/OverlaysPage.h"
#include "common/AppState.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsMirror.h"
#include "common/SettingsStore.h"
#include "common/UiBusyScope.h"
#include "imgx/ImageText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

bool mainActivated() { return app().flags.MainActivated; }

} // namespace

QString OverlayPage::pictureFilter()
{
    // The filter is made of "description|pattern" pairs joined by '|'.
    return QStringLiteral("All Images|*.jpg;*.bmp|") + QStringLiteral("Joint Photographic Experts Group  <JPG>|*.jpg|")
        + QStringLiteral("Windows Bitmap  <BMP>|*.bmp|") + QStringLiteral("All Files|*.*");
}

OverlayPage::OverlayPage(OptionsModel &model, SettingsMirror &mirror) : m_model(model), m_mirror(mirror) {}

OptionControl &OverlayPage::c(const QString &name) const { return m_model.c(name); }
OptionControl &OverlayPage::at(const char *array, int index) const { return m_model.at(QLatin1String(array), index); }

void OverlayPage::connectModel()
{
    // The control is the connection's context object, so the connection ends when the control is
    // destroyed.
    const auto onValue = [this](OptionControl &control, std::function<void()> handler) {
        QObject::connect(&control, &OptionControl::valueChanged, &control, [handler] { handler(); });
    };
    for (int i = 0; i < 4; ++i)
        onValue(at("Check_Alpha", i), [this, i] { Check_Alpha_Click(i); });
    onValue(c(QStringLiteral("Check_Opacity")), [this] { Check_Opacity_Click(); });
    onValue(c(QStringLiteral("Check_Transparentcolor")), [this] { Check_Transparentcolor_Click(); });
    onValue(c(QStringLiteral("chkforebackcolor")), [this] { chkforebackcolor_Click(); });
    for (int i = 0; i < kParameterControls; ++i)
        onValue(at("Parameter_Check", i), [this, i] { Parameter_Check_Click(i); });
    QObject::connect(&c(QStringLiteral("txtoverlay")), &OptionControl::textChanged, &c(QStringLiteral("txtoverlay")),
                     [this] { txtoverlay_Change(); });
    // The font lists change their text when the user chooses an entry.
    QObject::connect(&c(QStringLiteral("cmbfontname")), &OptionControl::textChanged, &c(QStringLiteral("cmbfontname")),
                     [this] { cmbfontname_Click(); });
    QObject::connect(&c(QStringLiteral("cmbFontSize")), &OptionControl::textChanged, &c(QStringLiteral("cmbFontSize")),
                     [this] { cmbFontSize_Click(); });
}

// Returns false while another guarded update runs. After a true result, the caller must call
// guardLeave on every path.
bool OverlayPage::guardEnter()
{
    AppFlags &f = app().flags;
    if (f.OverlayUpdating)
        return false;
    f.OverlayUpdating = true;
    return true;
}

void OverlayPage::guardLeave() { app().flags.OverlayUpdating = false; }

// This and the next two helpers do nothing when their hook is not set.
void OverlayPage::showPictureHandle(bool show)
{
    if (m_hooks.ShowPictureHandle)
        m_hooks.ShowPictureHandle(show);
}

void OverlayPage::showTextHandle(bool show)
{
    if (m_hooks.ShowTextHandle)
        m_hooks.ShowTextHandle(show);
}

void OverlayPage::refresh()
{
    if (m_hooks.RefreshPreview)
        m_hooks.RefreshPreview();
}

void OverlayPage::Check_Alpha_Click(int index)
{
    Q_UNUSED(index);  // the rules look at the whole-picture and the mask-colour boxes only
    if (!mainActivated())
        return;
    UiBusyScope busy;
    // Any value other than 0 or 1 leaves the enabled states unchanged.
    const int whole = at("Check_Alpha", 0).intValue();
    if (whole == 1 || whole == 0) {
        // Alpha on enables the three alpha sub-boxes and colour 1, and disables the
        // transparent-colour box, colour 0 and the opacity controls; alpha off does the reverse.
        const bool alpha = whole == 1;
        for (int i = 1; i <= 3; ++i)
            at("Check_Alpha", i).setEnabled(alpha);
        at("color", 1).setEnabled(alpha);
        c(QStringLiteral("Check_Transparentcolor")).setEnabled(!alpha);
        at("color", 0).setEnabled(!alpha);
        c(QStringLiteral("Check_Opacity")).setEnabled(!alpha);
        c(QStringLiteral("Opaciti_Slider")).setEnabled(!alpha);
    }
    // The mask-colour box shows or hides colour 1 and its swatch, Shape3.
    const int maskColour = at("Check_Alpha", 2).intValue();
    if (maskColour == 1 || maskColour == 0) {
        at("color", 1).setVisible(maskColour == 1);
        c(QStringLiteral("Shape3")).setVisible(maskColour == 1);
    }
    showPictureHandle(false);
    refresh();
}

// The visible and enabled states of these two follow the settings' own rules (they run at
// loading too); the page adds the preview's response once the window is up.
void OverlayPage::Check_Opacity_Click()
{
    if (!mainActivated())
        return;
    UiBusyScope busy;
    showPictureHandle(false);
    refresh();
}

void OverlayPage::Check_Transparentcolor_Click() { Check_Opacity_Click(); }

// Acts on release only, and does not check activation.
void OverlayPage::Opaciti_Slider_MouseUp()
{
    showPictureHandle(false);
    refresh();
}

void OverlayPage::picoverlay_ButtonClick()
{
    UiBusyScope busy;
    if (!m_hooks.chooseFile)
        return;
    // The dialog starts from the current file text.
    const std::optional<QString> file = m_hooks.chooseFile(c(QStringLiteral("picoverlay")).text(), pictureFilter());
    if (!file)
        return;  // cancelled: the file box, row 0 and the handle stay as they were
    c(QStringLiteral("picoverlay")).setText(*file);
    // A new file selects row 0 and shows the picture handle.
    mover_Click(0);
}

void OverlayPage::mover_Click(int index)
{
    // Only row 0 (picture) and row 1 (text) have handles.
    if (!mainActivated() || index < 0 || index > 1)
        return;
    UiBusyScope busy;
    if (!guardEnter())
        return;
    c(QStringLiteral("ov_check_list")).setTicked(index, true);
    if (index == 0)
        showPictureHandle(true);
    else
        showTextHandle(true);
    guardLeave();
}

void OverlayPage::color_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    // A hidden preview is shown first, and processEvents lets it appear before any picking starts.
    if (m_hooks.previewVisible && !m_hooks.previewVisible() && m_hooks.showPreview) {
        m_hooks.showPreview();
        QCoreApplication::processEvents();
    }
    UiBusyScope busy;
    // Colour 0 is picked from the preview, not through a dialog.
    if (index == 0) {
        if (m_hooks.Picture1_Click)
            m_hooks.Picture1_Click();
        if (m_hooks.startColourPick)
            m_hooks.startColourPick();
        return;
    }
    static const char *const kSwatch[] = {"Shape2", "Shape3", "Shape7", "Shape1"};
    OptionControl &swatch = c(QLatin1String(kSwatch[index]));
    // A missing hook counts as a cancelled dialog.
    const std::optional<quint32> chosen = m_hooks.chooseColour ? m_hooks.chooseColour(swatch.fillColor()) : std::nullopt;
    if (!chosen)
        return;  // a cancelled dialog changes nothing
    // The top byte is dropped, and the value stored in the mirror is read back from the swatch.
    swatch.setFillColor(*chosen & 0xFFFFFF);
    const int colour = int(swatch.fillColor());
    // 1 is the alpha colour, 2 the font colour and 3 the font back colour.
    switch (index) {
    case 1: m_mirror.AlphaColorEdit = colour; break;
    case 2: m_mirror.FontColorEdit = colour; break;
    default: m_mirror.FontBackColorEdit = colour; break;
    }
    // Text colours bring up the text handle.
    if (index >= 2)
        showTextHandle(true);
    refresh();
}

void OverlayPage::txtoverlay_Change()
{
    if (!guardEnter())
        return;
    updateLabelfont();
    if (mainActivated())
        showTextHandle(true);
    guardLeave();
}

void OverlayPage::cmbfontname_Click()
{
    UiBusyScope busy;
    if (!guardEnter())
        return;
    updateLabelfont();
    // The handle shows only while the overlay frame is visible.
    if (c(QStringLiteral("Frame_Overlay")).isVisible() && mainActivated())
        showTextHandle(true);
    guardLeave();
}

void OverlayPage::cmbFontSize_Click() { cmbfontname_Click(); }

void OverlayPage::font_effect_Click(int index)
{
    // Copies the three button colours and mirror flags for ToggleFontEffect; only the clicked
    // entry is written back.
    FontEffectButtons buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.font_effect[size_t(i)] = at("font_effect", i).fillColor();
        buttons.FontEffectEdit[size_t(i)] = m_mirror.FontEffectEdit[size_t(i)];
    }
    if (!ToggleFontEffect(index, buttons))
        return;
    at("font_effect", index).setFillColor(quint32(buttons.font_effect[size_t(index)]));
    m_mirror.FontEffectEdit[size_t(index)] = buttons.FontEffectEdit[size_t(index)];
    updateLabelfont();
    if (mainActivated())
        showTextHandle(true);
}

void OverlayPage::chkforebackcolor_Click()
{
    if (!mainActivated())
        return;
    UiBusyScope busy;
    if (!guardEnter())
        return;
    showTextHandle(true);
    guardLeave();
}

int OverlayPage::selectedEffect() const
{
    // Rows 0 and 1 are the picture and the text; row n from 2 up is effect n-1, so row 3 is effect
    // 2. Lower rows give 0.
    const int row = c(QStringLiteral("ov_check_list")).listIndex();
    return row >= 2 ? row - 1 : 0;
}

void OverlayPage::ov_check_list_Click()
{
    if (!mainActivated())
        return;
    UiBusyScope busy;
    OptionControl &list = c(QStringLiteral("ov_check_list"));
    const int row = list.listIndex();
    // All three parameter frames are hidden before the row's own frame is shown.
    for (int i = 0; i < 3; ++i)
        at("Parameter_Frame", i).setVisible(false);
    if (row >= 2) {
        showPictureHandle(false);
        showTextHandle(false);
        const int effect = row - 1;
        // The row's tick becomes the effect's enabled flag; rows beyond the table are ignored.
        if (effect < m_mirror.EffectTableEdit.size())
            m_mirror.EffectTableEdit[effect].enabled = list.isTicked(row) ? 1 : 0;
        bindParameters(effect);
    } else if (row >= 0) {
        at("Parameter_Frame", row).setVisible(true);
        const bool ticked = list.isTicked(row);
        showPictureHandle(ticked && row == 0);
        showTextHandle(ticked && row == 1);
    }
    refresh();
}

void OverlayPage::ov_check_list_ItemCheck(int row)
{
    if (!mainActivated())
        return;
    OptionControl &list = c(QStringLiteral("ov_check_list"));
    if (row < 0 || row >= list.count())
        return;
    // The selected row's tick runs the selection as well: its handle shows or hides.
    if (row == list.listIndex()) {
        ov_check_list_Click();
        return;
    }
    UiBusyScope busy;
    const int effect = row - 1;
    if (row >= 2 && effect < m_mirror.EffectTableEdit.size())
        m_mirror.EffectTableEdit[effect].enabled = list.isTicked(row) ? 1 : 0;
    refresh();
}

// Binds the effect's parameters, in order, to the first controls of their kind. An effect
// with more than four parameters of one kind gets the first four bound; the rest stay
// unbound rather than failing the whole selection.
void OverlayPage::bindParameters(int effect)
{
    // Cleared first, so storeParameter rejects changes while no effect is bound.
    m_boundEffect = 0;
    for (int i = 0; i < kParameterControls; ++i) {
        at("Parameter_Slider", i).setVisible(false);
        at("Parameter_Check", i).setVisible(false);
    }
    if (effect < 1 || effect >= m_mirror.EffectTableEdit.size())
        return;
    const EffectDef &def = m_mirror.EffectTableEdit.at(effect);
    int sliders = 0;
    int checks = 0;
    // Parameters start at index 1 and are bounded by both paramCount and the list size.
    for (int p = 1; p <= def.paramCount && p < def.params.size(); ++p) {
        const EffectParam &param = def.params.at(p);
        if (param.kind == u"slider" && sliders < kParameterControls) {
            OptionControl &slider = at("Parameter_Slider", sliders++);
            if (slider.value() > param.maximum)
                slider.setValue(param.value);
            // The slider spans the parameter's own range: Contrast goes down to -100, and
            // a parameter whose lowest value is 1 cannot be set to 0.
            slider.setRange(param.minimum, param.maximum);
            slider.setValue(param.value);
            slider.setCaption(param.caption);
            slider.setVisible(true);
            // Frame 2 holds the parameter controls and shows once any control is bound.
            at("Parameter_Frame", 2).setVisible(true);
        } else if (param.kind == u"check" && checks < kParameterControls) {
            OptionControl &check = at("Parameter_Check", checks++);
            check.setCaption(param.caption);
            check.setValue(param.value);
            check.setVisible(true);
            at("Parameter_Frame", 2).setVisible(true);
        }
    }
    // Set only once binding has finished.
    m_boundEffect = effect;
}

void OverlayPage::storeParameter(const char *kind, int index)
{
    const bool slider = qstrcmp(kind, "slider") == 0;
    OptionControl &control = at(slider ? "Parameter_Slider" : "Parameter_Check", index);
    // Hidden controls are not bound, so they change nothing.
    if (!control.isVisible())
        return;
    // A control changes only the effect whose parameters it shows, even when the list's
    // selection has moved on before the panel followed it.
    const int effect = m_boundEffect;
    if (effect < 1 || effect >= m_mirror.EffectTableEdit.size() || effect != selectedEffect())
        return;
    EffectDef &def = m_mirror.EffectTableEdit[effect];
    // The index counts parameters of the same kind only: with slider, check, slider, slider index
    // 1 is parameter 3.
    int seen = 0;
    for (int p = 1; p <= def.paramCount && p < def.params.size(); ++p) {
        if (def.params.at(p).kind != QLatin1String(kind))
            continue;
        if (seen++ == index) {
            // Stored as a whole number.
            def.params[p].value = double(j9::roundToInt(control.value()));
            refresh();
            return;
        }
    }
}

void OverlayPage::Parameter_Check_Click(int index)
{
    UiBusyScope busy;
    storeParameter("check", index);
}

// Sliders store their value on mouse release only.
void OverlayPage::Parameter_Slider_MouseUp(int index) { storeParameter("slider", index); }

bool OverlayPage::validate() const
{
    // Pending events run first, so they can update PreviewActive before it is read.
    QCoreApplication::processEvents();
    return app().flags.PreviewActive;
}

void OverlayPage::pageShown()
{
    // Re-enables the preview, refreshes the label font and reapplies the alpha rules as if box 0
    // had been clicked.
    app().flags.PreviewSuppressed = false;
    updateLabelfont();
    Check_Alpha_Click(0);
}

QFont OverlayPage::labelFont() const
{
    QFont font;
    const QString face = c(QStringLiteral("cmbfontname")).text();
    if (!face.isEmpty())
        font.setFamily(face);
    // The sizes are points at the design's 96 dots per inch.
    const long long points = j9::leadingInteger(c(QStringLiteral("cmbFontSize")).text());
    // Example: 12 points gives 16 pixels; a size of 0 or no number still gives 1 pixel.
    font.setPixelSize(std::max(1, int(j9::roundToInt(points * 96.0 / 72.0))));
    // Effect flags are 0 bold, 1 italic and 2 underline.
    font.setBold(m_mirror.FontEffectEdit[0] != 0);
    font.setItalic(m_mirror.FontEffectEdit[1] != 0);
    font.setUnderline(m_mirror.FontEffectEdit[2] != 0);
    return font;
}

QSize OverlayPage::labelFontSize() const
{
    // Font metrics need a GUI application; without one, the size is empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QFontMetrics fm(labelFont());
    const QStringList lines = imgx::splitTextLines(c(QStringLiteral("Labelfont")).caption());
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // The width is the widest line, and the height is the line count times the line height.
    return {width, int(lines.size()) * fm.height()};
}

void OverlayPage::updateLabelfont()
{
    OptionControl &label = c(QStringLiteral("Labelfont"));
    label.setCaption(c(QStringLiteral("txtoverlay")).text());
    const QSize size = labelFontSize();
    // Example: 32 pixels at 15 twips per pixel gives 480. A zero height leaves the label's
    // previous height.
    if (size.height() > 0)
        label.setHeightTwips(int(j9::roundToInt(size.height() * settings().hooks.twipsPerPixelX())));
}
