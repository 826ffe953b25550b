// Delete to the desktop's trash and the confirmation before it.
#include "viewer/FileActions.h"
#include "viewer/FileNames.h"

#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Reads the whole file in 256-byte chunks through the C library, so a name that is not UTF-8 is
// opened by its exact bytes; a missing or unreadable file gives an empty array.
QByteArray readBytes(const QByteArray &path)
{
    QByteArray out;
    if (std::FILE *f = std::fopen(path.constData(), "rb")) {
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, qsizetype(n));
        std::fclose(f);
    }
    return out;
}

// Answers true only when every byte was written and the file closed without error.
bool writeBytes(const QByteArray &path, const QByteArray &data)
{
    std::FILE *f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.constData(), 1, size_t(data.size()), f) == size_t(data.size());
    // fclose is evaluated first, so the file is closed even when the write fell short; a write
    // error that only shows on the final flush also makes the result false.
    return std::fclose(f) == 0 && ok;
}

// Names in a folder by their raw bytes, leaving out ".", ".." and any hidden entry, sorted so that
// comparisons do not depend on the order readdir returns; a missing folder gives an empty list.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *e = ::readdir(dir))
            if (e->d_name[0] != '.')
                names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a file manager's "Restore" does with the home trash: every entry's Path, decoded, is
// where its file goes back to. Answers the restored paths.
QList<QByteArray> restoreAll(const QByteArray &trash)
{
    QList<QByteArray> restored;
    for (const QByteArray &info : namesIn(trash + "/info")) {
        // Anything in info that is not a .trashinfo entry, or whose first line is not the group
        // header, is passed over and left where it is.
        if (!info.endsWith(".trashinfo"))
            continue;
        const QList<QByteArray> lines = readBytes(trash + "/info/" + info).split('\n');
        if (lines.value(0) != "[Trash Info]")
            continue;
        QByteArray path;
        // If there are several Path lines, the last one wins.
        for (const QByteArray &line : lines)
            if (line.startsWith("Path="))
                path = QByteArray::fromPercentEncoding(line.mid(5));
        // The trashed file carries the entry's name without its suffix: "one.jpg.trashinfo"
        // belongs to files/one.jpg.
        const QByteArray inTrash = trash + "/files/" + info.chopped(int(strlen(".trashinfo")));
        // Only absolute paths are restored. The entry is removed only once the rename has
        // succeeded, so a file that cannot go back keeps its entry and is not listed.
        if (path.startsWith('/') && ::rename(inTrash.constData(), path.constData()) == 0) {
            ::unlink((trash + "/info/" + info).constData());
            restored << path;
        }
    }
    // Sorted so the result compares directly with a sorted list of the original paths.
    std::sort(restored.begin(), restored.end());
    return restored;
}

} // namespace

class TestFileActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void movesToTheFreedesktopTrash();
    void makesAMissingHomeTrash();
    void refusedConfirmationMovesNothing();
    void failedMovesAreNotCounted();
    void nothingToMoveAsksNothing();
    void trashEntryIsEncoded_data();
    void trashEntryIsEncoded();
    void oddNamesComeBackFromTheTrash();

private:
    // Shared by every test; its data/Trash is the home trash, and entries from earlier tests stay
    // in it unless a test removes them.
    QTemporaryDir m_home;
};

void TestFileActions::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any move, so moveToDesktopTrash writes to this temporary trash and not to the
    // account's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + "/data"));
    QVERIFY(QDir().mkpath(m_home.path() + "/data"));
}

void TestFileActions::movesToTheFreedesktopTrash()
{
    // The pictures live beside the data home, on the same file system, so the home trash
    // under XDG_DATA_HOME is the one used.
    QVERIFY(QDir().mkpath(m_home.path() + "/pics"));
    QStringList paths;
    for (const char *n : {"one.jpg", "two.jpg"}) {
        QFile f(m_home.path() + "/pics/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        paths << f.fileName();
    }
    ScriptedPrompts prompts;
    prompts.answers << PromptAnswer::Yes;
    const auto outcome = fileactions::trashFiles(paths, prompts, fileactions::moveToDesktopTrash);
    QVERIFY(!outcome.aborted);
    QCOMPARE(outcome.moved, 2);
    QVERIFY(outcome.failed.isEmpty());
    // One confirmation for the whole batch, and its text names the count of two.
    QCOMPARE(prompts.asked, QStringList{fileactions::confirmText(2)});
    for (const QString &p : paths)
        QVERIFY(!QFile::exists(p));
    const QString trash = m_home.path() + "/data/Trash";
    QVERIFY(QFile::exists(trash + "/files/one.jpg"));
    QVERIFY(QFile::exists(trash + "/info/one.jpg.trashinfo"));
    QVERIFY(QFile::exists(trash + "/files/two.jpg"));
}

// A fresh account has no data folder yet: the trash is made there, and nothing lands below
// the working folder.
void TestFileActions::makesAMissingHomeTrash()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Saved so the shared home can be put back for the tests that follow.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    const QString fresh = home.path() + "/account/.local/share";
    qputenv("XDG_DATA_HOME", QFile::encodeName(fresh));
    QVERIFY(QDir().mkpath(home.path() + "/cwd"));
    const QString oldCwd = QDir::currentPath();
    // The working folder is an empty folder, so the check at the end can show that nothing was
    // created relative to it.
    QVERIFY(QDir::setCurrent(home.path() + "/cwd"));
    QVERIFY(QDir().mkpath(home.path() + "/pics"));
    QFile f(home.path() + "/pics/pic.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const bool moved = fileactions::moveToDesktopTrash(f.fileName());
    // Both are restored before any check, because a failing QVERIFY returns from the test at once.
    QDir::setCurrent(oldCwd);
    qputenv("XDG_DATA_HOME", before);
    QVERIFY(moved);
    QVERIFY(!QFile::exists(f.fileName()));
    QVERIFY(QFile::exists(fresh + "/Trash/files/pic.jpg"));
    QVERIFY(QFile::exists(fresh + "/Trash/info/pic.jpg.trashinfo"));
    QVERIFY(QDir(home.path() + "/cwd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The new trash must not be readable by the group or by others.
    QCOMPARE(QFileInfo(fresh + "/Trash").permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void TestFileActions::refusedConfirmationMovesNothing()
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/a.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    ScriptedPrompts prompts;
    prompts.answers << PromptAnswer::No;
    int calls = 0;
    // The move counts its calls; after a refusal it must never be reached.
    const auto outcome = fileactions::trashFiles({f.fileName()}, prompts, [&](const QString &) {
        ++calls;
        return true;
    });
    QVERIFY(outcome.aborted);
    QCOMPARE(outcome.moved, 0);
    QCOMPARE(calls, 0);
    QVERIFY(f.exists());
}

void TestFileActions::failedMovesAreNotCounted()
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir.path() + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        paths << f.fileName();
    }
    ScriptedPrompts prompts;
    prompts.answers << PromptAnswer::Yes;
    // A trash that takes only b, and one that claims success without moving c.
    const auto outcome = fileactions::trashFiles(paths, prompts, [](const QString &p) {
        if (p.endsWith("b.jpg"))
            return QFile::remove(p);
        return p.endsWith("c.jpg");
    });
    QVERIFY(!outcome.aborted);
    // c's move answered true but its file is still there, and it is listed as failed with a. A
    // move counts only when its file is gone afterwards.
    QCOMPARE(outcome.moved, 1);
    QCOMPARE(outcome.failed, (QStringList{paths[0], paths[2]}));
    QVERIFY(QFile::exists(paths[0]));
    QVERIFY(QFile::exists(paths[2]));
}

void TestFileActions::nothingToMoveAsksNothing()
{
    ScriptedPrompts prompts;
    const auto outcome = fileactions::trashFiles({}, prompts, fileactions::moveToDesktopTrash);
    // An empty list is reported as aborted without asking anything.
    QVERIFY(outcome.aborted);
    QVERIFY(prompts.asked.isEmpty());
}

void TestFileActions::trashEntryIsEncoded_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "Urlaub am See.jpg";
    // The literal "%20" must be stored as "%2520"; otherwise decoding would turn it into a blank
    // and the path would not come back.
    QTest::newRow("a literal %20") << "Bild%20eins.jpg";
    QTest::newRow("hash") << "Nr #3.jpg";
    QTest::newRow("apostrophe and ampersand") << "Tom's & Jerry's.jpg";
    QTest::newRow("umlauts") << QString::fromUtf8("Schöne Grüße aus Köln.jpg");
    QTest::newRow("all of them") << QString::fromUtf8("a b%20c#d'e&f ä.jpg");
}

void TestFileActions::trashEntryIsEncoded()
{
    QFETCH(QString, name);
    QVERIFY(QDir().mkpath(m_home.path() + "/enc"));
    QFile f(m_home.path() + "/enc/" + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Absolute, because the Path line holds the absolute path and is compared with it after
    // decoding.
    const QString source = QFileInfo(f).absoluteFilePath();
    QVERIFY(fileactions::moveToDesktopTrash(source));
    // For these short names the entry is named after the file plus ".trashinfo".
    QFile info(m_home.path() + "/data/Trash/info/" + name + ".trashinfo");
    QVERIFY(info.open(QIODevice::ReadOnly));
    QByteArray path;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("Path="))
            path = line.mid(5);
    // Only unreserved characters and "/" stay as they are; decoding gives the path back.
    for (char c : path)
        QVERIFY2(QByteArray("/-._~%").contains(c) || std::isalnum(uchar(c)), path.constData());
    QCOMPARE(QByteArray::fromPercentEncoding(path), source.toUtf8());
    // Both are removed so that each row finds the shared trash without leftovers from earlier
    // rows.
    QFile::remove(m_home.path() + "/data/Trash/files/" + name);
    info.remove();
}

// Names as a camera, an old system or a user leaves them: bytes that are not UTF-8, a "%1",
// an "&", 200 characters, and one so long that its trash entry's name must be cut. Each goes
// to the trash by its own bytes and comes back from it under exactly those bytes; two files of
// the same name from two folders both come back to their own folder.
void TestFileActions::oddNamesComeBackFromTheTrash()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    const QByteArray pics = QFile::encodeName(home.path()) + "/Bilder";
    const QByteArray other = QFile::encodeName(home.path()) + "/Andere";
    QVERIFY(::mkdir(pics.constData(), 0700) == 0);
    QVERIFY(::mkdir(other.constData(), 0700) == 0);
    // The last name is 3 + 2 + 2 + 240 + 4 = 251 bytes, which the file system accepts, but with
    // ".trashinfo" it becomes 261, beyond the usual 255-byte limit for a name, so its entry's name
    // has to be cut.
    const QList<QByteArray> names{
        "caf\xe9 am See \xff\xfe.jpg",
        "a09_pct%1.jpg",
        "Tom & \xc3\x84rger.jpg",
        QByteArray(196, 'n') + ".jpg",
        "Sch\xc3\xb6n " + QByteArray(240, 'l') + ".jpg",
    };
    QList<QByteArray> originals;
    for (const QByteArray &name : names)
        originals << pics + '/' + name;
    // The same name in a second folder, so the trash has to give the second file an entry of its
    // own.
    originals << other + "/a09_pct%1.jpg";
    for (const QByteArray &path : originals)
        QVERIFY2(writeBytes(path, "picture of " + path), path.constData());

    // The viewer's paths: its listing's names after its folder.
    QStringList paths;
    // The paths are built from the viewer's decoded listing, so moving them only works if decoding
    // gives back each name's original bytes.
    for (const QString &name : filenames::listFiles(filenames::decode(pics)))
        paths << filenames::decode(pics) + '/' + name;
    paths << filenames::decode(other) + "/a09_pct%1.jpg";
    QCOMPARE(paths.size(), originals.size());
    ScriptedPrompts prompts;
    prompts.answers << PromptAnswer::Yes;
    const auto outcome = fileactions::trashFiles(paths, prompts, fileactions::moveToDesktopTrash);
    // Restored at once, before the checks, for the same early-return reason as above.
    qputenv("XDG_DATA_HOME", before);
    QCOMPARE(outcome.failed, QStringList());
    QCOMPARE(outcome.moved, originals.size());
    QVERIFY(namesIn(pics).isEmpty());
    QVERIFY(namesIn(other).isEmpty());

    const QByteArray trash = QFile::encodeName(home.path()) + "/data/Trash";
    // Six files in the trash: the duplicate name did not overwrite the first.
    QCOMPARE(namesIn(trash + "/files").size(), originals.size());
    QList<QByteArray> expected = originals;
    std::sort(expected.begin(), expected.end());
    // restoreAll goes by each entry's Path alone, so even the file whose entry name was cut comes
    // back under its full original name.
    QCOMPARE(restoreAll(trash), expected);
    for (const QByteArray &path : originals)
        QCOMPARE(readBytes(path), "picture of " + path);
    // Every file was renamed back, so nothing is left in the trash.
    QVERIFY(namesIn(trash + "/files").isEmpty());
}

// The tests need no window, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestFileActions)
#include "tst_fileactions.moc"
