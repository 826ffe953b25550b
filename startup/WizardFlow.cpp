/*
 * Drives the wizard as a state machine that the window mirrors through signals. Form_Load resets
 * the start request, loads the captions and colour boxes and shows step 1. Each Command2_Click
 * advances one step: step 2 fills the driver list and starts the test-picture timer, and step 4
 * runs the network detection. The press after step 5 applies the choices and asks the window to
 * close. Captions fall back to the built-in design texts, and every engine call goes through
 * WizardHooks and the shared state of app().
 */
#include "startup/WizardFlow.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "common/OptionsModel.h"
#include "common/SettingsStore.h"
#include "common/Waits.h"
#include "server/NetUtilsRules.h"
#include "common/Messages.h"

namespace {

struct DesignText {
    const char *key;
    QString text;
};

QString joined(const char *first, int blanks, const char *second)
{
    // Puts a run of spaces between two texts, so joined("A", 3, "B") gives "A   B".
    return QString::fromUtf8(first) + QString(blanks, u' ') + QString::fromUtf8(second);
}

// The captions as the window was designed; the language file's [wizard] keys replace them.
const QList<DesignText> &designTexts()
{
    // Built once on first use; its order is the order captionKeys returns.
    static const QList<DesignText> texts = {
        {"Frame2", QStringLiteral("Schritt 1 / 5")},
        {"Frame1", QStringLiteral("Schritt 2 / 5")},
        {"Frame6", QStringLiteral("Schritt 3 / 5")},
        {"Frame7", QStringLiteral("Schritt 4 / 5")},
        {"Frame10", QStringLiteral("Schritt 5 / 5")},
        {"Command1", QStringLiteral("Abbrechen")},
        {"Command2", QStringLiteral("Weiter")},
        {"Command3", QStringLiteral("Kompression")},
        {"Frame5", QStringLiteral("Treiber")},
        {"Frame4", QStringLiteral("Testbild Capturing")},
        {"Frame3", QStringLiteral("Testbild Webcam")},
        {"Frame9", QStringLiteral("echte Online IP")},
        {"Frame8", QStringLiteral("lokale Netzwerk IPs")},
        {"Check2", QStringLiteral("Alle Werte speichern, Wizard beenden, Cam starten und das 'Fast-Script' zum Test aufrufen.")},
        {"Label2", QStringLiteral("Webcam Treiber einstellen")},
        {"Label3", QStringLiteral("Stellen Sie die Kompression des Treibers auf RGB24, oder I420, UYVY oder YUV2 ein.")},
        {"Label5", QStringLiteral("Hier stellen Sie Treiber für die Webcam ein.")},
        {"Label6", joined("Der Wizard hilft Ihnen bei der Konfiguration der wichtigsten Einstellungen der Software.", 158,
                          "Zuerst wird der Webcamtreiber festgelegt.")},
        {"Label7", QStringLiteral("Drücken Sie bitte 'Weiter' um den richtigen Webcamtreiber zu wählen.")},
        {"Label8", QStringLiteral("Konfiguration mit Wizard")},
        {"Label9", QStringLiteral("Wenn beide Testbilder OK sind, drücken Sie 'Weiter' um die IP-Konfiguration vorzunehmen.")},
        {"Label10", QStringLiteral("Wenn Ihr Rechner Online ist, also mit dem Internet verbunden ist, drücken Sie bitte 'Weiter' um "
                                   "mit der Konfiguration des Netzwerks (IPs) zu beginnen.")},
        {"Label11", QStringLiteral("Vorbereitung Schritt 4")},
        {"Label12", joined("Der Wizard versucht jetzt Ihre Netzwerkkonfiguration zu erkennen. Sie muessen dazu ONLINE sein.", 32,
                           "Stellen Sie sicher, das Sie Online sind (mit dem Internet verbunden) und dass die Software gerade "
                           "nicht sendet.")},
        {"Label13", QStringLiteral("Internet-IP")},
        {"Label14", joined("Warten Sie bitte, bis die Konfiguration abgeschlossen ist.", 3,
                           "Schlaegt die Konfiguration fehl, sind Sie entweder nicht Online, oder haben eine Firewall "
                           "aktiviert die die Konfiguration verhindert.")},
        {"Label15", QStringLiteral("Hier werden die Netzwerk-IPs konfiguriert.")},
        {"Label16", QStringLiteral("Netzwerk / IPs einstellen")},
        {"Label17", QStringLiteral("Das ist die IP mit der Sie im Internet vertreten sind, wenn Sie jetzt Online sind.")},
        {"Label18", QStringLiteral("lokale IPs vom Netzwerk oder Modem")},
        {"Label19", QStringLiteral("Internet Offline")},
        {"Label20", QStringLiteral("Es gibt natuerlich noch andere Scripte in der Software, die Sie konfigurieren koennen. Lesen "
                                   "Sie dazu bitte die Dokumentation.")},
        {"Label21", QStringLiteral("Fast-Script: Webcamseite ohne eigene Homepage ( interner Webserver)")},
        {"Label22", QStringLiteral("Standard-Script: Webcamseite via Upload auf FTP-Server bei Start und Stop")},
        {"Label23", QStringLiteral("Highend-Script: kostenlose Beigabe fuer User ohne eigene Homepage via Datenbank.")},
        {"Label24", QStringLiteral("Webcam-Script einstellen")},
        {"Label25", QStringLiteral("Zum testen der Webcam wird hier vorerst, eines der 3 Webcam-Scripte konfiguriert.")},
        {"Label26", QStringLiteral("Die Konfiguration ist abgeschlossen, selbstverstaendlich koennen alle Einstellungen auch ohne den "
                                   "Wizard manuell vorgenommen werden, bzw. jederzeit geaendert werden.")},
    };
    return texts;
}

// The section name used both for the language file's captions and for the two colour-format keys
// in the settings file.
const QString kWizard = QStringLiteral("wizard");

} // namespace

WizardFlow::WizardFlow(WizardHooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

QStringList WizardFlow::captionKeys()
{
    QStringList keys;
    for (const DesignText &t : designTexts())
        keys << QString::fromLatin1(t.key);
    return keys;
}

QString WizardFlow::designText(const QString &key)
{
    // A linear search; an unknown key gives an empty string, which caption then returns too.
    for (const DesignText &t : designTexts())
        if (key == QLatin1String(t.key))
            return t.text;
    return {};
}

QString WizardFlow::languageName() const { return app().LanguageName; }

QString WizardFlow::programText(const QString &key) const
{
    // Without a language hook every program text is empty.
    return m_hooks.languageText ? m_hooks.languageText(QStringLiteral("Program"), key) : QString();
}

void WizardFlow::Form_Load()
{
    // Cleared first, so only the finish of this run can set the start request again.
    app().flags.WizardStartRequest = false;
    LoadWizardTexts();
    m_step = 1;
    setTimer(false);
    // Emitted even when the step already was 1, so the window always shows the first page.
    emit stepChanged(m_step);
}

void WizardFlow::LoadWizardTexts()
{
    m_captions.clear();
    for (const QString &key : captionKeys()) {
        const QString text = m_hooks.languageText ? m_hooks.languageText(kWizard, key) : QString();
        // Only non-empty texts are kept, so a key missing from the language file shows its design
        // text through caption.
        if (!text.isEmpty())
            m_captions.insert(key, text);
    }
    // Read after the captions are loaded, so a translated caption is used.
    m_nextCaption = caption(QStringLiteral("Command2"));
    emit captionsChanged();
    // The boxes show what the settings file holds; ticking one here writes nothing.
    m_yuv2 = ReadIni(app().IniFile, kWizard, QStringLiteral("isyuv2")).toInt() != 0;
    m_uyvy = ReadIni(app().IniFile, kWizard, QStringLiteral("isuyvy")).toInt() != 0;
    emit colourBoxesChanged();
}

void WizardFlow::setTimer(bool on)
{
    // Signals only a real change, so switching an idle timer off emits nothing.
    if (m_timerOn == on)
        return;
    m_timerOn = on;
    emit timerChanged(on);
}

void WizardFlow::setStep(int step)
{
    m_step = step;
    emit stepChanged(step);
}

void WizardFlow::showError(const QString &description)
{
    app().prompts().ask(QStringLiteral("Error: ") + description, PromptButtons::Ok, PromptIcon::Critical);
}

void WizardFlow::Command2_Click()
{
    // Every press stops the test pictures first, so leaving step 2 ends them, and a refused press
    // leaves them off.
    setTimer(false);
    // While the server sends, the press only warns, and the step stays as it is.
    if (app().flags.ServerRunning) {
        app().prompts().ask(QStringLiteral("Cam is sending, please press stop !"), PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    YieldOnce();
    switch (m_step) {
    case 1:
        setStep(2);
        FillWizardDriverList();
        setTimer(true);
        break;
    case 2: setStep(3); break;
    case 3:
        setStep(4);
        YieldOnce();
        // Runs synchronously before the press returns, including the three-second wait of the
        // on-line check.
        DetectNetwork();
        break;
    case 4:
        // Only the exact name "Deutsch" gives the German finish caption; any other language gets
        // the English one.
        m_nextCaption = languageName() == u"Deutsch" ? QStringLiteral("Fertig") : QStringLiteral("Finish");
        // Reaching step 5 ticks the start option; the user may untick it through
        // setStartAfterFinish.
        m_startAfterFinish = true;
        setStep(5);
        break;
    default:
        // Handles step 5 and any other step value; with the start option unticked the wizard
        // closes without saving anything.
        app().flags.WizardStartRequest = m_startAfterFinish;
        if (m_startAfterFinish)
            ApplyWizardSettings();
        YieldOnce();
        emit closeRequested();
        break;
    }
}

void WizardFlow::Command1_Click()
{
    // Cancelling never applies the settings and leaves no start request.
    app().flags.WizardStartRequest = false;
    emit closeRequested();
}

void WizardFlow::Form_Unload()
{
    // Guards the exit hook, so the main window is told only once even when the unload runs twice.
    if (m_unloaded)
        return;
    m_unloaded = true;
    setTimer(false);
    if (m_hooks.wizardexit)
        m_hooks.wizardexit();
}

void WizardFlow::FillWizardDriverList()
{
    // Without hooks the list is empty and the current driver is taken as 0.
    m_drivers = m_hooks.driverEntries ? m_hooks.driverEntries() : QStringList();
    emit driverListChanged();
    // A current driver outside the list selects nothing, so m_driverChosen stays false and the
    // finish keeps the stored driver.
    const int current = m_hooks.currentDriver ? m_hooks.currentDriver() : 0;
    // Choosing the current entry runs the list's click, so both test pictures show at once.
    if (current >= 0 && current < m_drivers.size())
        Combo1_Click(current);
}

void WizardFlow::Combo1_Click(int index)
{
    // Indices outside the list are ignored without a signal.
    if (index < 0 || index >= m_drivers.size())
        return;
    m_driverIndex = index;
    // Tells the finish to store this index as the driver.
    m_driverChosen = true;
    emit driverListChanged();
    if (m_hooks.selectDriver)
        m_hooks.selectDriver(index);
    ShowDriverTestPicture();
    ShowCaptureTestPicture();
}

void WizardFlow::Timer1_Timer(bool windowVisible)
{
    // A tick that arrives after the timer was switched off does nothing.
    if (!m_timerOn)
        return;
    ShowDriverTestPicture();
    ShowCaptureTestPicture();
    // A hidden window ends the wizard after this last refresh.
    if (!windowVisible)
        emit closeRequested();
}

void WizardFlow::ShowDriverTestPicture()
{
    // A missing hook gives a null picture.
    m_driverPicture = m_hooks.driverTestPicture ? m_hooks.driverTestPicture() : QImage();
    emit testPicturesChanged();
}

void WizardFlow::ShowCaptureTestPicture()
{
    m_capturePicture = m_hooks.captureTestPicture ? m_hooks.captureTestPicture() : QImage();
    emit testPicturesChanged();
}

void WizardFlow::Command3_Click()
{
    // When the driver's dialog opened, nothing else happens; otherwise the user gets the language
    // file's notice, empty if no language hook is set.
    if (m_hooks.showFormatDialog && m_hooks.showFormatDialog())
        return;
    const QString text = m_hooks.languageText ? m_hooks.languageText(QStringLiteral("main"), QStringLiteral("Fehler3")) : QString();
    app().prompts().ask(text, PromptButtons::Ok, PromptIcon::Information);
}

// Ticking one box unticks the other, whose handler then writes "0" for its own key, so at most
// one of the two keys holds "1". Only the YUV2 box stops the test pictures.
void WizardFlow::yuv2_chk_Click(bool ticked)
{
    setTimer(false);
    m_yuv2 = ticked;
    app().flags.IsYuv2 = ticked;
    WriteIni(app().IniFile, kWizard, QStringLiteral("isyuv2"), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    emit colourBoxesChanged();
    // Unticks the other box through its own handler, which, called with false, cannot call back,
    // so the exchange ends: with UYVY ticked, ticking YUV2 writes isyuv2=1 and then isuyvy=0.
    if (ticked && m_uyvy)
        isuyvy_chk_Click(false);
}

void WizardFlow::isuyvy_chk_Click(bool ticked)
{
    m_uyvy = ticked;
    app().flags.IsUyvy = ticked;
    WriteIni(app().IniFile, kWizard, QStringLiteral("isuyvy"), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    emit colourBoxesChanged();
    if (ticked && m_yuv2)
        yuv2_chk_Click(false);
}

void WizardFlow::DetectNetwork()
{
    // The commands stay disabled for the whole detection; the four calls run in this order because
    // the match needs both the address list and the Internet address.
    m_commandsEnabled = false;
    emit busyChanged(true);
    CheckOnline();
    ListLocalIPs();
    GetInternetIP();
    MatchInternetIP();
    m_commandsEnabled = true;
    emit busyChanged(false);
}

QString WizardFlow::onlineText() const
{
    return m_online ? QStringLiteral("Internet Online") : QStringLiteral("Internet Offline");
}

void WizardFlow::CheckOnline()
{
    if (m_hooks.requestDummyPage)
        m_hooks.requestDummyPage();
    if (m_hooks.waitSeconds)
        m_hooks.waitSeconds(3);
    // Asked only after the three-second wait that follows the dummy page's request; without an
    // isOnline hook the result is offline.
    m_online = m_hooks.isOnline && m_hooks.isOnline();
    emit networkChanged();
}

void WizardFlow::ListLocalIPs()
{
    int selected = -1;
    m_addresses = m_hooks.localAddresses ? m_hooks.localAddresses(selected) : QStringList();
    // A selection outside the returned list becomes -1.
    m_selectedAddress = (selected >= 0 && selected < m_addresses.size()) ? selected : -1;
    emit networkChanged();
}

void WizardFlow::GetInternetIP()
{
    // Without an address page there is nobody to ask: the page says so in one line rather than
    // reporting a failed look-up.
    if (m_hooks.internetLookupAvailable && !m_hooks.internetLookupAvailable()) {
        m_internet.clear();
        m_lookupNote = programText(QStringLiteral("WizardNoLookup"));
        emit networkChanged();
        return;
    }
    m_lookupNote.clear();
    // Only a real address is offered; a page that answered something else leaves the box empty.
    const QString found = m_hooks.internetAddress ? m_hooks.internetAddress().trimmed() : QString();
    m_internet = NetUtilsRules::isValidIpv4(found) ? found : QString();
    emit networkChanged();
}

void WizardFlow::MatchInternetIP()
{
    int match = -1;
    // The first equal address wins; later duplicates are not considered.
    for (int i = 0; i < m_addresses.size(); ++i)
        if (match < 0 && m_addresses.at(i) == m_internet)
            match = i;
    if (match >= 0) {
        m_selectedAddress = match;
        m_routerIp = false;
    } else {
        m_routerIp = true;
        // With no local address at all there is nothing to select.
        m_selectedAddress = m_addresses.isEmpty() ? -1 : 0;
    }
    // Without an Internet address there is nothing to use as a second address, so the option is
    // unticked whatever matched.
    if (m_internet.isEmpty())
        m_routerIp = false;
    emit networkChanged();
}

void WizardFlow::setSelectedAddress(int index)
{
    // Any index outside the list clears the selection to -1.
    m_selectedAddress = (index >= 0 && index < m_addresses.size()) ? index : -1;
    emit networkChanged();
}

void WizardFlow::setInternetText(const QString &text)
{
    m_internet = text;
    emit networkChanged();
}

void WizardFlow::setRouterIp(bool ticked)
{
    m_routerIp = ticked;
    emit networkChanged();
}

void WizardFlow::setStartAfterFinish(bool ticked) { m_startAfterFinish = ticked; }

void WizardFlow::ApplyWizardSettings()
{
    OptionsModel &model = settings().model();
    OptionControl &ips = model.c(QStringLiteral("txtip1"));
    // Ticks only the selected entry; a selection of -1 unticks all of them.
    for (int i = 0; i < ips.count(); ++i)
        ips.setTicked(i, i == m_selectedAddress);
    const QString second = m_internet.trimmed();
    // A second address is taken only when it is a real one; an empty or broken box leaves the
    // stored second address as it was.
    const bool useSecond = m_routerIp && NetUtilsRules::isValidIpv4(second);
    if (m_routerIp && !useSecond)
        LogStatus(Messages::text("WizardAddressInvalid", "Wizard: the Internet address is not a valid IPv4 address; no second address is used."));
    // The second-address switch is written in every case, so finishing without a valid address
    // turns it off.
    model.c(QStringLiteral("chksecondip")).setValue(useSecond ? 1 : 0);
    if (useSecond)
        model.c(QStringLiteral("txtip")).setText(second);
    // The finish always activates the fast script and points the standard script's path at the
    // program's htdocs page.
    model.c(QStringLiteral("fast_scriptactiv_chk")).setValue(1);
    model.c(QStringLiteral("standard_txtbtn(2)")).setText(app().AppPath + QStringLiteral("/htdocs/J9webcam.html"));
    // The driver tried in the wizard is the one to keep, not the one the main window showed.
    if (m_driverChosen)
        model.c(QStringLiteral("cbDriver")).setListIndex(m_driverIndex);
    // Saving comes last, so the saved settings hold every value written above.
    if (m_hooks.saveSettings)
        m_hooks.saveSettings();
}
