#pragma once
// The overlay page's handlers: the picture overlay, the text overlay and the fourteen effects
// with their parameter controls. Every change goes into the edit state (the page's controls in
// the options model, the edited twins in the settings mirror and EffectTableEdit); the preview
// window draws fresh frames with it, and the save makes it the live overlay.
//
// The page works on the options model only. The preview window and the file and colour dialogs
// come in through OverlayPageHooks, so the handlers run and are tested without a window.

#include <QFont>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class OptionControl;
class OptionsModel;
struct SettingsMirror;

struct OverlayPageHooks {
    // The preview window.
    std::function<void()> RefreshPreview;
    std::function<void(bool show)> ShowTextHandle;
    std::function<void(bool show)> ShowPictureHandle;
    std::function<void()> Picture1_Click;
    std::function<bool()> previewVisible;
    std::function<void()> showPreview;
    // Switches the preview to its picking pointer and puts the mouse pointer in its middle.
    std::function<void()> startColourPick;
    // The dialogs; no value when the user cancelled.
    std::function<std::optional<quint32>(quint32 initial)> chooseColour;
    std::function<std::optional<QString>(const QString &start, const QString &filter)> chooseFile;
};

class OverlayPage {
public:
    static constexpr int kParameterControls = 4;  // of each kind: sliders and check boxes
    // The overlay picture's file filter, in the file dialog's "caption|patterns|" form.
    static QString pictureFilter();

    OverlayPage(OptionsModel &model, SettingsMirror &mirror);

    OverlayPageHooks &hooks() { return m_hooks; }

    // Connects the page's handlers to the changes of its controls in the model.
    void connectModel();

    void Check_Alpha_Click(int index);
    void Check_Opacity_Click();
    void Check_Transparentcolor_Click();
    void Opaciti_Slider_MouseUp();
    void picoverlay_ButtonClick();
    void mover_Click(int index);
    void color_Click(int index);
    void txtoverlay_Change();
    void cmbfontname_Click();
    void cmbFontSize_Click();
    void font_effect_Click(int index);
    void chkforebackcolor_Click();
    void ov_check_list_Click();
    void ov_check_list_DblClick() { ov_check_list_Click(); }
    // The user ticked or unticked a row, selected or not: the row's own flag takes the mark
    // (an effect's edited flag; the overlays' marks are their flags) and the preview follows.
    void ov_check_list_ItemCheck(int row);
    void Parameter_Check_Click(int index);
    void Parameter_Slider_MouseUp(int index);
    // A page control about to lose the focus: true keeps it there (while the preview is active).
    bool validate() const;

    // What the page shows for the page itself being shown: the text sample and the alpha rules.
    void pageShown();

    // The sample label `Labelfont`: the overlay text in the chosen face, size and styles. Its
    // height (per line, in the settings) and size are the text's extent on the frame.
    QFont labelFont() const;
    QSize labelFontSize() const;
    void updateLabelfont();

private:
    OptionControl &c(const QString &name) const;
    OptionControl &at(const char *array, int index) const;
    bool guardEnter();
    void guardLeave();
    void showPictureHandle(bool show);
    void showTextHandle(bool show);
    void refresh();
    void bindParameters(int effect);
    void storeParameter(const char *kind, int index);
    int selectedEffect() const;

    OptionsModel &m_model;
    SettingsMirror &m_mirror;
    OverlayPageHooks m_hooks;
    // The effect whose parameters the parameter controls show; 0 while they show none.
    int m_boundEffect = 0;
};
