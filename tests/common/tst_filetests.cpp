/*
 * Tests FileExists, FolderExists, FileNameOfPath and GetShortPath against a temporary tree built
 * once in initTestCase. Paths may hold the wildcards * and ?, and bracket characters match only
 * themselves. Matching is case-sensitive. FileExists holds only for a non-hidden file.
 * FolderExists holds for a non-hidden file or for any folder, hidden or not. Hidden files, that is
 * names starting with a dot, are never found by either check.
 */
#include "common/FileTests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir d(m_dir.path());
        QVERIFY(d.mkpath(QStringLiteral("pics")));
        QVERIFY(d.mkpath(QStringLiteral(".hiddenfolder")));
        QVERIFY(d.mkpath(QStringLiteral("only-hidden")));
        // Each file is created empty, since only its existence is checked.
        for (const char *name : {"pics/cam1.jpg", "pics/notes.txt", "pics/a[1].jpg", "pics/noext",
                                 ".hidden.jpg", "only-hidden/.secret.jpg", "with blank.txt"}) {
            QFile f(d.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void exists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << "pics/cam1.jpg" << true << true;
        QTest::newRow("file with a blank") << "with blank.txt" << true << true;
        QTest::newRow("folder") << "pics" << false << true;
        QTest::newRow("folder with slash") << "pics/" << false << true;
        QTest::newRow("missing") << "pics/none.jpg" << false << false;
        // A dot-named file is absent to both checks, while a dot-named folder still counts as a
        // folder.
        QTest::newRow("hidden file") << ".hidden.jpg" << false << false;
        QTest::newRow("hidden folder") << ".hiddenfolder" << false << true;
        QTest::newRow("star pattern") << "pics/*.jpg" << true << true;
        QTest::newRow("question mark") << "pics/cam?.jpg" << true << true;
        QTest::newRow("pattern without match") << "pics/*.bmp" << false << false;
        // The only match is a hidden file, so the pattern counts as matching nothing.
        QTest::newRow("only a hidden file matches") << "only-hidden/*.jpg" << false << false;
        // *.* also matches noext, which has no dot.
        QTest::newRow("star dot star finds a name without dot") << "pics/no*.*" << true << true;
        // The pattern matches only the pics folder, so FolderExists holds and FileExists does not.
        QTest::newRow("pattern matching a folder") << "pi*" << false << true;
        QTest::newRow("brackets are plain characters") << "pics/a[1].jpg" << true << true;
        QTest::newRow("brackets in a pattern") << "pics/a[1]*" << true << true;
        QTest::newRow("case matters") << "pics/CAM1.JPG" << false << false;
    }
    void exists()
    {
        QFETCH(QString, relative);
        QFETCH(bool, file);
        QFETCH(bool, folder);
        const QString path = m_dir.path() + u'/' + relative;
        QCOMPARE(FileExists(path), file);
        QCOMPARE(FolderExists(path), folder);
    }

    void emptyPathIsAbsent()
    {
        // An empty path is never taken for the current folder.
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FolderExists(QString()));
    }

    void fileNameOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("full path") << "/home/cam/pics/cam1.jpg" << "cam1.jpg";
        QTest::newRow("bare name") << "script.txt" << "script.txt";
        // A trailing slash gives an empty name, not the last folder's name.
        QTest::newRow("ends with slash") << "/home/cam/" << "";
        QTest::newRow("root") << "/" << "";
        QTest::newRow("empty") << "" << "";
        // Only / separates parts; a backslash stays inside the name.
        QTest::newRow("backslash is a character") << "a\\b.txt" << "a\\b.txt";
    }
    void fileNameOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(FileNameOfPath(path), name);
    }

    void shortPathIsThePath()
    {
        const QString longPath = QStringLiteral("/x/") + QString(300, u'a');
        // The path comes back unchanged even past 300 characters.
        QCOMPARE(GetShortPath(longPath), longPath);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileTests)
#include "tst_filetests.moc"
