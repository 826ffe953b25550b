// The start-up's report step: the screen line, the 96-dpi check, the language name, the
// capture-driver lines and System.dat as the program writes it.
#include "common/AppState.h"
#include "platform/capture/CaptureControl.h"
#include "startup/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Drivers that connect or refuse, each delivering its own frame size; it records the switches.
class ProbeCapture : public j9cap::CaptureControl {
public:
    // Driver names; their count is driverCount, and an index past the end gives an empty name.
    QStringList names;
    // Indexes for which setDriverIndex fails with a "busy" error although they are in range.
    QList<int> refuses;
    // The selected driver; the frame size and format reported below depend on it.
    int current = 0;
    // Every index passed to setDriverIndex, in call order, including refused and out-of-range
    // ones.
    QList<int> switches;

    int driverCount() const override { return int(names.size()); }
    // A negative index stands for the current driver.
    QString driverName(int index) const override { return names.value(index < 0 ? current : index); }
    QString driverVersion(int index) const override { return QStringLiteral("v%1").arg(index); }
    int driverIndex() const override { return current; }
    // The range check comes before the refusal check, and current changes only on success, so a
    // refused switch leaves the previous driver current.
    j9cap::CaptureResult setDriverIndex(int index) override
    {
        switches << index;
        if (index < 0 || index >= names.size())
            return j9cap::CaptureResult::failure(380, QStringLiteral("Invalid property value"));
        if (refuses.contains(index))
            return j9cap::CaptureResult::failure(1, QStringLiteral("/dev/video9: busy"));
        current = index;
        return {};
    }
    bool grabFrame() override { return false; }
    // The frame size grows with the index: driver 0 gives 320 x 240, driver 1 gives 640 x 480.
    j9cap::CaptureStatus status() const override { return {true, uint32_t(320 * (current + 1)), uint32_t(240 * (current + 1))}; }
    std::optional<BitmapInfoHeader> videoFormat() const override
    {
        // Driver 0 reports 24 bits with no compression, which the report shows as RGB24; every
        // other driver reports 16 bits with the YUY2 code. These produce the expected lines in
        // captureDrivers_data.
        return current == 0 ? BitmapInfoHeader{320, 240, 24, 0, 0} : BitmapInfoHeader{640, 480, 16, j9cap::kFourccYuy2, 0};
    }
    bool saveFrameAsBitmap(const QString &) override { return false; }
    bool showFormatDialog() override { return false; }
    bool showSourceDialog() override { return false; }
    bool showDisplayDialog() override { return false; }
    void setPreview(bool on) override { m_preview = on; }
    void setPreviewRate(int) override {}
};

// Creates the parent folders of root + path and writes content there; if the open fails, the file
// is simply missing. Used to build a fake /etc and /proc tree.
void put(const QString &root, const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(root + path).absolutePath());
    QFile f(root + path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}
} // namespace

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row: state is reset, the program folder is the
    // shared m_dir, and the settings file is removed so an earlier row's file cannot change the
    // next result.
    void init()
    {
        AppState::resetForTests();
        app().setAppPath(m_dir.path());
        QFile::remove(app().IniFile);
    }

    // The 4:3 sizes get the OK suffix; 1280 x 1024 (5:4) and 1920 x 1080 (16:9) get the German
    // warning suffix. Every line ends in CRLF.
    void screenLine_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("line");
        const QString ok = QStringLiteral(" (OK)\r\n");
        const QString notOk = QStringLiteral(" (Achtung, kein 4:3 Format!)\r\n");
        QTest::newRow("1024 x 768") << 1024 << 768 << QStringLiteral("Screen:\r\n- 1024 x 768") + ok;
        QTest::newRow("800 x 600") << 800 << 600 << QStringLiteral("Screen:\r\n- 800 x 600") + ok;
        QTest::newRow("1400 x 1050") << 1400 << 1050 << QStringLiteral("Screen:\r\n- 1400 x 1050") + ok;
        QTest::newRow("1280 x 1024") << 1280 << 1024 << QStringLiteral("Screen:\r\n- 1280 x 1024") + notOk;
        QTest::newRow("1920 x 1080") << 1920 << 1080 << QStringLiteral("Screen:\r\n- 1920 x 1080") + notOk;
    }
    void screenLine()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, line);
        QCOMPARE(ScreenLine(w, h), line);
    }

    // The warning and the report's screen line for screen set-ups as Qt 6 and the X server
    // describe them: Qt scales the program by the desktop's setting and then reports 96 logical
    // dots per inch and a size in its own, scaled pixels.
    void dpiWarning_data()
    {
        QTest::addColumn<double>("logicalDpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("logicalSize");
        QTest::addColumn<int>("xftDpi");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("size");
        // Only the first two rows, with 96 logical dpi, a ratio of 1 and Xft.dpi unset or 96, go
        // unwarned. Any other dpi, ratio or Xft value warns, even when Qt itself reports 96.
        QTest::newRow("96 dpi") << 96.0 << 1.0 << QSize(1024, 768) << 0 << false << "1024 x 768 (OK)";
        QTest::newRow("X resource 96") << 96.0 << 1.0 << QSize(1024, 768) << 96 << false << "1024 x 768 (OK)";
        // The size in the report is the logical size times the ratio: 1024 x 1.25 = 1280, and 819
        // x 1.25 = 1023.75, which the report gives as 1024.
        QTest::newRow("120 dpi as Qt scales it (Xft.dpi, QT_FONT_DPI)")
            << 96.0 << 1.25 << QSize(1024, 819) << 120 << true << "1280 x 1024 (Achtung, kein 4:3 Format!)";
        QTest::newRow("120 dpi with Qt's scaling off") << 120.0 << 1.0 << QSize(1024, 768) << 0 << true << "1024 x 768 (OK)";
        QTest::newRow("X resource that Qt did not apply") << 96.0 << 1.0 << QSize(1024, 768) << 120 << true << "1024 x 768 (OK)";
        QTest::newRow("scale 2") << 96.0 << 2.0 << QSize(960, 600) << 0 << true << "1920 x 1200 (Achtung, kein 4:3 Format!)";
        // Qt's own rounding of the logical size is not undone: 911 x 1.5 and 512 x 1.5 are
        // reported as 1366 x 768.
        QTest::newRow("scale 1.5, size rounded by Qt") << 96.0 << 1.5 << QSize(911, 512) << 0 << true
                                                       << "1366 x 768 (Achtung, kein 4:3 Format!)";
        // An invalid size is turned into 0 x 0 below; with logical dpi 0 this row warns, yet the 0
        // x 0 line still carries the OK suffix.
        QTest::newRow("no screen") << 0.0 << 1.0 << QSize() << 0 << true << "0 x 0 (OK)";
    }
    void dpiWarning()
    {
        QFETCH(double, logicalDpi);
        QFETCH(double, ratio);
        QFETCH(QSize, logicalSize);
        QFETCH(int, xftDpi);
        QFETCH(bool, warned);
        QFETCH(QString, size);
        SystemInfo info;
        // Starts from the 96-dpi hooks for their languageText, which supplies the prompt, then
        // replaces only the screen facts with this row's.
        SystemInfoHooks hooks = testHooks(96);
        hooks.screen = [=] {
            ScreenFacts facts;
            facts.logicalDpiX = logicalDpi;
            facts.devicePixelRatio = ratio;
            facts.logicalSize = logicalSize.isValid() ? logicalSize : QSize(0, 0);
            facts.xftDpi = xftDpi;
            return facts;
        };
        QVERIFY(PrepareSystemReport(info, hooks));
        // SmallFonts holds exactly when no warning was given.
        QCOMPARE(info.SmallFonts, !warned);
        // The scripted prompts record each asked text; the warning text is the languageText answer
        // for registration/Fehler1.
        QCOMPARE(app().scriptedPrompts().asked,
                 warned ? QStringList{QStringLiteral("Please set 96 dpi")} : QStringList());
        QCOMPARE(info.ScreenLine, QStringLiteral("Screen:\r\n- ") + size + QStringLiteral("\r\n"));
    }

    // A stored name wins; without one the load's choice stands (for a damaged settings file,
    // the desktop's language), and English only when the load chose none.
    void languageName_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("name");
        // Without a file, init's removal leaves no settings file at all.
        QTest::newRow("no file keeps the loader's choice") << false << QByteArray() << "Deutsch" << "Deutsch";
        QTest::newRow("empty key keeps the loader's choice") << true << QByteArray("[Options]\r\nLanguage=\r\n") << "Deutsch"
                                                            << "Deutsch";
        QTest::newRow("empty key, no choice: English") << true << QByteArray("[Options]\r\nLanguage=\r\n") << "" << "English";
        // A stored name overrides even a different loaded name.
        QTest::newRow("stored") << true << QByteArray("[Options]\r\nLanguage=Deutsch\r\n") << "English" << "Deutsch";
    }
    void languageName()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QFETCH(QString, loaded);
        QFETCH(QString, name);
        if (fileExists) {
            QFile f(app().IniFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        app().LanguageName = loaded;
        SystemInfo info;
        QVERIFY(PrepareSystemReport(info, testHooks(96)));
        QCOMPARE(app().LanguageName, name);
    }

    void cancelledMainLoadStops()
    {
        SystemInfo info;
        SystemInfoHooks hooks = testHooks(120);
        hooks.loadMain = [] { return false; };
        // Even at 120 dpi no prompt is asked once the main load is cancelled, so the dpi check
        // comes after loadMain and is skipped when it fails.
        QVERIFY(!PrepareSystemReport(info, hooks));
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

    void captureDrivers_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("refuses");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("lines");
        // An empty driver list yields only the "no camera driver" line.
        QTest::newRow("none") << QStringList() << QList<int>() << 0 << QStringLiteral("- Kein Kamera-Treiber gefunden!\r\n");
        // A refused driver gets only the error remark, with no size or format, and the scan still
        // goes on to the other drivers.
        QTest::newRow("two, the second refuses")
            << QStringList{QStringLiteral("Test pattern"), QStringLiteral("USB Camera")} << QList<int>{1} << 0
            << QStringLiteral("- Test pattern (v0)\r\n + - 320 x 240, RGB24, Remarks: open driver success (capture success)\r\n"
                              "- USB Camera (v1)\r\n + - Remarks: error open driver (capture error)\r\n");
        QTest::newRow("two, both connect, first was current")
            << QStringList{QStringLiteral("Test pattern"), QStringLiteral("USB Camera")} << QList<int>() << 0
            << QStringLiteral("- Test pattern (v0)\r\n + - 320 x 240, RGB24, Remarks: open driver success (capture success)\r\n"
                              "- USB Camera (v1)\r\n + - 640 x 480, YUY2, Remarks: open driver success (capture success)\r\n");
    }
    void captureDrivers()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, refuses);
        QFETCH(int, current);
        ProbeCapture capture;
        capture.names = names;
        capture.refuses = refuses;
        capture.current = current;
        // QTEST compares the result with the current row's "lines" column.
        QTEST(CaptureDriverLines(&capture), "lines");
        // The driver that was current before is the current one again.
        QCOMPARE(capture.driverIndex(), current);
    }

    void noCaptureControlMeansNoDriver()
    {
        // A null control gives the same single line as a control with no drivers.
        QCOMPARE(CaptureDriverLines(nullptr), QStringLiteral("- Kein Kamera-Treiber gefunden!\r\n"));
    }

    // The meminfo values are in kB and are shown in MB: 524288 / 1024 = 512 and 262144 / 1024 =
    // 256. The old System.dat of 5000 'x' bytes must be replaced entirely, not appended to or
    // partly overwritten.
    void systemDatInTheProgramFolder()
    {
        QTemporaryDir root;
        put(root.path(), QStringLiteral("/etc/os-release"), "PRETTY_NAME=\"Fixture OS 1\"\n");
        put(root.path(), QStringLiteral("/proc/sys/kernel/osrelease"), "6.1.0-test\n");
        put(root.path(), QStringLiteral("/proc/meminfo"), "MemTotal: 524288 kB\nMemAvailable: 262144 kB\n");
        put(m_dir.path(), QStringLiteral("/System.dat"), QByteArray(5000, 'x'));
        ProbeCapture capture;
        capture.names = QStringList{QStringLiteral("Test pattern")};
        SystemInfo info;
        // The inventory reads from the fixture tree, so the system and memory lines come from the
        // files written above.
        info.root = InventoryRoot::fixture(root.path());
        info.capture = &capture;
        info.ScreenLine = ScreenLine(1024, 768);
        // SmallFonts true produces the "Klein (OK)" font section.
        info.SmallFonts = true;
        info.SystemReport = QStringLiteral("Prozesse:\r\n- init\r\n");
        WriteSystemReport(info);

        QFile f(m_dir.path() + QStringLiteral("/System.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QStringLiteral("*** ")));
        QVERIFY(text.contains(QStringLiteral(" *** Corvala Tamsel *** The Server Edition ***\r\n\r\nBetriebssystem:\r\n- Fixture OS 1 (6.1.0-test)\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("Screen:\r\n- 1024 x 768 (OK)\r\n\r\nSchriftart:\r\n- Klein (OK)\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("Kamera-Treiber:\r\n- Test pattern (v0)\r\n + - 320 x 240, RGB24, Remarks: open driver success (capture success)\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("Speicher:\r\n- Gesamter Hauptspeicher: 512 MB\r\n + - Verfuegbar sind: 256 MB\r\n\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("Prozesse:\r\n- init\r\n\r\n\r\n")));
        QVERIFY(!text.contains(QStringLiteral("xxxxx")));
        // The file is the report text plus one more CRLF.
        QCOMPARE(text, info.ReportText + QStringLiteral("\r\n"));
        // Masking out the owner's and user's read and write bits must leave nothing, so the file
        // has no group, other or execute bits.
        QCOMPARE(f.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
    }

private:
    // Screen facts at the given dpi with a fixed 1024 x 768 size; languageText answers only
    // registration/Fehler1 and returns an empty string for any other key.
    static SystemInfoHooks testHooks(int dpi)
    {
        SystemInfoHooks h;
        h.screen = [dpi] {
            ScreenFacts facts;
            facts.logicalDpiX = dpi;
            facts.logicalSize = QSize(1024, 768);
            return facts;
        };
        h.languageText = [](const QString &section, const QString &key) {
            return section == QStringLiteral("registration") && key == QStringLiteral("Fehler1")
                       ? QStringLiteral("Please set 96 dpi") : QString();
        };
        return h;
    }
    // One folder for the whole test object, shared by all functions; init deletes only the
    // settings file in it.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
