// Thumbnails decoded at a reduced size and placed on their black canvas.
#include "helpers/PictureFixtures.h"
#include "viewer/Thumbnails.h"
#include "viewer/ViewerGeometry.h"

#include <QtTest>

class TestThumbnails : public QObject {
    Q_OBJECT
private slots:
    void scaledDecodeNeverFullSize_data();
    void scaledDecodeNeverFullSize();
    void thumbnailKeepsColourAndPlace_data();
    void thumbnailKeepsColourAndPlace();
    void unreadableFile();
};

void TestThumbnails::scaledDecodeNeverFullSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("1280x720 at 1/8") << QSize(1280, 720) << QSize(160, 90);
    QTest::newRow("640x480 at 1/4") << QSize(640, 480) << QSize(160, 120);
    QTest::newRow("480x640 at 1/4") << QSize(480, 640) << QSize(120, 160);
    QTest::newRow("small stays whole") << QSize(80, 60) << QSize(80, 60);
    QTest::newRow("200x150 at 1/2") << QSize(200, 150) << QSize(100, 75);
}

void TestThumbnails::scaledDecodeNeverFullSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, decoded);
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.jpg";
    QVERIFY(fixtures::writeJpeg(path, picture, Qt::red));
    ImgxImage img;
    QSize full;
    QVERIFY(img.importFileScaled(path, QSize(98, 73), &full).ok());
    QCOMPARE(full, picture);
    QCOMPARE(img.image().size(), decoded);
    QVERIFY(fixtures::closeTo(img.image().pixelColor(img.width() / 2, img.height() / 2), Qt::red));
}

void TestThumbnails::thumbnailKeepsColourAndPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("jpeg 1280x720") << "a.jpg" << QSize(1280, 720);
    QTest::newRow("jpeg 480x640") << "b.jpg" << QSize(480, 640);
    QTest::newRow("jpeg 1280x1024") << "c.jpg" << QSize(1280, 1024);
    QTest::newRow("bmp 640x480") << "d.bmp" << QSize(640, 480);
    QTest::newRow("jpeg 80x60") << "e.jpg" << QSize(80, 60);
}

void TestThumbnails::thumbnailKeepsColourAndPlace()
{
    QFETCH(QString, name);
    QFETCH(QSize, picture);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + name;
    const QColor colour(40, 60, 230);
    QVERIFY(name.endsWith(".bmp") ? fixtures::writeBmp(path, picture, colour)
                                  : fixtures::writeJpeg(path, picture, colour));
    ThumbnailMaker maker;
    const ThumbnailResult r = maker.make(path);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.pictureSize, picture);
    QCOMPARE(r.thumbnail.size(), QSize(100, 75));
    const QRect place = viewergeo::thumbnailPlacement(picture).intersected(QRect(0, 0, 100, 75));
    for (int y = 0; y < 75; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c = r.thumbnail.pixelColor(x, y);
            if (place.adjusted(1, 1, -1, -1).contains(x, y))
                QVERIFY2(fixtures::closeTo(c, colour), qPrintable(QString("%1,%2").arg(x).arg(y)));
            else if (!place.contains(x, y))
                QCOMPARE(c, QColor(Qt::black));
        }
    }
}

void TestThumbnails::unreadableFile()
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/broken.jpg");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xD8\xFF this is no picture");
    f.close();
    ThumbnailMaker maker;
    const ThumbnailResult r = maker.make(f.fileName());
    QVERIFY(r.thumbnail.isNull());
    QVERIFY(!r.error.isEmpty());
    QVERIFY(maker.make(dir.path() + "/missing.jpg").thumbnail.isNull());
}

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
