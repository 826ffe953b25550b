// The folder from the command line and its list of pictures.
#include "helpers/PictureFixtures.h"
#include "viewer/FileNames.h"
#include "viewer/PictureFolder.h"
#include "viewer/Thumbnails.h"

#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

class TestPictureFolder : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void resolve();
    void listing();
    void nameParts();
    void unusualNamesAreListedAndRead_data();
    void unusualNamesAreListedAndRead();
};

void TestPictureFolder::commandLine_data()
{
    // Arguments are joined with single blanks and trimmed, so a path the shell split at its blanks
    // comes back whole; no arguments give an empty string.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one") << QStringList{"/home/u/Pictures/"} << QString("/home/u/Pictures/");
    QTest::newRow("blanks inside") << QStringList{"/home/u/My", "Saved", "Pictures"}
                                   << QString("/home/u/My Saved Pictures");
    QTest::newRow("blanks around") << QStringList{"  /data/cam  "} << QString("/data/cam");
    // Quotes are kept as part of the text; resolveFolder below then finds no such folder and falls
    // back.
    QTest::newRow("quotes stay") << QStringList{"\"/data/cam\""} << QString("\"/data/cam\"");
}

void TestPictureFolder::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(picturefolder::folderFromArguments(arguments), folder);
}

void TestPictureFolder::resolve()
{
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("My Pictures"));
    const QString withBlank = tmp.path() + "/My Pictures";
    const QString fallback = tmp.path();
    // A folder that exists comes back with one trailing slash, whether it was given with none, one
    // or two.
    QCOMPARE(picturefolder::resolveFolder(withBlank, fallback), withBlank + "/");
    QCOMPARE(picturefolder::resolveFolder(withBlank + "/", fallback), withBlank + "/");
    QCOMPARE(picturefolder::resolveFolder(withBlank + "//", fallback), withBlank + "/");
    // A missing path, an empty one, a quoted one and a plain file (below) all give the fallback,
    // also with one trailing slash.
    QCOMPARE(picturefolder::resolveFolder(tmp.path() + "/missing", fallback), fallback + "/");
    QCOMPARE(picturefolder::resolveFolder(QString(), fallback), fallback + "/");
    QCOMPARE(picturefolder::resolveFolder("\"" + withBlank + "\"", fallback), fallback + "/");
    // The root already ends in its slash, so it stays "/" rather than becoming "//".
    QCOMPARE(picturefolder::resolveFolder("/", fallback), QString("/"));
    // A file is no folder.
    QFile f(tmp.path() + "/a.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(picturefolder::resolveFolder(f.fileName(), fallback), fallback + "/");
}

void TestPictureFolder::listing()
{
    QTemporaryDir tmp;
    const QStringList names{"2024.01.02 10-00-00.jpg", "b.JPG", "c.jpe", "d.bmp", "e.png",
                            "f.jpeg", ".hidden.jpg", "pic10.jpg", "pic9.jpg", "A.Bmp"};
    for (const QString &n : names) {
        QFile f(tmp.path() + "/" + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(tmp.path()).mkdir("folder.jpg"));
    // Only files ending in jpg, jpe or bmp, in any case, are listed; e.png, f.jpeg, the hidden
    // file and the folder named folder.jpg are left out. The order ignores case ("A.Bmp" before
    // "b.JPG") but compares digits as characters, so pic10 comes before pic9.
    const QStringList listed = picturefolder::listPictures(tmp.path() + "/");
    QCOMPARE(listed, (QStringList{"2024.01.02 10-00-00.jpg", "A.Bmp", "b.JPG", "c.jpe", "d.bmp",
                                  "pic10.jpg", "pic9.jpg"}));
    // A folder that does not exist lists nothing instead of failing.
    QVERIFY(picturefolder::listPictures(tmp.path() + "/missing/").isEmpty());
}

void TestPictureFolder::nameParts()
{
    QCOMPARE(picturefolder::nameWithoutExtension("picture.bmp"), QString("picture"));
    QCOMPARE(picturefolder::lastThree("picture.bmp"), QString("bmp"));
    // The expected values fit cutting the last four characters: "picture.bmp" loses ".bmp", and
    // "a.b", only three characters long, leaves nothing.
    QCOMPARE(picturefolder::nameWithoutExtension("a.b"), QString());
}

void TestPictureFolder::unusualNamesAreListedAndRead_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("not UTF-8") << QByteArray("Bild \xFF\xFE vom Mai.jpg");
    QTest::newRow("Latin-1 umlaut") << QByteArray("K\xF6ln.jpg");
    QTest::newRow("new line") << QByteArray("erste\nzweite.jpg");
    QTest::newRow("UTF-8 umlauts") << QByteArray("Gr\xC3\xBC\xC3\x9F""e.jpg");
}

void TestPictureFolder::unusualNamesAreListedAndRead()
{
    QFETCH(QByteArray, name);
    QTemporaryDir tmp;
    // The file is made under its raw name, as a camera or an old system would write it.
    const QString made = tmp.path() + "/made.jpg";
    QVERIFY(fixtures::writeJpeg(made, QSize(64, 48), Qt::red));
    const QByteArray raw = QFile::encodeName(tmp.path()) + '/' + name;
    // rename works on raw bytes, so the name on disk is exactly the row's bytes, even where they
    // are not valid UTF-8.
    QCOMPARE(::rename(QFile::encodeName(made).constData(), raw.constData()), 0);
    const QStringList listed = picturefolder::listPictures(tmp.path());
    // Exactly one entry: the odd name is neither dropped nor split, and that includes the new-line
    // row.
    QCOMPARE(listed.size(), 1);
    // The listed name leads back to the same file, byte for byte.
    const QString path = tmp.path() + '/' + listed.first();
    QCOMPARE(filenames::encode(path), raw);
    // The thumbnail is made from the decoded path, which shows that reading reaches the same
    // bytes.
    QVERIFY(!ThumbnailMaker::make(path).thumbnail.isNull());
    QVERIFY(::unlink(raw.constData()) == 0);
}

QTEST_APPLESS_MAIN(TestPictureFolder)
#include "tst_picturefolder.moc"
