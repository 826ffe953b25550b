/*
 * Backs the camera page's driver handling: it fills the driver list through the hooks, reconnects
 * the driver stored in the ini file, switches drivers and rolls a failed switch back, forwards the
 * preview, stretch and centre choices, and places the preview window. It asks the capture
 * control's status for the frame size and its video format for the format name. The free functions
 * validate sizes against fixed tables and turn a compression code into characters. The hooks must
 * be set before FillDriverList or cbDriver_Click for the list and picture to change; unset hooks
 * are skipped.
 */
#include "capture/DriverControl.h"

#include "common/AppState.h"
#include "common/Ini.h"
#include "common/Numbers.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sizes that supportedOrDefault accepts; anything else becomes 320 wide or 240 high.
constexpr int kWidths[] = {160, 192, 320, 352, 384, 640, 768};
constexpr int kHeights[] = {120, 144, 240, 288, 480, 576};
// Added to both width and height when the drop shadow is enabled, e.g. 640 x 480 becomes 653 x
// 493.
constexpr int kShadowGrowthPx = 13;

// A 16-bit reading of the status value, then the table.
template <size_t N>
int supportedOrDefault(uint32_t raw, const int (&table)[N], int fallback)
{
    // Values above 32767 become 0, which no table lists, so raw 70000 gives the fallback, as does
    // raw 700.
    const int value = raw <= uint32_t(std::numeric_limits<int16_t>::max()) ? int(raw) : 0;
    return std::find(std::begin(table), std::end(table), value) != std::end(table) ? value : fallback;
}

// The character a code 0..255 stands for in the Windows ANSI code page.
QChar ansiChar(int code)
{
    static constexpr char16_t k80[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                         0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    // Only codes 0x80 to 0x9F come from the table; any other code becomes the UTF-16 unit of the
    // same value.
    if (code >= 0x80 && code < 0xA0)
        return QChar(k80[code - 0x80]);
    return QChar(char16_t(code & 0xFF));
}

} // namespace

int supportedCaptureWidth(uint32_t rawWidth) { return supportedOrDefault(rawWidth, kWidths, 320); }
int supportedCaptureHeight(uint32_t rawHeight) { return supportedOrDefault(rawHeight, kHeights, 240); }

// Digits are read from the last character up, each weighted by 16 to the power of its distance
// from the end, so "1F" gives 15 + 1 * 16 = 31. A letter counts as its code minus 55, so 'A' is
// 10. Empty text gives 0.
int32_t HexToLong(const QString &text, QString *errorText)
{
    double sum = 0;
    for (int k = 0; k < text.size(); ++k) {
        const QChar c = text.at(text.size() - 1 - k);
        const int digit = c.isDigit() ? c.digitValue() : int(c.unicode()) - 55;
        sum += digit * std::pow(16.0, k);
    }
    // The double sum is rounded half to even before the 32-bit range check, which returns 0 and
    // sets the error text.
    const double rounded = j9::roundHalfEven(sum);
    if (rounded > std::numeric_limits<int32_t>::max() || rounded < std::numeric_limits<int32_t>::min()) {
        if (errorText)
            *errorText = QStringLiteral("6: Overflow");
        return 0;
    }
    return int32_t(rounded);
}

QString videoFormatNameOf(const BitmapInfoHeader &format, QString *errorText)
{
    if (format.compression == 0)
        return QStringLiteral("RGB") + QString::number(format.bitCount);
    // Two hex digits per character, taken from the end, so 0x414243 gives "43", "42", "41" in that
    // order. With an odd digit count the leading single digit is dropped.
    const QString hex = QString::number(format.compression, 16).toUpper();
    QString name;
    for (qsizetype end = hex.size(); end >= 2; end -= 2) {
        QString error;
        const int32_t code = HexToLong(hex.mid(end - 2, 2), &error);
        if (!error.isEmpty()) {
            if (errorText)
                *errorText = error;
            return {};
        }
        name += ansiChar(code);
    }
    return name;
}

// Both control and settings are held by reference and must outlive this object.
DriverControl::DriverControl(j9cap::CaptureControl &control, const CaptureSettings &settings, QObject *parent)
    : QObject(parent), m_control(control), m_settings(settings)
{
}

QString DriverControl::text(const QString &key) const
{
    // Without a languageText hook the key itself is shown.
    return m_hooks.languageText ? m_hooks.languageText(QStringLiteral("main"), key) : key;
}

void DriverControl::FillDriverList()
{
    if (m_hooks.clearDriverList)
        m_hooks.clearDriverList();
    if (m_hooks.showMonitorPicture)
        m_hooks.showMonitorPicture(app().AppPath + QStringLiteral("/Bitmaps/info.jpg"));
    // With no driver the list holds only the error text and DriverOk stays false.
    if (m_control.driverCount() <= 0) {
        const QString none = text(QStringLiteral("Fehler2"));
        if (m_hooks.addDriverItem)
            m_hooks.addDriverItem(none);
        DriverOk = false;
        app().lblDriver.setText(none);
        if (m_hooks.selectDriverItem)
            m_hooks.selectDriverItem(0);
    } else {
        for (int i = 0; i < m_control.driverCount(); ++i)
            if (m_hooks.addDriverItem)
                m_hooks.addDriverItem(m_control.driverName(i));
        // The list is selected at the control's index afterwards, which stays at the previous
        // driver when the stored one does not connect.
        connectStoredDriver();
        // A test frame decides DriverOk; a failure prints the error text on the monitor picture.
        DriverOk = m_control.grabFrame();
        if (!DriverOk && m_hooks.printMonitorText)
            m_hooks.printMonitorText(text(QStringLiteral("Fehler1")));
        app().lblDriver.setText(m_control.driverName());
        if (m_hooks.selectDriverItem)
            m_hooks.selectDriverItem(m_control.driverIndex());
    }
    CamDriverIndex = m_control.driverIndex();
    app().lblmenue.setText(QStringLiteral("OK"));
}

void DriverControl::connectStoredDriver()
{
    const QString stored = ReadIni(app().IniFile, QStringLiteral("Options"), QStringLiteral("Cam_Driver_Index"));
    if (stored.isEmpty()) {
        m_control.setDriverIndex(0);
        return;
    }
    // A value that is no number, or a driver that cannot connect, leaves the current driver.
    double value = 0;
    // The bound keeps the rounded value within int before the cast.
    if (j9::strictNumber(stored, &value) && std::abs(value) < 1e9)
        m_control.setDriverIndex(int(j9::roundToInt(value)));
}

void DriverControl::setSoundsMuted(bool muted)
{
    m_soundsMuted = muted;
    if (m_hooks.muteProgramSounds)
        m_hooks.muteProgramSounds(muted);
}

void DriverControl::cbDriver_Click(int selectedIndex)
{
    if (DriverChoiceLocked)
        return;
    setSoundsMuted(true);
    // Lets pending events run after muting and before the driver switch starts.
    QCoreApplication::processEvents();
    const int old = m_control.driverIndex();
    if (!m_control.setDriverIndex(selectedIndex).ok) {
        // Locked before the list is set back, so the selection event of that change is ignored.
        DriverChoiceLocked = true;
        if (m_hooks.selectDriverItem)
            m_hooks.selectDriverItem(old);
        m_control.setDriverIndex(old);
        if (m_settings.ShowMessages == 1)
            app().prompts().ask(text(QStringLiteral("Fehler1")), PromptButtons::Ok, PromptIcon::Information);
        // If the old driver also delivers no frame, the lock stays set and every later list
        // selection is ignored.
        DriverOk = m_control.grabFrame();
        if (DriverOk)
            DriverChoiceLocked = false;
    }
    // The label is updated whether the switch worked or was rolled back.
    app().lblDriver.setText(m_control.driverName());
    setSoundsMuted(false);
}

void DriverControl::applyPreview()
{
    m_control.setPreview(m_settings.Preview != 0);
    // A frame rate of 0 or below leaves the control's preview rate unchanged.
    if (m_settings.Framerate > 0)
        m_control.setPreviewRate(m_settings.Framerate);
}

void DriverControl::chkPreview_Click(int value)
{
    // Only 1 turns the preview on; every other value turns it off.
    if (value != 1) {
        m_control.setPreview(false);
        return;
    }
    m_control.setPreview(true);
    if (m_settings.Framerate > 0)
        m_control.setPreviewRate(m_settings.Framerate);
}

void DriverControl::chkStretch_Click(int value) { m_control.setStretch(value == 1); }
void DriverControl::chkCenter_Click(int value) { m_control.setCenter(value == 1); }

void DriverControl::dialogResult(bool shown)
{
    // A dialog that was not shown gives the message only when ShowMessages is 1.
    if (!shown && m_settings.ShowMessages == 1)
        app().prompts().ask(text(QStringLiteral("Fehler3")), PromptButtons::Ok, PromptIcon::Information);
}

void DriverControl::cmdVideoDisplay_Click() { dialogResult(m_control.showDisplayDialog()); }
void DriverControl::cmdVideoFormat_Click() { dialogResult(m_control.showFormatDialog()); }
void DriverControl::cmdVideoSource_Click() { dialogResult(m_control.showSourceDialog()); }

void DriverControl::PlaceCaptureWindow(bool big)
{
    // The big place puts the window at z-order 0 and shows it before applying the preview; the
    // small place applies the preview first.
    if (big) {
        m_control.setTopTwips(850);
        m_control.setLeftTwips(4675);
        m_control.zOrder(0);
        m_control.setVisible(true);
        applyPreview();
        return;
    }
    m_control.setLeftTwips(605);
    m_control.setTopTwips(910);
    m_control.zOrder(1);
    applyPreview();
    m_control.setVisible(true);
}

int DriverControl::CaptureWidth() const
{
    const j9cap::CaptureStatus s = m_control.status();
    // A failed status counts as width 0, so it falls back to 320.
    const int width = supportedCaptureWidth(s.ok ? s.imageWidth : 0);
    return width + (m_settings.DropShadowEnabled != 0 ? kShadowGrowthPx : 0);
}

int DriverControl::CaptureHeight() const
{
    const j9cap::CaptureStatus s = m_control.status();
    // A failed status counts as height 0, so it falls back to 240.
    const int height = supportedCaptureHeight(s.ok ? s.imageHeight : 0);
    return height + (m_settings.DropShadowEnabled != 0 ? kShadowGrowthPx : 0);
}

QString DriverControl::VideoFormatName() const
{
    QString error;
    const QString name = videoFormatNameOf(m_control.videoFormat().value_or(BitmapInfoHeader{}), &error);
    // An overflow error is shown in a prompt and gives an empty name.
    if (!error.isEmpty()) {
        app().prompts().ask(error, PromptButtons::Ok, PromptIcon::None);
        return {};
    }
    return name;
}
