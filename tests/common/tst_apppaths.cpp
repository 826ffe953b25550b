/*
 * Checks the order in which AppPaths::resolve picks the program data folder. The J9_APP_PATH
 * override comes first, then the executable's folder when it holds Language data, then a one-time
 * copy of a share folder under XDG_DATA_HOME, and an error when none of these exists. init clears
 * the override and redirects XDG_DATA_HOME into the temporary folder before each test, so the
 * user's real data folder is never touched. The temporary folder is shared by all tests, so those
 * that need an unseeded state first remove xdg/J9_Server.
 */
#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds the minimal tree these tests treat as program data, which is
// Language/English/language.ini.
void makeDataFolder(const QString &dir)
{
    QDir().mkpath(dir + QStringLiteral("/Language/English"));
    QFile f(dir + QStringLiteral("/Language/English/language.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[main]\r\n");
}
} // namespace

class TestAppPaths : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        qunsetenv("J9_APP_PATH");
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("xdg")).toUtf8());
    }
    void cleanupTestCase() { qunsetenv("J9_APP_PATH"); }

    void overrideWins()
    {
        const QString forced = m_dir.filePath(QStringLiteral("forced/app"));
        qputenv("J9_APP_PATH", forced.toUtf8());
        // The override folder is created even though there is no data to copy into it, and no
        // error is reported.
        const AppPaths::Resolution r = AppPaths::resolve(m_dir.filePath(QStringLiteral("exe")), {});
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.appPath, forced);
        QVERIFY(QFileInfo(forced).isDir());

        // A fresh override folder is seeded with the shipped data.
        const QString exe = m_dir.filePath(QStringLiteral("exe2"));
        makeDataFolder(exe);
        const QString fresh = m_dir.filePath(QStringLiteral("forced/fresh"));
        qputenv("J9_APP_PATH", fresh.toUtf8());
        const AppPaths::Resolution seeded = AppPaths::resolve(exe, {});
        QCOMPARE(seeded.appPath, fresh);
        QVERIFY(seeded.seeded);
        QVERIFY(QFile::exists(fresh + QStringLiteral("/Language/English/language.ini")));
    }

    void writableProgramFolderIsUsed()
    {
        const QString exe = m_dir.filePath(QStringLiteral("build/bin"));
        makeDataFolder(exe);
        const AppPaths::Resolution r = AppPaths::resolve(exe, {});
        QCOMPARE(r.appPath, exe);
        QVERIFY(!r.seeded);
    }

    void seedingFromShareWhenExeHasNoData()
    {
        const QString share = m_dir.filePath(QStringLiteral("share2/J9_Server"));
        makeDataFolder(share);
        const QString exe = m_dir.filePath(QStringLiteral("opt/bin"));  // holds no Language/
        QDir().mkpath(exe);
        // Removing any copy left by an earlier test makes this the first start, which must seed.
        QDir(m_dir.filePath(QStringLiteral("xdg/J9_Server"))).removeRecursively();
        const AppPaths::Resolution r = AppPaths::resolve(exe, {share});
        QCOMPARE(r.appPath, m_dir.filePath(QStringLiteral("xdg/J9_Server")));
        QVERIFY(r.seeded);
        QVERIFY(QFile::exists(r.appPath + QStringLiteral("/Language/English/language.ini")));
        // Seeded once: the next start finds the copy and does not copy again.
        const AppPaths::Resolution again = AppPaths::resolve(exe, {share});
        QCOMPARE(again.appPath, r.appPath);
        QVERIFY(!again.seeded);
    }

    void noDataAnywhereIsAnError()
    {
        QDir(m_dir.filePath(QStringLiteral("xdg/J9_Server"))).removeRecursively();
        const QString exe = m_dir.filePath(QStringLiteral("empty/bin"));
        QDir().mkpath(exe);
        // With no share folders, no data beside the executable and no earlier copy, there is
        // nothing to use.
        const AppPaths::Resolution r = AppPaths::resolve(exe, {});
        QVERIFY(!r.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
