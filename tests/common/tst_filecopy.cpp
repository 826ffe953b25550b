/*
 * Tests copyFileOver, which copies one file's bytes onto another path and reports success. It must
 * overwrite an older target or create a new one. A copy of a file onto itself, reached by the same
 * path, by a path with . and .., by a symbolic link or by a hard link, must leave the bytes whole.
 * A missing source, a folder as source, a missing target folder or a full disk must fail, keep the
 * old target and leave no extra file. A FileSizeLimit held inside a block serves as the full disk.
 */
#include "common/FileCopy.h"
#include "common/helpers/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unopenable file reads as <missing>, so a comparison fails visibly instead of matching
    // empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestFileCopy : public QObject {
    Q_OBJECT
private slots:
    void copiesOverAnOlderTarget()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("a.jpg")), to = dir.filePath(QStringLiteral("b.jpg"));
        // 600 KiB of a repeating pattern (i * 7 cut to a char), so a copy that drops or reorders a
        // block of bytes would differ.
        QByteArray big(600 * 1024, '\0');
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 7);
        QVERIFY(writeFile(from, big));
        QVERIFY(writeFile(to, "old"));
        QVERIFY(copyFileOver(from, to));
        QCOMPARE(readAll(to), big);
        QCOMPARE(readAll(from), big);
        // A target that does not exist yet is created.
        QVERIFY(copyFileOver(from, dir.filePath(QStringLiteral("new.jpg"))));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("new.jpg"))), big);
    }

    // The off-line picture box may name the processed copy itself: the copy must keep it.
    void aCopyOntoItselfKeepsTheFile_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("same path") << QStringLiteral("temp/offline.jpg");
        QTest::newRow("path with ..") << QStringLiteral("temp/../temp/./offline.jpg");
        // link.jpg and hard.jpg are made in the test itself: the first a symbolic link, the second
        // a hard link to the target.
        QTest::newRow("symbolic link") << QStringLiteral("link.jpg");
        QTest::newRow("hard link") << QStringLiteral("hard.jpg");
    }
    void aCopyOntoItselfKeepsTheFile()
    {
        QFETCH(QString, other);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("temp")));
        const QString target = dir.filePath(QStringLiteral("temp/offline.jpg"));
        QVERIFY(writeFile(target, "picture bytes"));
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("link.jpg"))));
        QCOMPARE(::link(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("hard.jpg"))).constData()),
                 0);
        // Both directions are tried, the alias onto the target and then the target onto the alias;
        // each must leave the picture bytes intact.
        QVERIFY(copyFileOver(dir.filePath(other), target));
        QCOMPARE(readAll(target), QByteArray("picture bytes"));
        QVERIFY(copyFileOver(target, dir.filePath(other)));
        QCOMPARE(readAll(target), QByteArray("picture bytes"));
    }

    void failuresLeaveTheTarget_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("missing source") << QStringLiteral("nope.jpg") << QStringLiteral("target.jpg");
        QTest::newRow("source is a folder") << QStringLiteral("folder") << QStringLiteral("target.jpg");
        QTest::newRow("target folder missing") << QStringLiteral("source.jpg") << QStringLiteral("gone/target.jpg");
    }
    void failuresLeaveTheTarget()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("source.jpg")), "new"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("target.jpg")), "old"));
        QVERIFY(!copyFileOver(dir.filePath(from), dir.filePath(to)));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("target.jpg"))), QByteArray("old"));
        // Only the two files remain, so no temporary or partial file is left beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"source.jpg", "target.jpg"}));
    }

    // A full disk shows only when the last buffered bytes go out: the copy then fails and the
    // target keeps its old, whole picture instead of a cut one.
    void fullDiskKeepsTheTarget()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("offline.jpg"));
        const QString to = dir.filePath(QStringLiteral("temp.jpg"));
        QVERIFY(writeFile(from, QByteArray(8744, 'p')));
        QVERIFY(writeFile(to, "old"));
        {
            // The limit is smaller than the 8744-byte source and holds only inside this block, so
            // the old target is read after it ends.
            const FileSizeLimit disk(2304);
            QVERIFY(!copyFileOver(from, to));
        }
        QCOMPARE(readAll(to), QByteArray("old"));
        // Hidden files are listed too, so a dot-named leftover would show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"offline.jpg", "temp.jpg"}));
    }
};

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_filecopy.moc"
