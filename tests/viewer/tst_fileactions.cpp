// Delete to the desktop's trash and the confirmation before it.
#include "viewer/FileActions.h"

#include <QtTest>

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

private:
    QTemporaryDir m_home;
};

void TestFileActions::initTestCase()
{
    QVERIFY(m_home.isValid());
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
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    const QString fresh = home.path() + "/account/.local/share";
    qputenv("XDG_DATA_HOME", QFile::encodeName(fresh));
    QVERIFY(QDir().mkpath(home.path() + "/cwd"));
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path() + "/cwd"));
    QVERIFY(QDir().mkpath(home.path() + "/pics"));
    QFile f(home.path() + "/pics/pic.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const bool moved = fileactions::moveToDesktopTrash(f.fileName());
    QDir::setCurrent(oldCwd);
    qputenv("XDG_DATA_HOME", before);
    QVERIFY(moved);
    QVERIFY(!QFile::exists(f.fileName()));
    QVERIFY(QFile::exists(fresh + "/Trash/files/pic.jpg"));
    QVERIFY(QFile::exists(fresh + "/Trash/info/pic.jpg.trashinfo"));
    QVERIFY(QDir(home.path() + "/cwd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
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
    QCOMPARE(outcome.moved, 1);
    QCOMPARE(outcome.failed, (QStringList{paths[0], paths[2]}));
    QVERIFY(QFile::exists(paths[0]));
    QVERIFY(QFile::exists(paths[2]));
}

void TestFileActions::nothingToMoveAsksNothing()
{
    ScriptedPrompts prompts;
    const auto outcome = fileactions::trashFiles({}, prompts, fileactions::moveToDesktopTrash);
    QVERIFY(outcome.aborted);
    QVERIFY(prompts.asked.isEmpty());
}

void TestFileActions::trashEntryIsEncoded_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "Urlaub am See.jpg";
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
    const QString source = QFileInfo(f).absoluteFilePath();
    QVERIFY(fileactions::moveToDesktopTrash(source));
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
    QFile::remove(m_home.path() + "/data/Trash/files/" + name);
    info.remove();
}

QTEST_GUILESS_MAIN(TestFileActions)
#include "tst_fileactions.moc"
