/*
 * Shows the start-up window, runs the system inventory with the window's bar as its progress, and
 * then finishes: it prepares and writes the report, closes the window, shows the main window and
 * tray icon, and speaks a welcome. `processEvents` calls between the steps let the start-up window
 * repaint and let a stop request take effect. `run` returns false only when the report cannot be
 * prepared.
 */
#include "startup/StartupSequence.h"

#include "common/AppState.h"
#include "platform/inventory/SystemInventory.h"
#include "startup/Splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// The start-up window's bar as the inventory drives it.
class SplashBarProgress : public InventoryProgress {
public:
    // Adapts the bar to the inventory's progress interface; `yield` processes pending events so
    // the bar repaints during a long inventory.
    explicit SplashBarProgress(SplashProgress &bar) : m_bar(bar) {}
    int value() const override { return m_bar.value(); }
    void setValue(int value) override { m_bar.setValue(value); }
    int maximum() const override { return m_bar.maximum(); }
    void setMaximum(int maximum) override { m_bar.setMaximum(maximum); }
    void setCaption(const QString &text) override { m_bar.setText(text); }
    void yield() override { QCoreApplication::processEvents(); }

private:
    SplashProgress &m_bar;
};
} // namespace

QString CheckSystem(Splash &splash, const InventoryRoot &root)
{
    QElapsedTimer took;
    took.start();
    SplashBarProgress progress(*splash.ProgressBar1());
    const QString report = CheckSystem(InventoryContext{root, app().AppPath, &progress});
    // The main window waits for the inventory; this line tells how long it kept it waiting.
    qInfo("start-up inventory: %lld ms", static_cast<long long>(took.elapsed()));
    return report;
}

StartupSequence::StartupSequence(StartupHooks hooks) : m_hooks(std::move(hooks))
{
    // A CheckSystem hook given in the hooks is kept; only an empty one gets the inventory over
    // `root`.
    if (!m_hooks.CheckSystem)
        m_hooks.CheckSystem = [root = m_hooks.root](Splash &splash) { return ::CheckSystem(splash, root); };
    m_info.root = m_hooks.root;
    m_info.capture = m_hooks.capture;
}

StartupSequence::~StartupSequence() = default;

QString StartupSequence::welcomeText(const QString &languageName)
{
    // Only the exact name "Deutsch" gets the German text; any other name, including an empty one,
    // gets English.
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
    m_info.SystemReport = m_hooks.CheckSystem(*m_splash);
    return FinishStartup();
}

bool StartupSequence::FinishStartup()
{
    // If the report cannot be prepared, the start-up window is destroyed and nothing is written or
    // shown.
    if (!PrepareSystemReport(m_info, m_hooks.systemInfo)) {
        m_splash.reset();
        return false;
    }
    m_hooks.WriteSystemReport(m_info);
    QCoreApplication::processEvents();
    // The window is closed before it is destroyed; the events processed afterwards let its
    // disappearance take effect before the main window shows.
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
    // The welcome is spoken only when no stop came in while the main window was showing.
    m_hooks.speak(welcomeText(app().LanguageName));
    return true;
}
