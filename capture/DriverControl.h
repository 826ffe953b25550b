#pragma once
// The camera page's driver handling: the driver list and the stored driver choice, the driver
// switch, the preview check boxes, the driver dialogs, the two places of the preview window,
// the frame size the pages write out and the capture format's name for the system report.
//
// It drives the capture control and reaches the window only through the hooks below (the
// driver list box `cbDriver` and the monitor picture `pic_monitor`), so it runs without
// widgets. `lblDriver` and `lblmenue` are the application's text holders.

#include "capture/CaptureSettings.h"
#include "platform/capture/CaptureControl.h"

#include <QObject>
#include <functional>

struct DriverControlHooks {
    // A language text, section and key (for example "main", "Fehler1").
    std::function<QString(const QString &section, const QString &key)> languageText;
    // The driver list `cbDriver`.
    std::function<void()> clearDriverList;
    std::function<void(const QString &item)> addDriverItem;
    std::function<void(int index)> selectDriverItem;
    // `pic_monitor`: show a picture file; print a text centred on it (mode 1, lines kept).
    std::function<void(const QString &path)> showMonitorPicture;
    std::function<void(const QString &text)> printMonitorText;
    // Mutes the program's own sounds while a driver is switched. The system volume is never
    // touched.
    std::function<void(bool muted)> muteProgramSounds;
};

class DriverControl : public QObject {
    Q_OBJECT
public:
    DriverControl(j9cap::CaptureControl &control, const CaptureSettings &settings, QObject *parent = nullptr);

    DriverControlHooks &hooks() { return m_hooks; }

    void FillDriverList();
    void cbDriver_Click(int selectedIndex);
    void chkPreview_Click(int value);
    void chkStretch_Click(int value);
    void chkCenter_Click(int value);
    void cmdVideoDisplay_Click();
    void cmdVideoFormat_Click();
    void cmdVideoSource_Click();
    void PlaceCaptureWindow(bool big);

    int CaptureWidth() const;
    int CaptureHeight() const;
    QString VideoFormatName() const;

    bool programSoundsMuted() const { return m_soundsMuted; }

    // The chosen driver delivered a frame at its last test.
    bool DriverOk = false;
    // While set, driver selections in the list are ignored.
    bool DriverChoiceLocked = false;
    // The control's driver index after the list was filled.
    int CamDriverIndex = 0;

private:
    QString text(const QString &key) const;
    void connectStoredDriver();
    void setSoundsMuted(bool muted);
    void dialogResult(bool shown);
    void applyPreview();

    j9cap::CaptureControl &m_control;
    const CaptureSettings &m_settings;
    DriverControlHooks m_hooks;
    bool m_soundsMuted = false;
};

// The frame size as the pages write it out: a size the table does not list becomes 320 wide or
// 240 high; a raw value beyond 16 bits counts as 0.
int supportedCaptureWidth(uint32_t rawWidth);
int supportedCaptureHeight(uint32_t rawHeight);

// "RGB24" for uncompressed frames, else the FOURCC's characters read from the lowest byte up.
// Errors (only an overflow of HexToLong) are reported through errorText.
QString videoFormatNameOf(const BitmapInfoHeader &format, QString *errorText = nullptr);
// The value of an upper-case hexadecimal text; errorText is set ("6: Overflow") when the value
// does not fit 32 bits.
int32_t HexToLong(const QString &text, QString *errorText = nullptr);
