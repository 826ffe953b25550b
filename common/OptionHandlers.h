#pragma once
// The enabling rules of the option pages as the settings load relies on them: each runs when
// its control's value changes, whether the user or the code changed it, so a load that flips a
// box runs the box's handler exactly once. Warnings stay silent until the main window's first
// activation, and then follow the "show messages" option.

#include <QObject>

class OptionsModel;
class OptionControl;
struct SettingsMirror;
struct SettingsHooks;
class LanguageTexts;

class OptionHandlers : public QObject {
    Q_OBJECT
public:
    OptionHandlers(OptionsModel &model, SettingsMirror &mirror, SettingsHooks &hooks, const LanguageTexts &texts,
                   QObject *parent = nullptr);

    void chkpicsave_Click();
    void chkStart_Click();

private:
    void onValue(const char *control, void (OptionHandlers::*handler)());
    void enableWhenTicked(const char *master, std::initializer_list<const char *> dependents);
    void asFlatCheck1_Click();
    void einwahl_Click();
    void chkStart_minimiert_Click();
    void chkbewegung_Click();
    void chkforebackcolor_Click();
    void chkAntialias_Click();
    void txt_opaciti_slider_Change();
    void Check_Opacity_Click();
    void Check_Transparentcolor_Click();
    void warn(const QString &section, const QString &key);
    OptionControl &c(const char *name) const;

    OptionsModel &m_model;
    SettingsMirror &m_mirror;
    SettingsHooks &m_hooks;
    const LanguageTexts &m_texts;
    bool m_revertingStart = false;
};
