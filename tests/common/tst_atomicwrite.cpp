// Replacing a file whole: a full disk or a kill in the middle leaves the old file, and a kill
// leaves a temporary file whose name no user would give a file of their own.

#include "common/AtomicWrite.h"

#include "helpers/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestAtomicWrite : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    const QByteArray m_old = "[Options]\r\nServerPort=4711\r\n";

    QString putOld(QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner)
    {
        const QString path = m_dir.filePath(QStringLiteral("Webcam.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(m_old);
        f.close();
        QFile::setPermissions(path, mode);
        return path;
    }
    QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void init()
    {
        for (const QString &name : entries())
            QFile::remove(m_dir.filePath(name));
    }

    void replacesWholeForItsOwnerOnly()
    {
        const QString path = putOld(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(AtomicWrite::replace(path, "[Options]\r\nServerPort=8080\r\n"));
        QCOMPARE(contents(path), QByteArray("[Options]\r\nServerPort=8080\r\n"));
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(entries(), QStringList{QStringLiteral("Webcam.ini")});
    }

    // Pages and pictures are read as the user's other files: a new one gets the umask's mode,
    // a replaced one keeps its own; the temporary file is the owner's alone all the same.
    void madeAgainFilesKeepTheirMode_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("mode");  // of the file replaced
        QTest::addColumn<int>("expected");
        QTest::newRow("new file") << false << 0 << (0666 & ~022);
        QTest::newRow("replaced, readable by all") << true << 0644 << 0644;
        QTest::newRow("replaced, the owner's") << true << 0600 << 0600;
    }
    void madeAgainFilesKeepTheirMode()
    {
        QFETCH(bool, existing);
        QFETCH(int, mode);
        QFETCH(int, expected);
        const mode_t before = ::umask(022);
        const QString path = m_dir.filePath(QStringLiteral("page.html"));
        if (existing) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old page");
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        }
        const bool ok = AtomicWrite::replace(path, "<html>new</html>", nullptr, AtomicWrite::kMadeAgain);
        ::umask(before);
        QVERIFY(ok);
        QCOMPARE(contents(path), QByteArray("<html>new</html>"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), expected);
        QCOMPARE(entries(), QStringList{QStringLiteral("page.html")});
    }

    // Bytes that come in pieces: a full disk at any piece, or a source that fails, keeps the
    // old file and leaves nothing beside it.
    void piecesAreCheckedEach_data()
    {
        QTest::addColumn<bool>("sourceFails");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("full disk") << false << true;
        QTest::newRow("source fails") << true << false;
    }
    void piecesAreCheckedEach()
    {
        QFETCH(bool, sourceFails);
        QFETCH(bool, fullDisk);
        const QString path = putOld();
        QString error;
        bool ok = true;
        {
            std::optional<FileSizeLimit> disk;
            if (fullDisk)
                disk.emplace(4096);
            ok = AtomicWrite::replaceWith(
                path,
                [&](const AtomicWrite::PieceWrite &write) {
                    for (int i = 0; i < 10; ++i) {
                        if (sourceFails && i == 5)
                            return false;
                        if (!write(QByteArray(1000, 'x')))
                            return false;
                    }
                    return true;
                },
                &error, AtomicWrite::kMadeAgain);
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(path), m_old);
        QCOMPARE(entries(), QStringList{QStringLiteral("Webcam.ini")});
    }

    void linkKeepsPointingAtItsFile()
    {
        const QString target = putOld();
        const QString link = m_dir.filePath(QStringLiteral("link.ini"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(AtomicWrite::replace(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(target), QByteArray("new"));
    }

    void fullDiskKeepsTheOldFile()
    {
        const QString path = putOld();
        QString error;
        {
            const FileSizeLimit disk(4096);
            QVERIFY(!AtomicWrite::replace(path, QByteArray(100000, 'x'), &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(path), m_old);
        QCOMPARE(entries(), QStringList{QStringLiteral("Webcam.ini")});
    }

    // A process killed in the middle of a write (here by the file-size signal, which cannot be
    // caught either) leaves the old file and its temporary file; only that one is a leftover.
    void killedWriteLeavesOurNameOnly()
    {
        const QString path = putOld();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit small{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, SIG_DFL);
            AtomicWrite::replace(path, QByteArray(100000, 'x'));
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        QCOMPARE(contents(path), m_old);
        QStringList others = entries();
        others.removeOne(QStringLiteral("Webcam.ini"));
        QCOMPARE(others.size(), 1);
        QVERIFY2(others.first().startsWith(QStringLiteral(".Webcam.ini.J9_Server-save-")), qPrintable(others.first()));
        QVERIFY(AtomicWrite::isLeftover(QFileInfo(m_dir.filePath(others.first())), QStringLiteral("Webcam.ini")));
        QCOMPARE(AtomicWrite::removeLeftovers(path), others);
        QCOMPARE(entries(), QStringList{QStringLiteral("Webcam.ini")});
    }

    // The folders of pages and saved pictures are swept whole at start-up: a leftover of any
    // file's write goes, whatever the file and whatever mode the write had given it (a page's
    // and a picture's final 0644 comes before the rename); a name that only looks like one stays.
    void folderSweepTakesOurNamesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a page's") << ".J9webcam.html.J9_Server-save-aB3dEf" << 0600 << true;
        QTest::newRow("a page's, final mode") << ".J9webcam.html.J9_Server-save-aB3dEf" << 0644 << true;
        QTest::newRow("a saved picture's") << ".2026.12.15 12-00-00.jpg.J9_Server-save-012345" << 0600 << true;
        QTest::newRow("a saved picture's, final mode")
            << ".2026.12.15 16-31-54.jpg.J9_Server-save-gcO1eo" << 0644 << true;
        QTest::newRow("read-only") << ".J9webcam.html.J9_Server-save-aB3dEf" << 0444 << true;
        QTest::newRow("a name holding the marker") << ".a.J9_Server-save-b.J9_Server-save-zzzzzz" << 0600 << true;
        QTest::newRow("not hidden") << "J9webcam.html.J9_Server-save-aB3dEf" << 0644 << false;
        QTest::newRow("no file's name") << "..J9_Server-save-aB3dEf" << 0644 << false;
        QTest::newRow("five characters") << ".J9webcam.html.J9_Server-save-aB3dE" << 0644 << false;
        QTest::newRow("seven characters") << ".J9webcam.html.J9_Server-save-aB3dEfg" << 0644 << false;
        QTest::newRow("a longer suffix") << ".2026.12.15 16-31-54.jpg.J9_Server-save-gcO1eo.bak" << 0644 << false;
        QTest::newRow("not a letter or digit") << ".J9webcam.html.J9_Server-save-aB3d-f" << 0600 << false;
        QTest::newRow("another marker") << ".J9webcam.html.J9_Server-copy-aB3dEf" << 0600 << false;
        QTest::newRow("marker in lower case") << ".J9webcam.html.j9_server-save-aB3dEf" << 0600 << false;
        QTest::newRow("the user's copy") << "J9webcam.html.bak" << 0600 << false;
        QTest::newRow("a hidden file of the user's") << ".htaccess" << 0644 << false;
    }
    void folderSweepTakesOurNamesOnly()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, removed);
        const QString page = m_dir.filePath(QStringLiteral("J9webcam.html"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::copy(page, m_dir.filePath(name)));
        QCOMPARE(::chmod(QFile::encodeName(m_dir.filePath(name)).constData(), mode_t(mode)), 0);
        // A folder of that shape and a link to a file are never taken for a leftover.
        const QString folder = QStringLiteral(".cam.html.J9_Server-save-aB3dEf");
        const QString link = QStringLiteral(".cam.jpg.J9_Server-save-aB3dEf");
        QVERIFY(QDir(m_dir.path()).mkdir(folder));
        QVERIFY(QFile::link(page, m_dir.filePath(link)));

        QCOMPARE(AtomicWrite::removeLeftoversIn(m_dir.path()), removed ? QStringList{name} : QStringList());
        QStringList left{QStringLiteral("J9webcam.html"), link};
        if (!removed)
            left << name;
        left.sort();
        QCOMPARE(entries(), left);
        QVERIFY(QDir(m_dir.filePath(folder)).exists());
        QVERIFY(QDir(m_dir.path()).rmdir(folder));
    }
};

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
