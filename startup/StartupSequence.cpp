#include "startup/StartupSequence.h"

#include "common/AppState.h"
#include "startup/Splash.h"

#include <QCoreApplication>

void CheckSystem(Splash &splash)
{
    SplashProgress *bar = splash.ProgressBar1();
    for (int value = 0; value <= SplashProgress::kMaximum; value += SplashProgress::kMaximum / 4) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    bar->setValue(SplashProgress::kMaximum);
}

StartupSequence::StartupSequence(StartupHooks hooks) : m_hooks(std::move(hooks))
{
    if (!m_hooks.CheckSystem)
        m_hooks.CheckSystem = ::CheckSystem;
}

StartupSequence::~StartupSequence() = default;

QString StartupSequence::welcomeText(const QString &languageName)
{
    return languageName == QStringLiteral("Deutsch") ? QStringLiteral("Willkommen zu Corvala Tamsel")
                                                     : QStringLiteral("Welcome to Corvala Tamsel");
}

bool StartupSequence::run()
{
    m_splash = std::make_unique<Splash>();
    m_splash->loadPicture(app().AppPath + QStringLiteral("/Bitmaps/Splash.jpg"));
    m_splash->fitToPicture();
    m_splash->show();
    QCoreApplication::processEvents();
    m_hooks.CheckSystem(*m_splash);
    return FinishStartup();
}

bool StartupSequence::FinishStartup()
{
    if (!PrepareSystemReport(m_info, m_hooks.systemInfo)) {
        m_splash.reset();
        return false;
    }
    m_hooks.WriteSystemReport(m_info);
    QCoreApplication::processEvents();
    m_splash->close();
    m_splash.reset();
    QCoreApplication::processEvents();
    // An exit requested meanwhile (a signal) ends the start-up here: nothing more is shown.
    if (app().flags.StopRequested)
        return true;
    m_hooks.showMain();
    QCoreApplication::processEvents();
    if (app().flags.StopRequested)
        return true;
    m_hooks.showTrayIcon();
    m_hooks.focusMain();
    m_hooks.speak(welcomeText(app().LanguageName));
    return true;
}
