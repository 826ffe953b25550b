// The start-up inventory against a fixture tree made here: every section's layout, the blank
// lines between them, the error lines when a source is missing, and the progress bar.
#include "platform/inventory/InventoryReaders.h"
#include "platform/inventory/SystemInventory.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes content at root + path, creating folders as needed. Any failure ends the whole test run
// through qFatal instead of leaving a partial fixture.
void put(const QString &root, const QString &path, const QByteArray &content)
{
    const QString full = root + path;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture %s", qPrintable(full));
    f.write(content);
}

// A computer with one graphics card on PCI, a second card without a driver, two sound cards,
// two processors, a ready and a missing drive, autostart entries and a few processes.
void makeComputer(const QString &r)
{
    // The lines follow the pci.ids layout: vendor lines start in column one, device lines with one
    // tab and subsystem lines with two, and # starts a comment. Vendor 8086 with device 3e92
    // yields the full graphics name in the report, and the neighbouring vendors check that a
    // lookup stays within its vendor's block.
    put(r, "/usr/share/misc/pci.ids", "# comment\n1002  Advanced Micro Devices\n\t6798  Tahiti\n"
                                      "8086  Intel Corporation\n\t1234  Other\n\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
                                      "\t\t1028 0869  subsystem\n8087  Intel Corp.\n");
    put(r, "/sys/class/drm/version", "drm 1.1.0\n");
    put(r, "/sys/class/drm/card0/device/vendor", "0x8086\n");
    put(r, "/sys/class/drm/card0/device/device", "0x3e92\n");
    // The driver and the PCI slot in the report line come from this uevent.
    put(r, "/sys/class/drm/card0/device/uevent", "DRIVER=i915\nPCI_SLOT_NAME=0000:00:02.0\n");
    // Only connected outputs are listed, in sorted order, so the report shows
    // Monitor:DP-2,HDMI-A-1 and leaves DP-1 out.
    put(r, "/sys/class/drm/card0-HDMI-A-1/status", "connected\n");
    put(r, "/sys/class/drm/card0-DP-1/status", "disconnected\n");
    put(r, "/sys/class/drm/card0-DP-2/status", "connected\n");
    // card10 has no uevent and its IDs are not in the list, so its line shows PCI 1af4:1050, an
    // empty slot and the driver error text. renderD128 has no device folder and gets no line.
    put(r, "/sys/class/drm/card10/device/vendor", "0x1af4\n");
    put(r, "/sys/class/drm/card10/device/device", "0x1050\n");
    put(r, "/sys/class/drm/renderD128/dev", "226:128\n");
    put(r, "/sys/module/i915/refcnt", "3\n");
    // The graphics driver's version is this kernel release.
    put(r, "/proc/sys/kernel/osrelease", "6.1.0-test\n");
    // Each card takes two lines. From the first, the report takes the driver before " - " and the
    // name after it; the second line is not used.
    put(r, "/proc/asound/cards", " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                                 "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
                                 " 1 [Webcam         ]: USB-Audio - USB Webcam\n"
                                 "                      Vendor USB Webcam at usb-0000:00:14.0-4, high speed\n");
    // The sound version becomes k6.1.0-test, with the final full stop dropped.
    put(r, "/proc/asound/version", "Advanced Linux Sound Architecture Driver Version k6.1.0-test.\n");
    // Two identical processor blocks give one line counting 2 x the model name, with family,
    // model, stepping and vendor taken from the blocks.
    put(r, "/proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                            "model name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\nstepping\t: 10\n\n"
                            "processor\t: 1\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                            "model name\t: Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\nstepping\t: 10\n\n");
    // proc and tmpfs are left out as no drives, and the mounts escape \040 is decoded to a blank,
    // giving /media/cd rom. That folder is never created, so it is reported as not ready.
    put(r, "/proc/self/mounts", "proc /proc proc rw 0 0\n/dev/sda1 /data ext4 rw 0 0\n"
                                "tmpfs /run tmpfs rw 0 0\n/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n");
    // /data exists, so it gets a file system line and sizes.
    QDir().mkpath(r + "/data");
    // The user's J9_Server.desktop shadows the system file of the same name, whose Exec never
    // appears. Hidden=true drops tracker, entries are named by their file name rather than Name=,
    // and only the [Desktop Entry] group's Exec counts.
    put(r, "/home/user/.config/autostart/J9_Server.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/J9_Server /autostarter\n");
    put(r, "/home/user/.config/autostart/tracker.desktop", "[Desktop Entry]\nExec=tracker\nHidden=true\n");
    put(r, "/etc/xdg/autostart/J9_Server.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    put(r, "/etc/xdg/autostart/nm-applet.desktop", "[Desktop Entry]\nName=Network\nExec=nm-applet\n[Desktop Action x]\nExec=wrong\n");
    // Process 2 is left out while 1 and 10 stay, and 9 has a comm but no stat yet is still listed.
    // The list runs in numeric order 1, 9, 10, and the report shows each name through
    // ShownProcessName.
    put(r, "/proc/1/comm", "systemd\n");
    put(r, "/proc/1/stat", "1 (systemd) S 0 1 1 0 -1 4194560 0\n");
    put(r, "/proc/2/comm", "kthreadd\n");
    put(r, "/proc/2/stat", "2 (kthreadd) S 0 0 0 0 -1 2129984 0\n");
    put(r, "/proc/10/comm", "Web Content\n");
    put(r, "/proc/10/stat", "10 (Web Content) S 1 1 1 0 -1 4194304 0\n");
    put(r, "/proc/9/comm", "[bracketed] x\n");
}

// CheckLibraries reads the host's libraries, so expected texts take its output from the same call
// instead of fixed text.
QString libraries(const InventoryContext &ctx)
{
    QString text;
    CheckLibraries(ctx, text);
    return text;
}

// Sizes depend on the disk the test runs on; their form does not.
QString withoutSizes(QString text)
{
    // Any digits, separators and blanks before " bytes" become N. The pattern is static, so it is
    // built once.
    static const QRegularExpression size(QStringLiteral("(Speicherkapazität|Freier Speicher): [0-9.,\u00a0 ]+ bytes"));
    return text.replace(size, QStringLiteral("\\1: N bytes"));
}
} // namespace

class TestSystemInventory : public QObject {
    Q_OBJECT
private slots:
    // The C locale fixes how numbers in the report are written, whatever the test machine uses.
    void init() { QLocale::setDefault(QLocale::c()); }

    void wholeReportOfAFixtureComputer()
    {
        QTemporaryDir dir;
        makeComputer(dir.path());
        // Text after " | " is dropped, so the log names the fixture's /data folder, which is then
        // listed as Fehlt even though it exists as a folder.
        put(dir.path(), "/app/Install.log", "File Copy: " + dir.path().toUtf8() + "/data | 12.3.2024\r\n");
        CountingProgress bar;
        const InventoryContext ctx{InventoryRoot::fixture(dir.path()), dir.path() + "/app", &bar};
        // The processor line starts with the host's architecture.
        const QString arch = QSysInfo::currentCpuArchitecture();
        const QString expected =
            "Grafikkarte:\r\n"
            "- Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630] - card0 - 0000:00:02.0 - Monitor:DP-2,HDMI-A-1\r\n"
            "- Bezeichnung: Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]\r\n"
            " + - Treiber:  i915\r\n"
            "   - Version:  6.1.0-test\r\n"
            "- PCI 1af4:1050 - card10 -  - Monitor:- Fehler beim Einlesen der Anzeigentreiber!\r\n"
            "\r\n"
            "Soundkarte:\r\n"
            "- Bezeichnung: HDA Intel PCH\r\n + - Treiber:  HDA-Intel\r\n   - Version:  k6.1.0-test\r\n"
            "- Bezeichnung: USB Webcam\r\n + - Treiber:  USB-Audio\r\n   - Version:  k6.1.0-test\r\n"
            "\r\n"
            "Prozessor:\r\n- " + arch + " Family 6 Model 158 Stepping 10\r\n + - GenuineIntel\r\n"
            "   - 2 x Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz\r\n\r\n"
            + libraries(ctx) + "\r\n"
            "Laufwerke:\r\n"
            "- /data (Lokaler Datenträger)\r\n"
            "     Dateisystem: ext4\r\n     Speicherkapazität: N bytes\r\n     Freier Speicher: N bytes\r\n"
            "- /media/cd rom (CD-ROM-Laufwerk)\r\n"
            "     Laufwerk /media/cd rom nicht bereit!\r\n"
            "\r\n"
            "Autostart:\r\n"
            "- J9_Server : /usr/bin/J9_Server /autostarter\r\n"
            "- nm-applet : nm-applet\r\n"
            "\r\n"
            "Prozesse:\r\n- systemd\r\n- bracketed]\r\n- Web\r\n"
            "\r\n"
            "Treiber etc.:\r\n- " + dir.path() + "/data Fehlt !\r\n";
        QCOMPARE(withoutSizes(CheckSystem(ctx)), expected);
    }

    void progressMovesThroughTheSections()
    {
        QTemporaryDir dir;
        makeComputer(dir.path());
        QByteArray log;
        for (int i = 0; i < 800; ++i)
            log += "File Copy: /nowhere/" + QByteArray::number(i) + "\r\n";
        put(dir.path(), "/app/Install.log", log);
        CountingProgress bar;
        const QString report = CheckSystem({InventoryRoot::fixture(dir.path()), dir.path() + "/app", &bar});
        QCOMPARE(bar.captions, (QStringList{"check: grafic adapter ...", "check: sound adapter ...", "check: processor ...",
                                            "check: libraries ...", "check: drives ...", "check: autostart ...",
                                            "check: processes ...", "check: system files! please wait ...",
                                            "program is loading ..."}));
        // 15 after sound, +5 +5, +2 per drive (two), +5 +5 autostart, +5 processes: 44; the
        // log's 800 lines (the last one empty after the final CR LF) make L = 800.
        QCOMPARE(bar.maximum(), 44 + 800);
        // The bar ends exactly at its maximum, so no step overshoots or stops short.
        QCOMPARE(bar.value(), bar.maximum());
        // Only the lines 0 to 500 are examined.
        QVERIFY(report.contains("- /nowhere/500 Fehlt !\r\n"));
        QVERIFY(!report.contains("/nowhere/501"));
    }

    void missingSourcesGiveErrorLines()
    {
        QTemporaryDir dir;
        CountingProgress bar;
        const InventoryContext ctx{InventoryRoot::fixture(dir.path()), dir.path(), &bar};
        const QString report = CheckSystem(ctx);
        // Without the display and sound sources there is no heading and no blank line; without
        // a readable /proc the inventory ends after the drives (no autostart folder either).
        QCOMPARE(report, "- Fehler beim Einlesen der Anzeigentreiber!\r\n"
                         "- Fehler beim Einlesen des Soundkarten-Treibers!\r\n"
                         "Prozessor:\r\n- " + QSysInfo::currentCpuArchitecture() + "\r\n + - \r\n"
                         "   - Prozessor konnte nicht ausgelesen werden!\r\n\r\n"
                         + libraries(ctx) + "\r\nLaufwerke:\r\n\r\n");
        // Missing sources still advance the bar, here to 20, but the graphics step shows no
        // caption.
        QCOMPARE(bar.value(), 20);
        QVERIFY(!bar.captions.contains("check: grafic adapter ..."));
    }

    void emptyDeviceListsKeepTheirHeadings()
    {
        QTemporaryDir dir;
        // An empty drm folder and the no-soundcards text keep both headings, each followed by a
        // blank line, and move the bar to 15.
        QDir().mkpath(dir.path() + "/sys/class/drm");
        put(dir.path(), "/proc/asound/cards", "--- no soundcards ---\n");
        CountingProgress bar;
        QString report;
        const InventoryContext ctx{InventoryRoot::fixture(dir.path()), dir.path(), &bar};
        CheckGraphicsAdapters(ctx, report);
        CheckSoundAdapters(ctx, report);
        QCOMPARE(report, QStringLiteral("Grafikkarte:\r\n\r\nSoundkarte:\r\n\r\n"));
        QCOMPARE(bar.value(), 15);
    }

    // After trimming, the name ends at its first blank, and a leading [ is dropped: [System
    // Process] becomes System, and [ alone becomes empty. An .exe ending does not carry the name
    // past a blank, as the Program Files row shows.
    void shownProcessName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "bash" << "bash";
        QTest::newRow("idle process") << "[System Process]" << "System";
        QTest::newRow("blank cuts") << "Web Content" << "Web";
        QTest::newRow("blank before exe cuts") << "C:\\Program Files\\x.exe" << "C:\\Program";
        QTest::newRow("exe path") << "C:\\Tools\\x.exe more" << "C:\\Tools\\x.exe";
        QTest::newRow("upper EXE") << "SETUP.EXE" << "SETUP.EXE";
        QTest::newRow("mixed Exe not a cut") << "a.Exe b" << "a.Exe";
        QTest::newRow("one character") << "a" << "a";
        QTest::newRow("outer blanks") << "  kworker  " << "kworker";
        QTest::newRow("bracket only") << "[" << "";
    }
    void shownProcessName()
    {
        QFETCH(QString, name);
        QTEST(ShownProcessName(name), "shown");
    }

    void kernelThreadsAndVanishedProcessesAreLeftOut()
    {
        QTemporaryDir dir;
        makeComputer(dir.path());
        // Both this empty process folder, as when a process ends between listing and reading, and
        // the non-numeric self are skipped.
        QDir().mkpath(dir.path() + "/proc/77");   // ended between listing and reading
        QDir().mkpath(dir.path() + "/proc/self");
        // value_or turns a failed read into a list that cannot match.
        QCOMPARE(inventory::readProcessNames(InventoryRoot::fixture(dir.path())).value_or(QStringList{"none"}),
                 (QStringList{"systemd", "[bracketed] x", "Web Content"}));
    }

    // Only lines starting with File Copy, File Overwrite, Self-Register or Could not Self-Register
    // count, matched with case. Text after " | " is dropped, and an existing file is listed OK
    // while any other is listed Fehlt. Lines end only at CR LF, so in the bare LF row both entries
    // and their LFs form a single path.
    void installLog_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("listed");
        const QByteArray here = QByteArray(J9_SOURCE_DIR) + "/CMakeLists.txt";
        const QString hereText = QString::fromUtf8(here);
        QTest::newRow("bar and remarks dropped") << "File Copy: " + here + " | 1.1.2024\r\n" << "- " + hereText + " OK\r\n";
        QTest::newRow("no bar keeps the rest") << "File Copy: " + here + "\r\n" << "- " + hereText + " OK\r\n";
        QTest::newRow("overwrite") << QByteArray("File Overwrite: /gone/a.so\r\n") << "- /gone/a.so Fehlt !\r\n";
        QTest::newRow("register") << QByteArray("Self-Register: /gone/b\r\n") << "- /gone/b Fehlt !\r\n";
        QTest::newRow("could not register") << QByteArray("Could not Self-Register: /gone/c\r\n") << "- /gone/c Fehlt !\r\n";
        QTest::newRow("other lines ignored") << QByteArray("Made Dir: /x\r\nfile copy: /y\r\n") << "";
        QTest::newRow("bare LF is one line") << QByteArray("File Copy: /a\nFile Copy: /b\n") << "- /a\nFile Copy: /b\n Fehlt !\r\n";
        QTest::newRow("empty log") << QByteArray() << "";
    }
    void installLog()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, listed);
        QTemporaryDir dir;
        put(dir.path(), "/Install.log", log);
        CountingProgress bar;
        QString report;
        CheckInstallLog({InventoryRoot::fixture(dir.path()), dir.path(), &bar}, report);
        QCOMPARE(report, "\r\nTreiber etc.:\r\n" + listed);
    }

    void missingInstallLogFillsTheBar()
    {
        QTemporaryDir dir;
        CountingProgress bar;
        QString report;
        CheckInstallLog({InventoryRoot::fixture(dir.path()), dir.path(), &bar}, report);
        QCOMPARE(report, QStringLiteral("\r\nInstall-Log fehlt !\r\n"));
        // Without a log only the note is written, and the bar still advances to 340.
        QCOMPARE(bar.value(), 340);
    }

    // The version comes from the numbers after .so., padded to four parts, so 5.1 reads 5.1.0.0. A
    // missing file or one without that suffix gives Keine Information.
    void sharedLibraryVersion()
    {
        QTemporaryDir dir;
        put(dir.path(), "/libfoo.so.5.1", "x");
        put(dir.path(), "/libfoo.so.70000.2.3.4", "x");
        QCOMPARE(GetFileVersionText(dir.path() + "/libfoo.so.5.1"), QStringLiteral("5.1.0.0"));
        QCOMPARE(GetFileVersionText(dir.path() + "/libfoo.so.70000.2.3.4"), QStringLiteral("70000.2.3.4"));
        QCOMPARE(GetFileVersionText(dir.path() + "/libgone.so.1"), QStringLiteral("Keine Information"));
        QCOMPARE(GetFileVersionText(QStringLiteral(J9_SOURCE_DIR "/CMakeLists.txt")), QStringLiteral("Keine Information"));
    }

    void driveTypes_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("fsType");
        QTest::addColumn<int>("type");
        QTest::newRow("disk") << "/dev/sda1" << "ext4" << 2;
        QTest::newRow("stick") << "/dev/sdb1" << "vfat" << 1;
        QTest::newRow("optical") << "/dev/sr0" << "iso9660" << 4;
        QTest::newRow("loop") << "/dev/loop3" << "squashfs" << 5;
        QTest::newRow("share") << "server:/export" << "nfs4" << 3;
        QTest::newRow("samba") << "//nas/music" << "cifs" << 3;
    }
    void driveTypes()
    {
        QFETCH(QString, device);
        QFETCH(QString, fsType);
        QTemporaryDir dir;
        // The class entries link into the device tree, where a partition sits in its disk.
        put(dir.path(), "/sys/devices/usb1/block/sdb/removable", "1\n");
        put(dir.path(), "/sys/devices/usb1/block/sdb/sdb1/partition", "1\n");
        QVERIFY(QDir().mkpath(dir.path() + "/sys/class/block"));
        // The class entry sdb1 is a symlink into the device tree, so the removable flag is found
        // in the parent disk folder sdb; sda carries its flag directly.
        QVERIFY(QFile::link(dir.path() + "/sys/devices/usb1/block/sdb/sdb1", dir.path() + "/sys/class/block/sdb1"));
        put(dir.path(), "/sys/class/block/sda/removable", "0\n");
        const inventory::MountEntry m{device, "/m", fsType};
        QVERIFY(inventory::isDriveMount(m));
        QTEST(inventory::driveType(InventoryRoot::fixture(dir.path()), m), "type");
    }

    void pseudoFileSystemsAreNoDrives()
    {
        // Pseudo file systems never count as drives.
        for (const auto &[device, type] : {std::pair{"proc", "proc"}, {"tmpfs", "tmpfs"}, {"overlay", "overlay"}, {"cgroup", "cgroup"}})
            QVERIFY(!inventory::isDriveMount({device, "/x", type}));
    }

    void deviceNameWithoutTheIdList()
    {
        QTemporaryDir dir;
        // This copy of the list lies under hwdata, the other place the reader looks. Device 3e92
        // appears here only under vendor 8087.
        put(dir.path(), "/usr/share/hwdata/pci.ids", "8086  Intel Corporation\n\t1234  Other\n8087  Next\n\t3e92  Wrong vendor\n");
        const InventoryRoot root = InventoryRoot::fixture(dir.path());
        QCOMPARE(inventory::pciDeviceName(root, 0x8086, 0x1234), QStringLiteral("Intel Corporation Other"));
        // A device the list does not know under its vendor keeps the vendor's name.
        QCOMPARE(inventory::pciDeviceName(root, 0x8086, 0x3e92), QStringLiteral("Intel Corporation"));
        // With no list at all the name is empty.
        QCOMPARE(inventory::pciDeviceName(InventoryRoot::fixture(dir.path() + "/none"), 0x8086, 0x1234), QString());
    }
};

QTEST_GUILESS_MAIN(TestSystemInventory)
#include "tst_systeminventory.moc"
