/*
 * Tests the registry emulation: values written under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER keys
 * land in an INI store file, while the run key's autostart value is sent to a registered
 * AutostartEntry, here the in-memory FakeAutostart. init gives every test a fresh temporary folder
 * as app path and store location, an empty fake and an empty install-language setting; cleanup
 * unregisters the fake. Texts read back carry a trailing NUL and blank that CutAtNul removes.
 * Results are kReg codes, and refused or unsupported writes leave the store file uncreated.
 */
#include "common/AppState.h"
#include "common/AutostartEntry.h"
#include "common/AutostartSetting.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "common/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the system autostart entry: entry holds the stored command line, empty meaning
// none, and a non-zero failWith makes write and remove fail while read keeps working.
class FakeAutostart final : public AutostartEntry {
public:
    std::optional<QString> entry;
    int failWith = 0;  // non-zero: writes and removals fail with this code

    // Leaves *commandLine untouched when there is no entry.
    int read(QString *commandLine) override
    {
        if (!entry)
            return kRegNotFound;
        *commandLine = *entry;
        return kRegSuccess;
    }
    int write(const QString &commandLine) override
    {
        if (failWith)
            return failWith;
        entry = commandLine;
        return kRegSuccess;
    }
    int remove() override
    {
        // The failure check comes first, so a failing remove reports failWith even when no entry
        // exists.
        if (failWith)
            return failWith;
        if (!entry)
            return kRegNotFound;
        entry.reset();
        return kRegSuccess;
    }
};

const QString kKey = QStringLiteral("Software\\Corvala J9 Server");

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        // A new folder per test; resetting the pointer deletes the previous folder and its store
        // file.
        m_dir.reset(new QTemporaryDir);
        app().setAppPath(m_dir->path());
        // The store lies in subfolders that do not exist yet, so the first successful write must
        // create them.
        Registry::setStoreFile(m_dir->path() + QStringLiteral("/config/J9_Server/registry.ini"));
        Registry::setInstallLanguageFile({});
        m_autostart.entry.reset();
        m_autostart.failWith = 0;
        Registry::setAutostartEntry(&m_autostart);
    }
    void cleanup() { Registry::setAutostartEntry(nullptr); }

    void textComesBackWithNulAndBlank()
    {
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Name"), QStringLiteral("Hello")), kRegSuccess);
        QVariant v;
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Name"), v), kRegSuccess);
        const QString s = v.toString();
        // Hello is 5 characters; a NUL and a blank make 7.
        QCOMPARE(s.size(), 7);
        QCOMPARE(s, QStringLiteral("Hello") + QChar(0) + u' ');
        QCOMPARE(CutAtNul(s), QStringLiteral("Hello"));
    }

    void textsKeepTheirShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("edge blanks") << "  two  ";
        // A line break followed by a section header must not start a new section; the store still
        // has exactly one section afterwards.
        QTest::newRow("line breaks cannot inject keys") << "a\r\n[Run]\nx=1";
        QTest::newRow("backslashes and quotes") << "C:\\n\\\"q\"";
        QTest::newRow("umlauts") << "Deutsch ÄÖÜß";
        QTest::newRow("empty") << "";
    }
    void textsKeepTheirShape()
    {
        QFETCH(QString, text);
        QCOMPARE(SetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("T"), text), kRegSuccess);
        QVariant v;
        QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("T"), v), kRegSuccess);
        QCOMPARE(CutAtNul(v.toString()), text);
        QCOMPARE(IniFile::load(Registry::storeFile()).sections().size(), 1);
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("32-bit") << QVariant(int(-123456)) << -123456;
        // A 16-bit value comes back as a plain Int.
        QTest::newRow("16-bit") << QVariant::fromValue(short(42)) << 42;
    }
    void wholeNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("N"), value), kRegSuccess);
        QVariant v;
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("N"), v), kRegSuccess);
        QCOMPARE(v.typeId(), int(QMetaType::Int));
        QCOMPARE(v.toInt(), expected);
    }

    void otherKindsWriteNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("flag") << QVariant(true);
        QTest::newRow("floating point") << QVariant(2.5);
        QTest::newRow("empty") << QVariant();
        QTest::newRow("64-bit") << QVariant(qint64(1));
    }
    void otherKindsWriteNothing()
    {
        QFETCH(QVariant, value);
        // Flags, floating point, empty and 64-bit values report success but write nothing, so the
        // store file never appears.
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("X"), value), kRegSuccess);
        QVERIFY(!QFile::exists(Registry::storeFile()));
    }

    void unknownKindLeavesTheValue()
    {
        QVERIFY(QDir().mkpath(QFileInfo(Registry::storeFile()).absolutePath()));
        QVERIFY(IniFile::write(Registry::storeFile(), QStringLiteral("HKLM\\") + kKey, QStringLiteral("Raw"),
                               QStringLiteral("hex:01,02")));
        QVariant v(QStringLiteral("before"));
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Raw"), v), kRegSuccess);
        // Success is returned, but v keeps its previous value.
        QCOMPARE(v.toString(), QStringLiteral("before"));
    }

    void missingThingsGiveTwo()
    {
        // v starts at 7 to show that a miss leaves it unchanged.
        QVariant v(7);
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Nobody"), QStringLiteral("A"), v), kRegNotFound);
        QCOMPARE(v.toInt(), 7);
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A"), 1), kRegSuccess);
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("B"), v), kRegNotFound);
        // Deleting a missing name, or deleting A a second time, reports kRegNotFound.
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("B")), kRegNotFound);
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A")), kRegSuccess);
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A")), kRegNotFound);
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A"), v), kRegNotFound);
    }

    void rootsAreKeptApart()
    {
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A"), 1), kRegSuccess);
        QVariant v;
        // A value written under HKEY_LOCAL_MACHINE is not visible under HKEY_CURRENT_USER.
        QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kKey, QStringLiteral("A"), v), kRegNotFound);
        // A root that is neither of the two supported ones is refused as an invalid handle rather
        // than reported as missing.
        QCOMPARE(GetRegValue(0x80000003u, kKey, QStringLiteral("A"), v), kRegInvalidHandle);
    }

    void namesAreCaseInsensitive()
    {
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("Language"), QStringLiteral("Deutsch")), kRegSuccess);
        QVariant v;
        // The key is upper-cased and the name lower-cased, yet the value is found.
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kKey.toUpper(), QStringLiteral("language"), v), kRegSuccess);
        QCOMPARE(CutAtNul(v.toString()), QStringLiteral("Deutsch"));
    }

    void badNamesAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        // Characters that would break the INI layout, and an empty name, are refused with
        // kRegInvalidParameter before anything is written.
        QTest::newRow("equals sign") << kKey << "a=b";
        QTest::newRow("line break in name") << kKey << "a\nb";
        QTest::newRow("bracket in key") << "Soft]ware" << "a";
        QTest::newRow("empty name") << kKey << "";
    }
    void badNamesAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, key, name, QStringLiteral("v")), kRegInvalidParameter);
        QVERIFY(!QFile::exists(Registry::storeFile()));
    }

    void tooLongTextIsRefused()
    {
        // A 300-character text is refused.
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("L"), QString(300, u'x')), kRegInvalidParameter);
    }

    void storeIsPrivate()
    {
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A"), 1), kRegSuccess);
        const QFileDevice::Permissions p = QFile::permissions(Registry::storeFile());
        QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
        // Only the owner may read and write the store; group and others get neither.
        QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void unwritableStoreGivesFive()
    {
        // A plain file takes the place of the folder the store would need, so the write cannot
        // create its path and reports kRegAccessDenied.
        QFile blocker(m_dir->path() + QStringLiteral("/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        Registry::setStoreFile(blocker.fileName() + QStringLiteral("/registry.ini"));
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kKey, QStringLiteral("A"), 1), kRegAccessDenied);
    }

    void installerLanguageComesFromTheInstallFile()
    {
        QVariant v(QStringLiteral("unchanged"));
        // The install-language file does not exist yet, so the lookup misses and v is untouched.
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kInstallerKey, kInstallerLanguageName, v), kRegNotFound);
        QCOMPARE(v.toString(), QStringLiteral("unchanged"));
        QFile f(app().AppPath + QStringLiteral("/install-language"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Deutsch\n");
        f.close();
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kInstallerKey, kInstallerLanguageName, v), kRegSuccess);
        // Trimmed because the file ends with a line break.
        QCOMPARE(CutAtNul(v.toString()).trimmed(), QStringLiteral("Deutsch"));
    }

    void runValueGoesToTheAutostartEntry()
    {
        const QString command = QStringLiteral("\"/opt/j9/J9_Server\" /autostarter");
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, command), kRegSuccess);
        QCOMPARE(m_autostart.entry.value_or(QString()), command);
        // The command goes only to the fake entry; the store file is never created.
        QVERIFY(!QFile::exists(Registry::storeFile()));
        QVariant v;
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, v), kRegSuccess);
        QCOMPARE(CutAtNul(v.toString()), command);
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName), kRegSuccess);
        // The second delete finds no entry and reports kRegNotFound.
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName), kRegNotFound);
    }

    void setAutostartFollowsTheBox()
    {
        // Ticking writes the quoted program path followed by /autostarter.
        QVERIFY(SetAutostart(1));
        const QString entry = m_autostart.entry.value_or(QString());
        QVERIFY(entry.startsWith(u'"'));
        QVERIFY(entry.endsWith(QStringLiteral("/J9_Server\" /autostarter")));
        QVERIFY(SetAutostart(2));  // greyed: neither
        // The entry written before is left in place.
        QVERIFY(m_autostart.entry);
        QVERIFY(SetAutostart(0));
        QVERIFY(!m_autostart.entry);
        QVERIFY(SetAutostart(0));  // already gone is fine
        // None of these steps wrote a log row, including removing an entry that was already gone.
        QCOMPARE(app().log().rowCount(), 0);
    }

    void setAutostartFailureIsLoggedAndReported_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("logged");
        QTest::newRow("tick") << 1 << "autostart entry could not be written (error 5)";
        QTest::newRow("clear") << 0 << "autostart entry could not be removed (error 5)";
    }
    void setAutostartFailureIsLoggedAndReported()
    {
        QFETCH(int, box);
        QFETCH(QString, logged);
        // An existing entry makes clearing attempt a remove, and failWith makes both write and
        // remove fail.
        m_autostart.entry = QStringLiteral("\"/x/J9_Server\" /autostarter");
        m_autostart.failWith = kRegAccessDenied;
        QVERIFY(!SetAutostart(box));
        // The logged line names the action and carries the failing code.
        QCOMPARE(app().log().rows().last().message, logged);
    }

    void withoutAutostartEntryNothingIsWritten()
    {
        Registry::setAutostartEntry(nullptr);
        // With no autostart entry registered, ticking fails and nothing falls back into the store,
        // so the run value stays missing.
        QVERIFY(!SetAutostart(1));
        QVariant v;
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, v), kRegNotFound);
    }

    void cutAtNul_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        QTest::newRow("no NUL") << "abc" << "abc";
        // Cutting stops at the first NUL, even when it is the first character or more follow.
        QTest::newRow("NUL first") << QString(QChar(0)) + "abc" << "";
        QTest::newRow("NUL inside") << "ab" + QString(QChar(0)) + "c" + QString(QChar(0)) << "ab";
        QTest::newRow("empty") << "" << "";
    }
    void cutAtNul()
    {
        QFETCH(QString, text);
        QFETCH(QString, cut);
        QCOMPARE(CutAtNul(text), cut);
    }

    void autostartProgramFallsBackBesideTheRunningProgram()
    {
        const QString appPath = m_dir->path() + QStringLiteral("/data");
        const QString bin = m_dir->path() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(appPath) && QDir().mkpath(bin));
        // With no program in bin the path falls back to the app path, even though no file exists
        // there.
        QCOMPARE(autostartProgram(appPath, bin), appPath + QStringLiteral("/J9_Server"));
        QFile exe(bin + QStringLiteral("/J9_Server"));
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        // The file is marked executable for its owner before it is expected to be picked.
        QVERIFY(exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner));
        QCOMPARE(autostartProgram(appPath, bin), exe.fileName());
        // A path containing a blank is quoted as a whole.
        QCOMPARE(autostartCommandLine(QStringLiteral("/a b/J9_Server")), QStringLiteral("\"/a b/J9_Server\" /autostarter"));
    }

private:
    // Owns the per-test folder; replaced in each init.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Registered with Registry in init and unregistered in cleanup; as a member it lives as long
    // as the test object.
    FakeAutostart m_autostart;
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
