// System.dat: its layout from given values, the memory figures, and the file itself (CR LF,
// rewritten whole, owner-only).
#include "platform/inventory/SystemReport.h"

#include "common/helpers/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Fixed inputs for every test: 512 MiB total and 256 MiB available memory, and small fonts.
SystemReportInputs sample()
{
    SystemReportInputs in;
    in.now = QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7));
    in.locale = QLocale::c();
    in.osName = "Debian GNU/Linux 12 (bookworm) (6.1.0-test)";
    in.systemFolder = "/usr/lib/";
    in.computerName = "desk";
    in.userName = "anna";
    in.screenLine = "Screen:\r\n- 1024 x 768 (OK)\r\n";
    in.smallFonts = true;
    in.captureDrivers = "- Kein Kamera-Treiber gefunden!\r\n";
    in.memory = inventory::MemoryStatus{536870912, 268435456};
    in.inventory = "Grafikkarte:\r\n\r\nLaufwerke:\r\n";
    return in;
}

// Built with the same locale and formats as the report, so the expected text never fixes a date
// format.
QString header(const SystemReportInputs &in)
{
    return "*** " + in.locale.toString(in.now.date(), QLocale::ShortFormat) + " - "
         + in.locale.toString(in.now.time(), QLocale::LongFormat) + " *** Corvala Tamsel *** The Server Edition ***\r\n\r\n";
}
} // namespace

class TestSystemReport : public QObject {
    Q_OBJECT
private slots:
    // Bytes are divided by 1048576 and the text is cut, not rounded, to six characters, so
    // 1073610752 is 1023.875 and shows as 1023.8. 16694902784 is 15921.5, whose cut would end on
    // the separator, so it becomes 15921. 123456.5 cut to six gives 123456, and seven whole digits
    // stay whole. 4294967296 is exactly 4096 and gets no thousands separator.
    void megabytes_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("512 MB") << 536870912ull << "C" << "512";
        QTest::newRow("cut to six") << 1073610752ull << "C" << "1023.8";
        QTest::newRow("German separator") << 1073610752ull << "de_DE" << "1023,8";
        QTest::newRow("no grouping") << 4294967296ull << "de_DE" << "4096";
        QTest::newRow("short fraction") << 536346624ull << "C" << "511.5";
        // Five and more whole digits are kept whole, with no separator left dangling.
        QTest::newRow("16 GB, cut would end on the separator") << 16694902784ull << "C" << "15921";
        QTest::newRow("six digits") << 129453522944ull << "C" << "123456";
        QTest::newRow("seven digits") << 1318554173440ull << "C" << "1257471";
        QTest::newRow("nothing") << 0ull << "C" << "0";
    }
    void megabytes()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, locale);
        QTEST(FormatMegabytes(bytes, QLocale(locale)), "text");
    }

    // Each section is a heading, a "- " line and a blank line. The screen and inventory texts are
    // inserted as given, and the inventory gets one more CR LF.
    void layout()
    {
        const SystemReportInputs in = sample();
        QCOMPARE(ComposeSystemReport(in),
                 header(in) + "Betriebssystem:\r\n- Debian GNU/Linux 12 (bookworm) (6.1.0-test)\r\n\r\n"
                              "Systemverzeichnis:\r\n- /usr/lib/\r\n\r\n"
                              "Computername:\r\n- desk\r\n\r\n"
                              "User Name:\r\n- anna\r\n\r\n"
                              "Screen:\r\n- 1024 x 768 (OK)\r\n\r\n"
                              "Schriftart:\r\n- Klein (OK)\r\n\r\n"
                              "Kamera-Treiber:\r\n- Kein Kamera-Treiber gefunden!\r\n\r\n"
                              "Speicher:\r\n- Gesamter Hauptspeicher: 512 MB\r\n + - Verfuegbar sind: 256 MB\r\n\r\n"
                              "Grafikkarte:\r\n\r\nLaufwerke:\r\n\r\n");
    }

    // An empty name drops the Computername heading and its value but leaves its blank line, so two
    // blank lines follow the system folder.
    void namesAndFonts_data()
    {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<bool>("smallFonts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("long host name printed whole")
            << "workstation-in-the-basement.example" << true
            << "Computername:\r\n- workstation-in-the-basement.example\r\n\r\nUser Name:";
        QTest::newRow("no name: two empty lines in a row") << "" << true << "- /usr/lib/\r\n\r\n\r\nUser Name:";
        QTest::newRow("large fonts") << "desk" << false << "Schriftart:\r\n- Achtung Gross !!!\r\n\r\n";
    }
    void namesAndFonts()
    {
        QFETCH(QString, computer);
        QFETCH(bool, smallFonts);
        QFETCH(QString, expected);
        SystemReportInputs in = sample();
        in.computerName = computer;
        in.smallFonts = smallFonts;
        const QString text = ComposeSystemReport(in);
        QVERIFY2(text.contains(expected), qPrintable(text));
        QCOMPARE(text.contains("Computername:"), !computer.isEmpty());
    }

    void unreadableMemoryLeavesTheHeading()
    {
        SystemReportInputs in = sample();
        // Without memory figures the Speicher heading stays, followed only by a blank line.
        in.memory.reset();
        QVERIFY(ComposeSystemReport(in).contains("Kamera-Treiber:\r\n- Kein Kamera-Treiber gefunden!\r\n\r\nSpeicher:\r\n\r\nGrafikkarte:"));
    }

    void memoryFromMeminfo()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/proc");
        QFile f(dir.path() + "/proc/meminfo");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // MemTotal and MemAvailable are read and multiplied by 1024, and MemFree is ignored.
        // 16303856 kB is about 15921.7 MB, which is shown as 15921.
        f.write("MemTotal:       16303856 kB\nMemFree:         1000000 kB\nMemAvailable:    9000000 kB\n");
        f.close();
        const auto m = inventory::readMemory(InventoryRoot::fixture(dir.path()));
        QVERIFY(m.has_value());
        QCOMPARE(m->totalBytes, 16303856ull * 1024);
        QCOMPARE(m->availableBytes, 9000000ull * 1024);
        QCOMPARE(FormatMegabytes(m->totalBytes, QLocale::c()), QStringLiteral("15921"));
        // Without a meminfo file readMemory gives no value.
        QVERIFY(!inventory::readMemory(InventoryRoot::fixture(dir.path() + "/none")));
    }

    void fileIsRewrittenWholeWithCrLfAndOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/System.dat";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than the report and readable by others, so the checks show that
        // it is replaced whole and that its permissions are narrowed.
        old.write(QByteArray(10000, 'x'));
        old.close();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

        const QString text = ComposeSystemReport(sample());
        QVERIFY(WriteSystemReportFile(path, text));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file holds the report plus one final CR LF.
        QCOMPARE(bytes, (text + "\r\n").toUtf8());
        // Every line ends with CR LF; the inventory's last line is followed by two more.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(bytes.endsWith("Laufwerke:\r\n\r\n\r\n"));
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    // A full disk fails the write and leaves the last report whole.
    void fullDiskKeepsTheLastReport()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/System.dat";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last report\r\n");
        old.close();
        {
            // The limit lasts for this scope only, so the read-back below is not affected.
            const FileSizeLimit disk(64);
            QVERIFY(!WriteSystemReportFile(path, ComposeSystemReport(sample())));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("last report\r\n"));
        // Hidden files included, only System.dat remains, so a failed write leaves no other file
        // in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("System.dat")});
    }

    void unwritableFolderReportsFailure()
    {
        // A path in a missing folder makes the write return false.
        QVERIFY(!WriteSystemReportFile(QStringLiteral("/nonexistent-folder-j9/System.dat"), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestSystemReport)
#include "tst_systemreport.moc"
