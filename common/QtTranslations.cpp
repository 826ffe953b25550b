/*
 * Installs Qt's qtbase catalogue for one locale at a time through the single m_translator. apply
 * caches the last locale and its answer in m_locale and m_found. followLanguageLoads reruns apply
 * with currentLocale on each languageLoaded signal of the options model and logs a missing
 * catalogue once per locale. The destructor removes the translator only when apply installed it.
 */
#include "common/QtTranslations.h"

#include "common/EventLog.h"
#include "common/Messages.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTranslations::QtTranslations(QObject *parent) : QObject(parent) {}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

void QtTranslations::followLanguageLoads()
{
    connect(&settings().model(), &OptionsModel::languageLoaded, this, [this] {
        const QString locale = currentLocale();
        // English needs no catalogue; for any other language the user learns why the buttons
        // stay English, once per language.
        if (!apply(locale) && m_missingReported != locale) {
            m_missingReported = locale;
            LogStatus(Messages::text("QtTranslationsMissing", "Qt's translations for \"%1\" are not installed (%2): its buttons stay English.")
                          .arg(locale, catalogueFolder()));
        }
    });
}

QString QtTranslations::currentLocale()
{
    return settings().texts.text(QStringLiteral("Program"), QStringLiteral("Locale")).trimmed();
}

QString QtTranslations::catalogueFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtTranslations::apply(const QString &locale)
{
    // Asking for the same locale again neither reloads nor reinstalls; the cached answer is
    // repeated.
    if (locale == m_locale)
        return m_found;
    // m_translator is reused, so the old catalogue must leave the application before load replaces
    // its contents.
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    m_locale = locale;
    m_found = true;
    if (locale.isEmpty())
        return true;
    // On failure a locale starting "en" still counts as found, and any other locale counts as
    // missing.
    if (!m_translator.load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), catalogueFolder())) {
        // English needs no catalogue.
        m_found = locale.startsWith(QLatin1String("en"));
        return m_found;
    }
    // An empty catalogue (English's) has nothing to install.
    if (!m_translator.isEmpty())
        m_found = m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_found;
}
