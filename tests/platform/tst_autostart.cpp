/*
 * Tests the autostart entry on a Linux desktop: quoting and parsing of a desktop entry's Exec
 * value, splitting of the stored command line, and the registry-style run value that is backed by
 * a .desktop file under XDG_CONFIG_HOME. Before each test, init points the config home, the
 * registry store and the autostart entry at a fresh temporary folder, and cleanup detaches the
 * entry again. The round-trip tests then use SetRegValue, GetRegValue, DeleteRegValue and
 * SetAutostart, and check both the file on disk and the event log.
 */
#include "common/AppState.h"
#include "common/AutostartSetting.h"
#include "common/EventLog.h"
#include "common/Registry.h"
#include "platform/Autostart.h"
#include "platform/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // State is reset first so that log rows and the app path from an earlier test do not leak
        // into this one; setAppPath and log().rowCount() below depend on that.
        AppState::resetForTests();
        // A new temporary folder for each test: reset() deletes the previous folder and the
        // autostart file inside it.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_config = m_dir->path() + QStringLiteral("/config");
        // Set before the autostart folder is resolved, so defaultEntryFile() yields
        // <temp>/config/autostart/J9_Server.desktop instead of a path under the user's own config
        // folder.
        qputenv("XDG_CONFIG_HOME", m_config.toLocal8Bit());
        Registry::setStoreFile(m_dir->path() + QStringLiteral("/registry.ini"));
        // From here on, the run value in the registry calls goes through m_autostart and so
        // through the desktop entry file.
        Registry::setAutostartEntry(&m_autostart);
    }
    void cleanup() { Registry::setAutostartEntry(nullptr); }

    // The program is always double-quoted. A quote, dollar, backtick or backslash gets a
    // backslash, which the file's string escaping then doubles. A percent is doubled so it is not
    // read as a field code, and a line break becomes \n. Example: /x/a\b first becomes /x/a\\b for
    // Exec quoting, and doubling each backslash again gives /x/a\\\\b.
    void execValue_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QString>("exec");
        const QString arg = QStringLiteral("/autostarter");
        QTest::newRow("plain") << QStringList{"/opt/j9/J9_Server", arg} << "\"/opt/j9/J9_Server\" /autostarter";
        QTest::newRow("blank") << QStringList{"/home/a b/J9_Server", arg} << "\"/home/a b/J9_Server\" /autostarter";
        QTest::newRow("quote") << QStringList{"/x/a\"b/J9_Server", arg} << "\"/x/a\\\\\"b/J9_Server\" /autostarter";
        QTest::newRow("dollar and backtick") << QStringList{"/x/$HOME`id`", arg} << "\"/x/\\\\$HOME\\\\`id\\\\`\" /autostarter";
        QTest::newRow("backslash: four") << QStringList{"/x/a\\b", arg} << "\"/x/a\\\\\\\\b\" /autostarter";
        QTest::newRow("percent doubled") << QStringList{"/x/100%", arg} << "\"/x/100%%\" /autostarter";
        QTest::newRow("reserved argument quoted") << QStringList{"/x/p", "a;b"} << "\"/x/p\" \"a;b\"";
        QTest::newRow("line break escaped") << QStringList{"/x/a\nb"} << "\"/x/a\\nb\"";
    }
    // Each row is also parsed back, so quoting and parsing must stay exact inverses; "failed"
    // stands for a nullopt parse and never equals argv.
    void execValue()
    {
        QFETCH(QStringList, argv);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExec::execValue(argv), exec);
        QCOMPARE(DesktopExec::parseExecValue(exec).value_or(QStringList{"failed"}), argv);
    }

    // Rules beyond the inverse: field codes such as %U are dropped, \s becomes a space, runs of
    // blanks separate words, and "" gives an empty argument. Row four shows that an unquoted \s
    // still splits the word once it becomes a blank.
    void parseExecValue_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("argv");
        QTest::newRow("unquoted") << "/usr/bin/J9_Server /autostarter" << QStringList{"/usr/bin/J9_Server", "/autostarter"};
        QTest::newRow("field code dropped") << "J9_Server %U" << QStringList{"J9_Server"};
        QTest::newRow("string escape space") << "\"/a\\sb\" x" << QStringList{"/a b", "x"};
        QTest::newRow("escaped space still splits") << "/a\\sb" << QStringList{"/a", "b"};
        QTest::newRow("extra blanks") << "  a   b  " << QStringList{"a", "b"};
        QTest::newRow("empty quoted argument") << "a \"\"" << QStringList{"a", ""};
    }
    void parseExecValue()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, argv);
        QCOMPARE(DesktopExec::parseExecValue(exec).value_or(QStringList{"failed"}), argv);
    }

    // An unterminated quote yields nullopt rather than a partial argument list.
    void unclosedQuoteIsRefused() { QVERIFY(!DesktopExec::parseExecValue(QStringLiteral("\"/x/a b")).has_value()); }

    void commandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("argv");
        // Unlike Exec parsing, the quoted program may hold an inner quote: row two keeps
        // /a"b/J9_Server as one word.
        QTest::newRow("quoted") << "\"/a b/J9_Server\" /autostarter" << QStringList{"/a b/J9_Server", "/autostarter"};
        QTest::newRow("quote inside") << "\"/a\"b/J9_Server\" /autostarter" << QStringList{"/a\"b/J9_Server", "/autostarter"};
        QTest::newRow("unquoted") << "/opt/J9_Server /autostarter" << QStringList{"/opt/J9_Server", "/autostarter"};
        QTest::newRow("no arguments") << "\"/opt/J9_Server\"" << QStringList{"/opt/J9_Server"};
    }
    void commandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, argv);
        QCOMPARE(XdgAutostart::splitCommandLine(commandLine), argv);
        // Only rows written in the quoted form that joinCommandLine produces are joined back; the
        // unquoted row is checked by splitting only.
        if (commandLine.startsWith(u'"'))
            QCOMPARE(XdgAutostart::joinCommandLine(argv), commandLine);
    }

    // Folder names with characters that need Exec escaping, so the file round trip covers the
    // quoting rows above.
    void entryWrittenReadAndRemoved_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/opt/j9";
        QTest::newRow("blank and quote") << "/home/u/my \"cam\" server";
        QTest::newRow("dollar, backslash, percent") << "/home/u/$x\\y%z";
    }
    void entryWrittenReadAndRemoved()
    {
        QFETCH(QString, folder);
        const QString command = autostartCommandLine(folder + QStringLiteral("/J9_Server"));
        // Writing the run value is what creates the desktop file; the test then reads that file
        // directly rather than through the registry.
        QCOMPARE(SetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, command), kRegSuccess);

        const QString file = m_config + QStringLiteral("/autostart/J9_Server.desktop");
        QCOMPARE(XdgAutostart::defaultEntryFile(), file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        const QString exec = XdgAutostart::execOf(text).value_or(QString());
        QCOMPARE(exec, DesktopExec::execValue({folder + QStringLiteral("/J9_Server"), QStringLiteral("/autostarter")}));
        // The argument after the quoted program stays unquoted because it needs no escaping.
        QVERIFY(exec.endsWith(QStringLiteral("\" /autostarter")));

        QVariant v;
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, v), kRegSuccess);
        QCOMPARE(CutAtNul(v.toString()), command);

        // Deleting removes the file; a second delete and a read then both report kRegNotFound, so
        // a missing file means no value.
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName), kRegSuccess);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(DeleteRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName), kRegNotFound);
        QCOMPARE(GetRegValue(HKEY_LOCAL_MACHINE, kRunKey, kAutostartValueName, v), kRegNotFound);
    }

    // An entry marked Hidden=true reads as not found, although the file exists and its Exec is
    // valid.
    void hiddenEntryCountsAsAbsent()
    {
        QVERIFY(QDir().mkpath(m_config + QStringLiteral("/autostart")));
        QFile f(XdgAutostart::defaultEntryFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=\"/x/J9_Server\" /autostarter\nHidden=true\n");
        f.close();
        QString command;
        QCOMPARE(m_autostart.read(&command), kRegNotFound);
    }

    void setAutostartThroughTheDesktopEntry()
    {
        // The app path contains a blank, so the command must come back with the program quoted.
        app().setAppPath(m_dir->path() + QStringLiteral("/my cams"));
        QVERIFY(SetAutostart(1));
        QString command;
        QCOMPARE(m_autostart.read(&command), kRegSuccess);
        QVERIFY(command.startsWith(u'"'));
        QVERIFY(command.endsWith(QStringLiteral("/J9_Server\" /autostarter")));
        // Turning autostart off succeeds twice without any log row: removing an absent entry is
        // not an error.
        QVERIFY(SetAutostart(0));
        QVERIFY(!QFile::exists(XdgAutostart::defaultEntryFile()));
        QVERIFY(SetAutostart(0));
        QCOMPARE(app().log().rowCount(), 0);
    }

    void failedWriteIsLoggedAndReported()
    {
        // The configuration folder is a file: nothing can be created below it.
        QFile blocker(m_config);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app().setAppPath(m_dir->path());
        // The failure is both returned and logged; the log text is compared exactly, so rewording
        // that message breaks this test.
        QVERIFY(!SetAutostart(1));
        QCOMPARE(app().log().rows().last().message, QStringLiteral("autostart entry could not be written (error 5)"));
    }

private:
    // Recreated by each init; holding it in a unique_ptr lets reset() delete the previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_config;
    // The entry under test: registered with Registry in init and detached in cleanup.
    XdgAutostart m_autostart;
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
