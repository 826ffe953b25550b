// The Windows version names of the system report, and the Linux system's name in their form.
#include "platform/inventory/WindowsVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestWindowsVersion : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a platform number, major and minor version, the service-pack text and the
    // expected name. An empty expected name means no name is produced for that combination.
    void versionName_data()
    {
        QTest::addColumn<uint>("platform");
        QTest::addColumn<uint>("major");
        QTest::addColumn<uint>("minor");
        QTest::addColumn<QString>("csd");
        QTest::addColumn<QString>("name");
        // A one-character string holding NUL. Row 22 puts text after it, and the test expects only
        // the part before the NUL to be used. " A " then trims to "A", and at 4.10 that gives
        // "Windows 98 SE" rather than "(A)".
        const QString nul(QChar(u'\0'));
        QTest::newRow("95 B") << 1u << 4u << 0u << " B " << "Windows 95 (B)";
        QTest::newRow("98 SE") << 1u << 4u << 10u << " A " + nul + "junk" << "Windows 98 SE";
        QTest::newRow("98 first edition") << 1u << 4u << 10u << "" << "Windows 98 ()";
        // A lowercase "a" does not select SE, so the letter check is case-sensitive: 4.10 with "a"
        // stays "Windows 98 (a)".
        QTest::newRow("98 other letter") << 1u << 4u << 10u << "a" << "Windows 98 (a)";
        QTest::newRow("ME") << 1u << 4u << 90u << "" << "Windows ME ()";
        QTest::newRow("NT 3.51") << 2u << 3u << 51u << "Service Pack 5" << "Windows NT 3.51 (Service Pack 5)";
        QTest::newRow("NT 4.0") << 2u << 4u << 0u << "Service Pack 6" << "Windows NT 4.0 (Service Pack 6)";
        QTest::newRow("2000") << 2u << 5u << 0u << "Service Pack 4" << "Windows 2000 (Service Pack 4)";
        QTest::newRow("XP without pack") << 2u << 5u << 1u << "" << "Windows XP ()";
        QTest::newRow("XP field without NUL") << 2u << 5u << 1u << "  Service Pack 2  " << "Windows XP (Service Pack 2)";
        // Spaces around the text are trimmed (row 30), but tabs are kept verbatim inside the
        // parentheses.
        QTest::newRow("tabs are not trimmed") << 2u << 5u << 1u << "\tSP\t" << "Windows XP (\tSP\t)";
        // 5.2 and 6.0 expect no name, so these rows show names only up to XP (5.1).
        QTest::newRow("Server 2003") << 2u << 5u << 2u << "" << "";
        QTest::newRow("Vista") << 2u << 6u << 0u << "Service Pack 1" << "";
        // The platform number picks the family. 4.0 under platform 1 is "Windows 95", while row 27
        // gives "Windows NT 4.0" under platform 2.
        QTest::newRow("4.0 of the 95 family is not NT") << 1u << 4u << 0u << "" << "Windows 95 ()";
        QTest::newRow("unknown platform") << 3u << 4u << 0u << "" << "";
        QTest::newRow("nothing read") << 0u << 0u << 0u << "" << "";
    }
    void versionName()
    {
        QFETCH(uint, platform);
        QFETCH(uint, major);
        QFETCH(uint, minor);
        QFETCH(QString, csd);
        // The fourth field is the same in every row and appears in no expected name.
        const WindowsVersionInfo v{platform, major, minor, 2600, csd};
        QTEST(GetWindowsVersionName(v), "name");
    }

    void linuxName_data()
    {
        // The os-release text and the path, under the fixture root, where it is written. An empty
        // path means no os-release file is written at all.
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        // When both NAME and PRETTY_NAME are present, PRETTY_NAME wins. The kernel release follows
        // in parentheses.
        QTest::newRow("pretty name") << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")
                                     << "/etc/os-release" << "Debian GNU/Linux 12 (bookworm) (6.1.0-test)";
        // Without PRETTY_NAME, NAME and VERSION are joined by one space, and single quotes are
        // stripped like double ones. The file is found under /usr/lib when /etc has none.
        QTest::newRow("name and version") << QByteArray("NAME='Fixture OS'\nVERSION=\"1.0 (One)\"\n")
                                          << "/usr/lib/os-release" << "Fixture OS 1.0 (One) (6.1.0-test)";
        // With no os-release file the name falls back to "Linux" plus the kernel release.
        QTest::newRow("no os-release") << QByteArray() << "" << "Linux (6.1.0-test)";
    }
    void linuxName()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, file);
        // The temporary folder is removed when it goes out of scope, so every row starts from an
        // empty root.
        QTemporaryDir dir;
        auto put = [&](const QString &path, const QByteArray &content) {
            // Parent folders such as proc/sys/kernel must exist before QFile can create the file.
            QDir().mkpath(QFileInfo(dir.path() + path).absolutePath());
            QFile f(dir.path() + path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        // The kernel release is written in every row. Its trailing newline is not part of the
        // expected "(6.1.0-test)".
        put("/proc/sys/kernel/osrelease", "6.1.0-test\n");
        if (!file.isEmpty())
            put(file, osRelease);
        // The names expected here come only from files under the temporary folder, so the name is
        // built from the given root and not from the real one.
        QTEST(GetSystemVersionName(InventoryRoot::fixture(dir.path())), "name");
    }
};

QTEST_GUILESS_MAIN(TestWindowsVersion)
#include "tst_windowsversion.moc"
