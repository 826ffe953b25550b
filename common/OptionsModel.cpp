/*
 * Creates every named option control of the main window once, keyed by name in a hash, and keeps
 * the creation order for names(). The constructor's order matters: all pages are built first, then
 * labels for language captions that name no control yet, then the design values, then the disabled
 * dependents, and last the option-button groups, so the design ticks set before the linking never
 * run the group logic. Lookups through c abort on an unknown name, so every name the handlers use
 * must be created here.
 */
#include "common/OptionsModel.h"

#include "common/LanguageKeys.h"
#include "common/SettingsCodec.h"

#include <QtGlobal>

using Kind = OptionControl::Kind;

OptionsModel::OptionsModel(QObject *parent) : QObject(parent)
{
    createFrames();
    createServerPage();
    createCameraPage();
    createScriptsPage();
    createOverlayPage();
    // Every control that a language caption names exists, so captions always have a target.
    for (const auto &g : LanguageKeys::generally()) {
        if (!g.control.isEmpty() && !find(g.control))
            add(g.control, Kind::Label);
    }
    add(QStringLiteral("fast_label"), Kind::Label);
    applyDesignValues();
    // Runs after the design values, so initial ticks such as getip2(0) stay set while their
    // controls start disabled.
    disableDependents();
    // Each call links the two buttons of one array, for example getip2(0) and getip2(1).
    linkOptionGroup(QStringLiteral("getip2"), 2);
    linkOptionGroup(QStringLiteral("highend_listing"), 2);
    linkOptionGroup(QStringLiteral("highend_p18"), 2);
}

OptionControl &OptionsModel::c(const QString &name) const
{
    OptionControl *ctl = find(name);
    // qFatal ends the program, so callers never receive a null control.
    if (!ctl)
        qFatal("unknown option control %s", qPrintable(name));
    return *ctl;
}

OptionControl &OptionsModel::at(const QString &arrayName, int index) const
{
    // The name is built as base(index): "Check_Alpha" with 2 gives "Check_Alpha(2)".
    return c(QStringLiteral("%1(%2)").arg(arrayName).arg(index));
}

OptionControl &OptionsModel::add(const QString &name, Kind kind)
{
    // The model is the QObject parent, so it owns the control and deletes it along with itself.
    auto *ctl = new OptionControl(name, kind, this);
    // Boxes accept no more than the settings file can give back.
    if (kind == Kind::TextBox || kind == Kind::ComboBox)
        ctl->setMaxLength(kMaxValueChars);
    // The hash serves lookups by name; m_order keeps the creation order for names().
    m_controls.insert(name, ctl);
    m_order.append(name);
    return *ctl;
}

void OptionsModel::addArray(const QString &base, int from, int to, Kind kind)
{
    // Both bounds are inclusive: from 0 to 3 creates four controls, (0) through (3).
    for (int i = from; i <= to; ++i)
        add(QStringLiteral("%1(%2)").arg(base).arg(i), kind);
}

void OptionsModel::createFrames()
{
    for (const char *n : {"Frame_Cam", "Frame_Script", "Frame_Server", "Frame_Overlay", "Frame_Help", "fast_frame",
                          "standard_frame", "highend_frame"})
        add(QLatin1String(n), Kind::Frame);
    addArray(QStringLiteral("asFlatFrame2"), 1, 2, Kind::Frame);
}

void OptionsModel::createServerPage()
{
    add(QStringLiteral("Combo_Sprache"), Kind::ComboBox);
    for (const char *n : {"txtport", "txtpicanz", "piclimitcount", "txtip", "txtpass", "txtpass2", "txtsavepath"})
        add(QLatin1String(n), Kind::TextBox);
    for (const char *n : {"chksecondip", "chkpicsave", "chkverzclear", "chkbewegung", "chksound", "chk_highperfcam",
                          "chkStart", "chkStart_minimiert", "chk_pass", "chkmax_pass", "speakcheck", "chk_user_sound",
                          "chk_user_tracker", "piclimit", "asFlatCheck1", "einwahl", "schowerr"})
        add(QLatin1String(n), Kind::CheckBox);
    addArray(QStringLiteral("getip2"), 0, 1, Kind::OptionButton);
    add(QStringLiteral("get_sec_ip"), Kind::Button);
    add(QStringLiteral("txtip1"), Kind::CheckList);
    add(QStringLiteral("cmb_speakengines"), Kind::ComboBox);
    add(QStringLiteral("rascombo"), Kind::ComboBox);
    for (const char *n : {"Slider_Pic_Bewegung", "Slider_Pic_Puffer", "Slider_Max_Puffer", "Slider_Min_Puffer"})
        add(QLatin1String(n), Kind::Slider);
    for (const char *n : {"Slider_value_Pic_Bewegung", "slider_value_pics", "slider_value_max", "slider_value_min"})
        add(QLatin1String(n), Kind::Label);
}

void OptionsModel::createCameraPage()
{
    add(QStringLiteral("cbDriver"), Kind::ComboBox);
    add(QStringLiteral("Slider_Framerate"), Kind::Slider);
    for (const char *n : {"chkPreview", "chkStretch", "chkCenter"})
        add(QLatin1String(n), Kind::CheckBox);
}

void OptionsModel::createScriptsPage()
{
    // highend_txt runs from (0) to (6); highend_txt(4) later gets the line-break limiter.
    addArray(QStringLiteral("highend_txt"), 0, 6, Kind::TextBox);
    addArray(QStringLiteral("highend_listing"), 0, 1, Kind::OptionButton);
    addArray(QStringLiteral("highend_p18"), 0, 1, Kind::OptionButton);
    for (const char *n : {"regeln_chk", "high_scriptactiv_chk", "standard_scriptactiv_chk", "fast_scriptactiv_chk"})
        add(QLatin1String(n), Kind::CheckBox);
    addArray(QStringLiteral("standard_txt"), 0, 3, Kind::TextBox);
    addArray(QStringLiteral("standard_txtbtn"), 0, 2, Kind::TextBox);
}

void OptionsModel::createOverlayPage()
{
    add(QStringLiteral("ov_check_list"), Kind::CheckList);
    add(QStringLiteral("txtoverlay"), Kind::TextBox);
    add(QStringLiteral("cmbFontSize"), Kind::ComboBox);
    add(QStringLiteral("cmbfontname"), Kind::ComboBox);
    addArray(QStringLiteral("font_effect"), 0, 2, Kind::Button);
    add(QStringLiteral("txt_opaciti_slider"), Kind::Slider);
    add(QStringLiteral("Opaciti_Slider"), Kind::Slider);
    add(QStringLiteral("picoverlay"), Kind::TextBox);
    for (const char *n : {"Shape2", "Shape3", "Shape7", "Shape1"})
        add(QLatin1String(n), Kind::Shape);
    for (const char *n : {"chkAntialias", "Check_Transparentcolor", "Check_Opacity", "chkforebackcolor"})
        add(QLatin1String(n), Kind::CheckBox);
    addArray(QStringLiteral("Check_Alpha"), 0, 3, Kind::CheckBox);
    addArray(QStringLiteral("color"), 0, 3, Kind::Button);
    addArray(QStringLiteral("mover"), 0, 1, Kind::Button);
    add(QStringLiteral("Labelfont"), Kind::Label);
    // The parameter controls the selected effect binds, and the three parameter frames.
    addArray(QStringLiteral("Parameter_Slider"), 0, 3, Kind::Slider);
    addArray(QStringLiteral("Parameter_Check"), 0, 3, Kind::CheckBox);
    addArray(QStringLiteral("Parameter_Frame"), 0, 2, Kind::Frame);
}

// The design values of the form are the defaults of a first run.
void OptionsModel::applyDesignValues()
{
    c(QStringLiteral("txtport")).setText(QStringLiteral("3080"));
    c(QStringLiteral("txtpicanz")).setText(QStringLiteral("30"));
    c(QStringLiteral("piclimitcount")).setText(QStringLiteral("2"));
    // Each entry gives a range and a starting value, and every value lies inside its range; for
    // example, txt_opaciti_slider starts at 180 within 1 to 255.
    struct SliderDesign { const char *name; double min; double max; double value; };
    // The text's opacity starts at 1: the stored 0 has always meant "no opacity stored yet",
    // so a slider at 0 would show a transparent text that the picture never draws.
    for (const SliderDesign &s : {SliderDesign{"Slider_Pic_Puffer", 0, 50, 5}, SliderDesign{"Slider_Min_Puffer", 0, 1000, 100},
                                  SliderDesign{"Slider_Max_Puffer", 0, 2000, 1000}, SliderDesign{"Slider_Pic_Bewegung", 0, 60, 10},
                                  SliderDesign{"Slider_Framerate", 0, 10, 5}, SliderDesign{"Opaciti_Slider", 0, 255, 200},
                                  SliderDesign{"txt_opaciti_slider", 1, 255, 180}}) {
        OptionControl &ctl = c(QLatin1String(s.name));
        ctl.setRange(s.min, s.max);
        ctl.setValue(s.value);
    }
    // The server listens on this port; a stored number outside it loads the design port.
    c(QStringLiteral("txtport")).setRange(1, 65535);
    // The live picture shows from the first start: a preview that is off looks like a dead camera.
    for (const char *n : {"schowerr", "chk_user_sound", "chk_user_tracker", "chkPreview", "chkStretch"})
        c(QLatin1String(n)).setValue(1);
    // One button of each option group starts chosen; the group links are made later, so these
    // calls clear nothing.
    c(QStringLiteral("getip2(0)")).setValue(1);
    c(QStringLiteral("highend_listing(0)")).setValue(1);
    c(QStringLiteral("highend_p18(1)")).setValue(1);
    c(QStringLiteral("Shape2")).setFillColor(0xFFFFFF);
    c(QStringLiteral("Shape3")).setFillColor(0x000000);
    c(QStringLiteral("Shape7")).setFillColor(0xFFFFFF);
    c(QStringLiteral("Shape1")).setFillColor(0x000000);
    // All three font_effect buttons, (0) to (2), get the same fill.
    for (int i = 0; i <= 2; ++i)
        at(QStringLiteral("font_effect"), i).setFillColor(0xFFFFFF);
    c(QStringLiteral("Labelfont")).setHeightTwips(285);
    // Row 0 of the overlay list is selected at start: the picture overlay's frame shows, and
    // the parameter controls wait hidden until an effect binds them.
    for (int i = 0; i <= 3; ++i) {
        at(QStringLiteral("Parameter_Slider"), i).setVisible(false);
        at(QStringLiteral("Parameter_Check"), i).setVisible(false);
    }
    for (int i = 0; i <= 2; ++i) {
        at(QStringLiteral("Parameter_Frame"), i).setCaption(QStringLiteral(" Parameter"));
        // Only index 0 stays visible; (1) and (2) are hidden.
        at(QStringLiteral("Parameter_Frame"), i).setVisible(i == 0);
    }
    // Frame_Cam and fast_frame are not in this list, so they keep the visibility they were created
    // with.
    for (const char *n : {"Frame_Script", "Frame_Server", "Frame_Overlay", "Frame_Help", "standard_frame", "highend_frame"})
        c(QLatin1String(n)).setVisible(false);
    // The overlay text and the listing description keep their line breaks in the file as
    // "vbcrlf" (six characters each), so their limit applies to the encoded text.
    c(QStringLiteral("txtoverlay")).setTextLimiter(&SettingsCodec::limitLineBreakText);
    c(QStringLiteral("highend_txt(4)")).setTextLimiter(&SettingsCodec::limitLineBreakText);
}

void OptionsModel::disableDependents()
{
    // These start disabled; the handlers' rules enable them once their master control is ticked,
    // for example txtpass follows chkmax_pass.
    for (const char *n : {"getip2(0)", "getip2(1)", "get_sec_ip", "txtip", "chkStart_minimiert", "chkverzclear",
                          "chkbewegung", "chksound", "Check_Alpha(1)", "Check_Alpha(2)", "Check_Alpha(3)", "chkmax_pass",
                          "txtpass", "txtpass2", "rascombo", "einwahl", "piclimitcount", "highend_listing(0)",
                          "highend_listing(1)", "highend_p18(0)", "highend_p18(1)", "asFlatFrame2(1)",
                          "asFlatFrame2(2)", "txtsavepath", "txtpicanz", "Slider_Pic_Bewegung",
                          "Slider_value_Pic_Bewegung", "cmb_speakengines"})
        c(QLatin1String(n)).setEnabled(false);
}

void OptionsModel::linkOptionGroup(const QString &base, int count)
{
    // One connection per button, and each one knows its own index i.
    for (int i = 0; i < count; ++i) {
        OptionControl *self = &at(base, i);
        connect(self, &OptionControl::valueChanged, this, [this, base, count, i](double v) {
            // Only a button turned to 1 acts; the setValue(0) calls below fire the other buttons'
            // connections, which return here, so clearing does not cascade.
            if (v != 1)
                return;
            // Example with count 2: when highend_p18(0) becomes 1, highend_p18(1) is set to 0.
            for (int j = 0; j < count; ++j) {
                if (j != i)
                    at(base, j).setValue(0);
            }
        });
    }
}
