// The driver list and the stored choice, the driver switch with its revert and lock, the
// preview check boxes, the dialogs, the two preview places, the frame-size table and the
// capture format's name.

#include "capture/DriverControl.h"
#include "common/AppState.h"
#include "common/Ini.h"
#include "helpers/FakeCaptureControl.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDriverControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noDriver();
    void storedDriver_data();
    void storedDriver();
    void silentDriverGetsTheNotice();
    void switchSucceeds();
    void switchFailsAndReverts_data();
    void switchFailsAndReverts();
    void previewCheckBoxes();
    void dialogs_data();
    void dialogs();
    void placeCaptureWindow_data();
    void placeCaptureWindow();
    void frameSize_data();
    void frameSize();
    void formatName_data();
    void formatName();
    void hexToLong_data();
    void hexToLong();

private:
    void wire(DriverControl &dc);

    // The directory is created once for the test object and shared by all tests; init deletes the
    // INI file inside it.
    QTemporaryDir m_dir;
    CaptureSettings m_settings;
    FakeCaptureControl *m_control = nullptr;
    QStringList m_list;      // cbDriver's items
    int m_selected = -1;     // cbDriver's list index
    // Each entry is prefixed "picture " or "text " so the order of the two kinds can be checked.
    QStringList m_monitor;   // what pic_monitor was given
    // Holds one entry per mute call, in order.
    QList<bool> m_mutes;
};

void TestDriverControl::init()
{
    // Resets the application state and removes the INI file, so no stored driver index or prompt
    // carries over between tests.
    AppState::resetForTests();
    app().setAppPath(m_dir.path());
    QFile::remove(app().IniFile);
    m_settings = CaptureSettings{};
    m_list.clear();
    m_selected = -1;
    m_monitor.clear();
    m_mutes.clear();
}

void TestDriverControl::wire(DriverControl &dc)
{
    // Texts come back as "section/key", so a test can tell which message was used, for example
    // "main/Fehler2".
    dc.hooks().languageText = [](const QString &section, const QString &key) { return section + "/" + key; };
    dc.hooks().clearDriverList = [this] { m_list.clear(); };
    dc.hooks().addDriverItem = [this](const QString &item) { m_list << item; };
    dc.hooks().selectDriverItem = [this](int index) { m_selected = index; };
    dc.hooks().showMonitorPicture = [this](const QString &path) { m_monitor << "picture " + path; };
    dc.hooks().printMonitorText = [this](const QString &text) { m_monitor << "text " + text; };
    dc.hooks().muteProgramSounds = [this](bool muted) { m_mutes << muted; };
}

// Without driver names the list shows only the error text, DriverOk is cleared, the info picture
// is shown and nothing is grabbed.
void TestDriverControl::noDriver()
{
    FakeCaptureControl control;
    DriverControl dc(control, m_settings);
    wire(dc);
    dc.DriverOk = true;
    dc.FillDriverList();
    QCOMPARE(m_list, QStringList{"main/Fehler2"});
    QCOMPARE(m_selected, 0);
    QCOMPARE(app().lblDriver.text(), QStringLiteral("main/Fehler2"));
    QVERIFY(!dc.DriverOk);
    QCOMPARE(m_monitor, QStringList{"picture " + app().AppPath + "/Bitmaps/info.jpg"});
    QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
    QCOMPARE(control.grabs, 0);
}

void TestDriverControl::storedDriver_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("none stored") << QString() << 0;
    QTest::newRow("second") << "1" << 1;
    // The stored value is rounded half to even, so 1.5 selects index 2. An index past the list, or
    // text that is not a number, leaves the current driver (1) in place.
    QTest::newRow("rounded half to even") << "1.5" << 2;
    QTest::newRow("beyond the list keeps the current") << "7" << 1;
    QTest::newRow("not a number keeps the current") << "abc" << 1;
}

void TestDriverControl::storedDriver()
{
    QFETCH(QString, stored);
    FakeCaptureControl control;
    control.names = {"Cam A", "Cam B", "Cam C"};
    control.current = 1;
    // For the empty row nothing is written, so the INI has no key at all.
    if (!stored.isEmpty())
        WriteIni(app().IniFile, "Options", "Cam_Driver_Index", stored);
    DriverControl dc(control, m_settings);
    wire(dc);
    dc.FillDriverList();
    QCOMPARE(m_list, control.names);
    QTEST(control.current, "index");
    QTEST(m_selected, "index");
    QTEST(dc.CamDriverIndex, "index");
    QCOMPARE(app().lblDriver.text(), control.names[control.current]);
    QVERIFY(dc.DriverOk);
    // An accepted driver is checked with exactly one grab, and exactly one entry is shown on the
    // monitor.
    QCOMPARE(control.grabs, 1);
    QCOMPARE(m_monitor.size(), 1);
    QCOMPARE(app().lblmenue.text(), QStringLiteral("OK"));
}

void TestDriverControl::silentDriverGetsTheNotice()
{
    FakeCaptureControl control;
    control.names = {"Cam A"};
    // Driver 0 connects but delivers no frame, so the notice text follows the info picture.
    control.deliversNothing = {0};
    DriverControl dc(control, m_settings);
    wire(dc);
    dc.FillDriverList();
    QVERIFY(!dc.DriverOk);
    QCOMPARE(m_monitor, QStringList({"picture " + app().AppPath + "/Bitmaps/info.jpg", "text main/Fehler1"}));
}

void TestDriverControl::switchSucceeds()
{
    FakeCaptureControl control;
    control.names = {"Cam A", "Cam B"};
    DriverControl dc(control, m_settings);
    wire(dc);
    // DriverOk is set false first, to show that a successful switch leaves the flag as it was.
    dc.DriverOk = false;
    dc.cbDriver_Click(1);
    QCOMPARE(control.current, 1);
    QCOMPARE(control.grabs, 0);  // a successful switch is not tested
    QVERIFY(!dc.DriverOk);
    QCOMPARE(app().lblDriver.text(), QStringLiteral("Cam B"));
    // Program sounds are muted for the switch and unmuted afterwards.
    QCOMPARE(m_mutes, QList<bool>({true, false}));
    QVERIFY(!dc.programSoundsMuted());
    QVERIFY(app().scriptedPrompts().asked.isEmpty());
}

void TestDriverControl::switchFailsAndReverts_data()
{
    QTest::addColumn<bool>("oldDelivers");
    QTest::addColumn<int>("showMessages");
    QTest::newRow("old driver delivers") << true << 1;
    QTest::newRow("old driver silent: locked") << false << 1;
    QTest::newRow("messages off") << true << 0;
}

void TestDriverControl::switchFailsAndReverts()
{
    QFETCH(bool, oldDelivers);
    QFETCH(int, showMessages);
    m_settings.ShowMessages = showMessages;
    FakeCaptureControl control;
    control.names = {"Cam A", "Cam B"};
    // Connecting to driver 1 fails, which forces the revert to driver 0.
    control.refusesToConnect = {1};
    if (!oldDelivers)
        control.deliversNothing = {0};
    DriverControl dc(control, m_settings);
    wire(dc);
    // The revert selects the old entry; the list raises its selection event, which must be
    // ignored while the choice is locked.
    bool lockedDuringRevert = false;
    // Calls back into the click handler the way the real list's selection event would, while
    // recording the lock state at that moment.
    dc.hooks().selectDriverItem = [&](int index) {
        m_selected = index;
        lockedDuringRevert = dc.DriverChoiceLocked;
        dc.cbDriver_Click(index);
    };
    dc.cbDriver_Click(1);
    QVERIFY(lockedDuringRevert);
    QCOMPARE(m_selected, 0);
    QCOMPARE(control.current, 0);
    QCOMPARE(dc.DriverOk, oldDelivers);
    // The choice stays locked only when the old driver also delivers nothing.
    QCOMPARE(dc.DriverChoiceLocked, !oldDelivers);
    QCOMPARE(app().scriptedPrompts().asked, showMessages == 1 ? QStringList{"main/Fehler1"} : QStringList{});
    QCOMPARE(app().lblDriver.text(), QStringLiteral("Cam A"));
    QCOMPARE(m_mutes, QList<bool>({true, false}));
    // While locked, selections are ignored altogether.
    control.calls.clear();
    dc.cbDriver_Click(1);
    // No calls reach the control exactly when the choice is locked.
    QCOMPARE(control.calls.isEmpty(), !oldDelivers);
}

void TestDriverControl::previewCheckBoxes()
{
    FakeCaptureControl control;
    // With a frame rate of 0, turning the preview on issues only the preview call.
    m_settings.Framerate = 0;
    DriverControl dc(control, m_settings);
    dc.chkPreview_Click(1);
    QCOMPARE(control.calls, QStringList{"preview:1"});
    m_settings.Framerate = 25;
    dc.chkPreview_Click(1);
    QCOMPARE(control.previewRate(), 25);
    // State 2 switches the preview off.
    dc.chkPreview_Click(2);
    QVERIFY(!control.preview());
    QSignalSpy layout(&control, &j9cap::CaptureControl::previewLayoutChanged);
    dc.chkStretch_Click(1);
    dc.chkCenter_Click(1);
    QVERIFY(control.stretch());
    QVERIFY(control.center());
    dc.chkStretch_Click(0);
    QVERIFY(!control.stretch());
    // The two stretch clicks and the one centre click each emit the layout signal once.
    QCOMPARE(layout.count(), 3);
}

void TestDriverControl::dialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("showMessages");
    QTest::addColumn<int>("boxes");
    QTest::newRow("format shown") << "format" << true << 1 << 0;
    QTest::newRow("format missing") << "format" << false << 1 << 1;
    QTest::newRow("source missing, messages off") << "source" << false << 0 << 0;
    QTest::newRow("source shown") << "source" << true << 1 << 0;
    // The display button always ends with the Fehler3 box while messages are on, even when the
    // dialogs are available.
    QTest::newRow("display is never available") << "display" << true << 1 << 1;
}

void TestDriverControl::dialogs()
{
    QFETCH(QString, button);
    QFETCH(bool, available);
    QFETCH(int, showMessages);
    FakeCaptureControl control;
    control.hasFormatDialog = control.hasSourceDialog = available;
    m_settings.ShowMessages = showMessages;
    DriverControl dc(control, m_settings);
    wire(dc);
    if (button == u"format")
        dc.cmdVideoFormat_Click();
    else if (button == u"source")
        dc.cmdVideoSource_Click();
    else
        dc.cmdVideoDisplay_Click();
    QCOMPARE(control.calls, QStringList{button + "Dialog"});
    // The number of prompts asked must match the expected count of error boxes.
    QTEST(int(app().scriptedPrompts().asked.size()), "boxes");
    for (const QString &text : app().scriptedPrompts().asked)
        QCOMPARE(text, QStringLiteral("main/Fehler3"));
}

void TestDriverControl::placeCaptureWindow_data()
{
    QTest::addColumn<bool>("big");
    QTest::addColumn<int>("preview");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("zOrder");
    // Positions are in twips. The camera page uses 4675, 850 and z-order 0; other views use 605,
    // 910 and z-order 1.
    QTest::newRow("camera page") << true << 1 << 4675 << 850 << 0;
    QTest::newRow("other views") << false << 0 << 605 << 910 << 1;
}

void TestDriverControl::placeCaptureWindow()
{
    QFETCH(bool, big);
    QFETCH(int, preview);
    FakeCaptureControl control;
    // The window starts hidden, so the placement has to make it visible.
    control.setVisible(false);
    m_settings.Preview = preview;
    m_settings.Framerate = 5;
    DriverControl dc(control, m_settings);
    QSignalSpy zOrder(&control, &j9cap::CaptureControl::zOrderRequested);
    dc.PlaceCaptureWindow(big);
    QTEST(control.placement().leftTwips, "left");
    QTEST(control.placement().topTwips, "top");
    QVERIFY(control.placement().visible);
    QCOMPARE(zOrder.count(), 1);
    QTEST(zOrder.at(0).at(0).toInt(), "zOrder");
    QCOMPARE(control.preview(), preview != 0);
    QCOMPARE(control.previewRate(), 5);
}

void TestDriverControl::frameSize_data()
{
    QTest::addColumn<bool>("statusOk");
    QTest::addColumn<uint>("w");
    QTest::addColumn<uint>("h");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 800 × 600 is shown as 320 × 240, and 352 × 288 keeps its size. A drop shadow adds 13 to each
    // side.
    QTest::newRow("800 x 600") << true << 800u << 600u << 0 << 320 << 240;
    QTest::newRow("800 x 600, drop shadow") << true << 800u << 600u << 1 << 333 << 253;
    QTest::newRow("352 x 288") << true << 352u << 288u << 0 << 352 << 288;
    QTest::newRow("352 x 288, drop shadow") << true << 352u << 288u << 1 << 365 << 301;
    QTest::newRow("every listed width") << true << 192u << 144u << 0 << 192 << 144;
    QTest::newRow("768 x 576") << true << 768u << 576u << 0 << 768 << 576;
    QTest::newRow("beyond 16 bits") << true << 65536u + 640u << 480u << 0 << 320 << 480;
    // A failed status read falls back to 320 × 240.
    QTest::newRow("failed read") << false << 640u << 480u << 0 << 320 << 240;
}

void TestDriverControl::frameSize()
{
    QFETCH(bool, statusOk);
    QFETCH(uint, w);
    QFETCH(uint, h);
    QFETCH(int, shadow);
    FakeCaptureControl control;
    control.captureStatus = {statusOk, w, h};
    m_settings.DropShadowEnabled = shadow;
    DriverControl dc(control, m_settings);
    QTEST(dc.CaptureWidth(), "width");
    QTEST(dc.CaptureHeight(), "height");
}

void TestDriverControl::formatName_data()
{
    QTest::addColumn<uint>("compression");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QString>("name");
    // Compression 0 is named RGB plus the bit count. Other codes read their bytes lowest first, as
    // the IYUV and YUY2 rows show.
    QTest::newRow("RGB24") << 0u << 24 << "RGB24";
    QTest::newRow("RGB16") << 0u << 16 << "RGB16";
    QTest::newRow("IYUV") << 0x56555949u << 12 << "IYUV";
    QTest::newRow("YUY2") << 0x32595559u << 16 << "YUY2";
    // The hex text is taken in two-digit pairs from the low end, and a lone leftover digit is
    // dropped: 0x123 keeps 0x23, shown as "#", while 3 alone gives nothing.
    QTest::newRow("a leftover digit is dropped") << 0x123u << 0 << "#";
    QTest::newRow("one digit only") << 3u << 0 << "";
    // A byte above 0x7F goes through the ANSI code page, so 0x80 becomes U+20AC.
    QTest::newRow("ANSI code page") << 0x80u << 0 << QString(QChar(0x20AC));
}

void TestDriverControl::formatName()
{
    QFETCH(uint, compression);
    QFETCH(int, bitCount);
    FakeCaptureControl control;
    control.format = BitmapInfoHeader{320, 240, uint16_t(bitCount), compression, 0};
    DriverControl dc(control, m_settings);
    QTEST(dc.VideoFormatName(), "name");
    // Naming the format must never ask a prompt.
    QVERIFY(app().scriptedPrompts().asked.isEmpty());
}

void TestDriverControl::hexToLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("7C") << "7C" << 124 << "";
    QTest::newRow("FF") << "FF" << 255 << "";
    // Eight digits still fit, even at the signed maximum.
    QTest::newRow("7FFFFFFF") << "7FFFFFFF" << 0x7FFFFFFF << "";
    // Nine digits overflow; the value returned is 0 and the error text is "6: Overflow".
    QTest::newRow("overflow") << "FFFFFFFFF" << 0 << "6: Overflow";
}

void TestDriverControl::hexToLong()
{
    QFETCH(QString, text);
    QString error;
    // The result is cast to int for comparison with the column.
    QTEST(int(HexToLong(text, &error)), "value");
    QTEST(error, "error");
}

QTEST_GUILESS_MAIN(TestDriverControl)
#include "tst_drivercontrol.moc"
