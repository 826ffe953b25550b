#pragma once
// The set-up wizard's logic: five steps run forwards only (introduction, driver and colour
// format, preparation, network detection, finish), its captions, the two colour-format boxes,
// the driver's two test pictures, the network detection and the finish that writes the
// choices into the options model and saves them. It holds values and raises signals; the
// window `frmWizard_D` shows them. The engine comes in through WizardHooks, so the flow runs
// without a window and with fakes in tests.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>

struct WizardHooks {
    // A text of the language file, [section] key; empty when missing.
    std::function<QString(const QString &section, const QString &key)> languageText;
    // The main window's driver list (`cbDriver`) and the capture control's current driver.
    std::function<QStringList()> driverEntries;
    std::function<int()> currentDriver;
    std::function<void(int index)> selectDriver;
    // The frame as the driver delivers it, and as the server's own conversion makes it; a null
    // picture when none was produced.
    std::function<QImage()> driverTestPicture;
    std::function<QImage()> captureTestPicture;
    // The driver's format dialog; false when the driver has none.
    std::function<bool()> showFormatDialog;
    // The on-line check: the dummy page's request, the wait after it, the system's answer.
    std::function<void()> requestDummyPage;
    std::function<void(int seconds)> waitSeconds;
    std::function<bool()> isOnline;
    // The local addresses in the order of the address list, and the entry chosen so far.
    std::function<QStringList(int &selected)> localAddresses;
    // The address the Internet sees; empty when none could be found.
    std::function<QString()> internetAddress;
    // False when no address page is set up: the address is then not looked up at all.
    std::function<bool()> internetLookupAvailable;
    // SaveSettings with force, after the finish has filled the options model.
    std::function<void()> saveSettings;
    // Runs once when the wizard closes, in any way (the main window's `wizardexit`).
    std::function<void()> wizardexit;
};

class WizardFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int kSteps = 5;
    static constexpr int kTestPictureIntervalMs = 2000;

    explicit WizardFlow(WizardHooks hooks, QObject *parent = nullptr);

    // The caption keys in the order they are read from the language file.
    static QStringList captionKeys();
    // The design text of a caption key (German, as the window was designed).
    static QString designText(const QString &key);

    // Form_Load: clears the start request, loads the captions and the colour boxes, shows step 1.
    void Form_Load();
    // Form_Unload: the wizard is gone; tells the main window once.
    void Form_Unload();

    void Command2_Click();  // next, or finish on step 5
    void Command1_Click();  // cancel
    void Combo1_Click(int index);
    void Timer1_Timer(bool windowVisible);
    void Command3_Click();
    void yuv2_chk_Click(bool ticked);
    void isuyvy_chk_Click(bool ticked);

    // Step 4.
    void DetectNetwork();
    void CheckOnline();
    void ListLocalIPs();
    void GetInternetIP();
    void MatchInternetIP();
    // Step 5, when the start option is ticked.
    void ApplyWizardSettings();

    int step() const { return m_step; }
    QString caption(const QString &key) const { return m_captions.value(key, designText(key)); }
    QString nextCaption() const { return m_nextCaption; }
    bool timerOn() const { return m_timerOn; }
    bool yuv2Ticked() const { return m_yuv2; }
    bool uyvyTicked() const { return m_uyvy; }
    QStringList driverEntries() const { return m_drivers; }
    int driverIndex() const { return m_driverIndex; }
    QImage driverPicture() const { return m_driverPicture; }
    QImage capturePicture() const { return m_capturePicture; }
    bool commandsEnabled() const { return m_commandsEnabled; }

    // Step 4's controls, which the user may change before finishing.
    bool online() const { return m_online; }
    QString onlineText() const;
    QStringList addresses() const { return m_addresses; }
    int selectedAddress() const { return m_selectedAddress; }
    void setSelectedAddress(int index);
    QString internetText() const { return m_internet; }
    void setInternetText(const QString &text);
    // The line the network step shows instead of a look-up when no address page is set up;
    // empty while the address is looked up.
    QString lookupNote() const { return m_lookupNote; }
    bool routerIp() const { return m_routerIp; }
    void setRouterIp(bool ticked);
    bool startAfterFinish() const { return m_startAfterFinish; }
    void setStartAfterFinish(bool ticked);

signals:
    void stepChanged(int step);
    void captionsChanged();
    void timerChanged(bool on);
    void colourBoxesChanged();
    void driverListChanged();
    void testPicturesChanged();
    void networkChanged();
    void busyChanged(bool busy);
    void closeRequested();

private:
    void LoadWizardTexts();
    void FillWizardDriverList();
    void ShowDriverTestPicture();
    void ShowCaptureTestPicture();
    void setTimer(bool on);
    void setStep(int step);
    void showError(const QString &description);
    QString languageName() const;
    // A text of the language file's [Program] section.
    QString programText(const QString &key) const;

    WizardHooks m_hooks;
    QHash<QString, QString> m_captions;
    int m_step = 1;
    QString m_nextCaption;
    bool m_timerOn = false;
    bool m_yuv2 = false;
    bool m_uyvy = false;
    QStringList m_drivers;
    int m_driverIndex = -1;
    bool m_driverChosen = false;
    QImage m_driverPicture;
    QImage m_capturePicture;
    bool m_commandsEnabled = true;
    bool m_online = false;
    QStringList m_addresses;
    int m_selectedAddress = -1;
    QString m_internet = QStringLiteral("?");
    bool m_routerIp = false;
    QString m_lookupNote;
    bool m_startAfterFinish = false;
    bool m_unloaded = false;
};
