#pragma once
// Qt's own texts (the buttons of every question box, the file dialogs) in the chosen language:
// the `qtbase` catalogue of the system's Qt translations, for the locale that a language file
// names in [Program] "Locale". The server follows every load of a language file, so a language
// chosen on the server page reaches Qt's texts at once; the viewer applies its language once.

#include <QObject>
#include <QString>
#include <QTranslator>

class QtTranslations : public QObject {
    Q_OBJECT
public:
    explicit QtTranslations(QObject *parent = nullptr);
    ~QtTranslations() override;

    // Follows the options model's language loads from now on; a language whose catalogue is
    // not installed is named once in the event log.
    void followLanguageLoads();
    // Installs the catalogue of a locale ("de"); an empty locale, or one without a catalogue,
    // leaves Qt's texts in English. False when a catalogue was wanted and not found.
    bool apply(const QString &locale);
    // The locale that the current language file names.
    static QString currentLocale();
    // Where the system keeps Qt's catalogues.
    static QString catalogueFolder();
    QString installedLocale() const { return m_locale; }

private:
    QTranslator m_translator;
    bool m_installed = false;
    bool m_found = true;  // the last apply's answer
    QString m_locale;
    QString m_missingReported;
};
