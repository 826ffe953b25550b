/*
 * Keeps the option pages consistent: each handler is connected to the valueChanged signal of its
 * control, and it enables, clears or shows the controls that depend on it, while some handlers
 * copy a value into the settings mirror. The constructor does all the wiring, through onValue for
 * handlers and through enableWhenTicked for plain rules where a master box enables a list of
 * dependents. A value set in code fires the same signal, so handlers chain: unticking chkStart
 * clears chkStart_minimiert, whose handler then disables and clears chkmax_pass.
 */
#include "common/OptionHandlers.h"

#include "common/AppState.h"
#include "common/Language.h"
#include "common/LanguageTexts.h"
#include "common/Numbers.h"
#include "common/OptionsModel.h"
#include "common/SettingsHooks.h"
#include "common/SettingsMirror.h"

OptionHandlers::OptionHandlers(OptionsModel &model, SettingsMirror &mirror, SettingsHooks &hooks,
                               const LanguageTexts &texts, QObject *parent)
    : QObject(parent), m_model(model), m_mirror(mirror), m_hooks(hooks), m_texts(texts)
{
    onValue("chkpicsave", &OptionHandlers::chkpicsave_Click);
    onValue("chkStart", &OptionHandlers::chkStart_Click);
    onValue("chkStart_minimiert", &OptionHandlers::chkStart_minimiert_Click);
    onValue("asFlatCheck1", &OptionHandlers::asFlatCheck1_Click);
    onValue("einwahl", &OptionHandlers::einwahl_Click);
    onValue("chkbewegung", &OptionHandlers::chkbewegung_Click);
    // These rules only enable or disable; the dependents keep their values when the master is
    // unticked.
    enableWhenTicked("chk_pass", {"txtpass2"});
    enableWhenTicked("chkmax_pass", {"txtpass"});
    enableWhenTicked("speakcheck", {"cmb_speakengines"});
    enableWhenTicked("piclimit", {"piclimitcount"});
    enableWhenTicked("chksecondip", {"txtip", "getip2(0)", "getip2(1)", "get_sec_ip"});
    enableWhenTicked("chkverzclear", {"txtpicanz"});
    onValue("chkforebackcolor", &OptionHandlers::chkforebackcolor_Click);
    onValue("chkAntialias", &OptionHandlers::chkAntialias_Click);
    onValue("txt_opaciti_slider", &OptionHandlers::txt_opaciti_slider_Change);
    onValue("Check_Opacity", &OptionHandlers::Check_Opacity_Click);
    onValue("Check_Transparentcolor", &OptionHandlers::Check_Transparentcolor_Click);
    for (const char *slider : {"Slider_Pic_Puffer", "Slider_Min_Puffer", "Slider_Max_Puffer", "Slider_Pic_Bewegung"})
        connect(&c(slider), &OptionControl::valueChanged, this, [] { UpdateSliderCaptions(); });
}

OptionControl &OptionHandlers::c(const char *name) const { return m_model.c(QLatin1String(name)); }

void OptionHandlers::onValue(const char *control, void (OptionHandlers::*handler)())
{
    // With this as the context object, the connection ends when the handlers object is destroyed.
    connect(&c(control), &OptionControl::valueChanged, this, [this, handler] { (this->*handler)(); });
}

void OptionHandlers::enableWhenTicked(const char *master, std::initializer_list<const char *> dependents)
{
    QList<OptionControl *> deps;
    for (const char *d : dependents)
        deps << &c(d);
    OptionControl *m = &c(master);
    // The master and the dependents are looked up once, here, so each change only compares the
    // master's value with 1; any other value disables them all.
    connect(m, &OptionControl::valueChanged, this, [m, deps] {
        for (OptionControl *d : deps)
            d->setEnabled(m->intValue() == 1);
    });
}

void OptionHandlers::warn(const QString &section, const QString &key)
{
    // Silent until the main window has been activated, and after that only while ShowMessages is
    // 1.
    if (!app().flags.MainActivated || m_mirror.ShowMessages != 1)
        return;
    app().prompts().ask(m_texts.text(section, key), PromptButtons::Ok, PromptIcon::Warning, QStringLiteral(" Corvala"));
}

void OptionHandlers::chkpicsave_Click()
{
    // UiBusy is put back to its earlier value rather than cleared, so a caller that already held
    // it keeps it.
    const bool wasBusy = app().flags.UiBusy;
    app().flags.UiBusy = true;
    const bool on = c("chkpicsave").intValue() == 1;
    c("txtsavepath").setEnabled(on);
    OptionControl &verz = c("chkverzclear");
    // chkverzclear is ticked or cleared only when its enabled state changes, so a box that was
    // already enabled keeps the user's choice.
    if (on && !verz.isEnabled()) {
        verz.setEnabled(true);
        verz.setValue(1);
    } else if (!on && verz.isEnabled()) {
        verz.setEnabled(false);
        verz.setValue(0);
    }
    // This runs after chkverzclear's change, so txtpicanz ends enabled exactly when on, whatever
    // the chkverzclear rule set.
    for (const char *n : {"txtpicanz", "chkbewegung", "Slider_value_Pic_Bewegung", "Slider_Pic_Bewegung"})
        c(n).setEnabled(on);
    // chksound needs both picture saving and chkbewegung ticked.
    c("chksound").setEnabled(on && c("chkbewegung").intValue() == 1);
    app().flags.UiBusy = wasBusy;
}

void OptionHandlers::chkStart_Click()
{
    // Set while the box is reverted below: that setValue fires this handler again, and this return
    // keeps it from calling the hook a second time.
    if (m_revertingStart)
        return;
    OptionControl &box = c("chkStart");
    const bool on = box.intValue() == 1;
    if (!m_hooks.setAutostart(on)) {
        // The entry could not be changed (the hook has logged why): the box shows what is
        // really set up, and no notice follows.
        m_revertingStart = true;
        box.setValue(on ? 0 : 1);
        m_revertingStart = false;
        return;
    }
    c("chkStart_minimiert").setEnabled(on);
    if (!on) {
        c("chkStart_minimiert").setValue(0);
        return;
    }
    // The notice tells what starting with the desktop means; switching it off needs none.
    warn(QStringLiteral("main"), QStringLiteral("Message4"));
}

void OptionHandlers::chkStart_minimiert_Click()
{
    const bool on = c("chkStart_minimiert").intValue() == 1;
    c("chkmax_pass").setEnabled(on);
    if (!on)
        c("chkmax_pass").setValue(0);
}

void OptionHandlers::asFlatCheck1_Click()
{
    const bool on = c("asFlatCheck1").intValue() == 1;
    c("einwahl").setEnabled(on);
    if (!on)
        c("einwahl").setValue(0);
}

void OptionHandlers::einwahl_Click()
{
    const bool on = c("einwahl").intValue() == 1;
    c("rascombo").setEnabled(on);
    if (on)
        warn(QStringLiteral("main"), QStringLiteral("Message5"));
}

void OptionHandlers::chkbewegung_Click()
{
    c("chksound").setEnabled(c("chkbewegung").intValue() == 1);
}

void OptionHandlers::chkforebackcolor_Click()
{
    const bool transparent = c("chkforebackcolor").intValue() == 1;
    m_mirror.FontBackOnEdit = transparent ? 1 : 0;
    c("color(3)").setEnabled(!transparent);
}

// The box's value is copied as it is, not reduced to 0 or 1.
void OptionHandlers::chkAntialias_Click() { m_mirror.TextAntialiasEdit = c("chkAntialias").intValue(); }

void OptionHandlers::txt_opaciti_slider_Change()
{
    const double v = c("txt_opaciti_slider").value();
    // Only a positive value is stored; the slider's range starts at 1, and a value of 0 or below
    // leaves TextAlphaEdit as it was.
    if (v > 0)
        m_mirror.TextAlphaEdit = int(j9::roundToInt(v));
}

void OptionHandlers::Check_Opacity_Click()
{
    const int v = c("Check_Opacity").intValue();
    // Values other than 0 and 1 leave the slider's visibility unchanged.
    if (v == 1 || v == 0)
        c("Opaciti_Slider").setVisible(v == 1);
}

void OptionHandlers::Check_Transparentcolor_Click()
{
    // As with Check_Opacity, only 0 or 1 acts, and both controls below follow the box together.
    const int v = c("Check_Transparentcolor").intValue();
    if (v != 1 && v != 0)
        return;
    c("color(0)").setVisible(v == 1);
    c("Shape2").setVisible(v == 1);
}
