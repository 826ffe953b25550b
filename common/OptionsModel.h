#pragma once
// The option controls of the main window, one `OptionControl` per named control, created with
// their design values (the first-run defaults of the settings). Control arrays are named with
// the index in brackets: "standard_txt(0)", "getip2(1)". Option buttons of one array form a
// group in which choosing one clears the others, as option buttons on one frame do.

#include "common/OptionControl.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class OptionsModel : public QObject {
    Q_OBJECT
public:
    explicit OptionsModel(QObject *parent = nullptr);

    // The control of that name; an unknown name is a programming error and aborts.
    OptionControl &c(const QString &name) const;
    OptionControl *find(const QString &name) const { return m_controls.value(name, nullptr); }
    // "standard_txt", 2 -> the control "standard_txt(2)".
    OptionControl &at(const QString &arrayName, int index) const;
    QStringList names() const { return m_order; }

    // Longest value the settings file gives back.
    static constexpr int kMaxValueChars = 254;

    // Tells the pages that a language file has been read, so captions that no control holds
    // can be taken again.
    void announceLanguage() { emit languageLoaded(); }

signals:
    void languageLoaded();

private:
    OptionControl &add(const QString &name, OptionControl::Kind kind);
    void addArray(const QString &base, int from, int to, OptionControl::Kind kind);
    void createServerPage();
    void createCameraPage();
    void createScriptsPage();
    void createOverlayPage();
    void createFrames();
    void applyDesignValues();
    void disableDependents();
    void linkOptionGroup(const QString &base, int count);

    QHash<QString, OptionControl *> m_controls;
    QStringList m_order;
};
