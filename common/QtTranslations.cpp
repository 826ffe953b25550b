#include "startup/QtTranslations.h"

#include "common/EventLog.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTranslations::QtTranslations(QObject *parent) : QObject(parent)
{
    connect(&settings().model(), &OptionsModel::languageLoaded, this, [this] { apply(currentLocale()); });
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

QString QtTranslations::currentLocale()
{
    return settings().texts.text(QStringLiteral("Program"), QStringLiteral("Locale")).trimmed();
}

bool QtTranslations::apply(const QString &locale)
{
    if (locale == m_locale)
        return true;
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    m_locale = locale;
    if (locale.isEmpty())
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!m_translator.load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // English needs no catalogue; for any other language the user learns why the buttons
        // stay English, once per language.
        if (!locale.startsWith(QLatin1String("en")) && m_missingReported != locale) {
            m_missingReported = locale;
            LogStatus(Messages::text("QtTranslationsMissing", "Qt's translations for \"%1\" are not installed (%2): its buttons stay English.")
                          .arg(locale, folder));
        }
        return locale.startsWith(QLatin1String("en"));
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
