// The characteristics dialog: its lines from the image object, for readable and unreadable
// pictures, refilled while open and reset by Exit.
#include "helpers/PictureFixtures.h"
#include "viewer/frmPicOptions.h"
#include "viewer/ViewerTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestCharacteristics : public QObject {
    Q_OBJECT
private slots:
    void typeLines_data();
    void typeLines();
    void linesOfAPicture_data();
    void linesOfAPicture();
    void unreadableSaysSo_data();
    void unreadableSaysSo();
    void namesShowAsWritten();
    void refillAndExit();
    void linesAreReadable();
};

void TestCharacteristics::typeLines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("0") << 0 << "Image Typ: 2 Color Palette (1 bit)";
    QTest::newRow("1") << 1 << "Image Typ: 256 Color Palette (8 bit)";
    QTest::newRow("2") << 2 << "Image Typ: 256 Color Palette with Palette Alpha (8 bit)";
    QTest::newRow("3") << 3 << "Image Typ: 256 Gray Palette (8 bit)";
    QTest::newRow("4") << 4 << "Image Typ: 256 Gray Palette with Palette Alpha (8 bit)";
    QTest::newRow("5") << 5 << "Image Typ: RGB Image (24 bit)";
    QTest::newRow("6") << 6 << "Image Typ: RGBA Image with Alpha Channel (32 bit)";
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("7") << 7 << "";
}

void TestCharacteristics::typeLines()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QCOMPARE(characteristics::imageTypeLine(type), line);
}

void TestCharacteristics::linesOfAPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("jpeg") << "2024.05.06 07-08-09.jpg"
                          << QStringList{"Name: 2024.05.06 07-08-09", "Ext: jpg", "Format: 64 x 48",
                                         "Colors: 1", "Image Typ: RGB Image (24 bit)",
                                         "Size: 9216 Bytes"};
    QTest::newRow("bmp") << "picture.bmp"
                         << QStringList{"Name: picture", "Ext: bmp", "Format: 64 x 48", "Colors: 1",
                                        "Image Typ: RGB Image (24 bit)", "Size: 9216 Bytes"};
}

void TestCharacteristics::linesOfAPicture()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.path() + "/" + name;
    QVERIFY(name.endsWith("bmp") ? fixtures::writeBmp(path, QSize(64, 48), QColor(0, 0, 0))
                                 : fixtures::writeJpeg(path, QSize(64, 48), QColor(0, 0, 0)));
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", name);
    QCOMPARE(dialog.frameCaption(), "Characteristics to " + name);
    QCOMPARE(dialog.lines(), lines);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
}

// A file that is gone, empty or no picture has no measures: the dialog says that it could not
// be read, and shows no zeros as if they were a picture's.
void TestCharacteristics::unreadableSaysSo_data()
{
    QTest::addColumn<QByteArray>("content");  // empty with "gone" for no file at all
    QTest::newRow("gone") << QByteArray("gone");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("GIF89a? no, a text file named like a picture");
    QTest::newRow("a header and nothing else") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
}

void TestCharacteristics::unreadableSaysSo()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    if (content != "gone") {
        QFile f(dir.path() + "/Urlaub 03.jpg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    frmPicOptions dialog;
    // A picture shown before: its lines must not stay for the unreadable one.
    QVERIFY(fixtures::writeJpeg(dir.path() + "/ok.jpg", QSize(32, 24), Qt::red));
    dialog.Pic_Options(dir.path() + "/", "ok.jpg");
    dialog.Pic_Options(dir.path() + "/", "Urlaub 03.jpg");
    QCOMPARE(dialog.frameCaption(), QString("Characteristics to Urlaub 03.jpg"));
    QCOMPARE(dialog.lines(), (QStringList{"Name: Urlaub 03", "Ext: jpg", "This file could not be read as a picture.",
                                          "", "", ""}));
    QCOMPARE(dialog.lines()[2], viewertexts::notAPicture());
    // What the dialog shows: the three lines, none of the empty ones.
    QStringList shown;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->isVisible())
            shown << label->text();
    QCOMPARE(shown.size(), 3);
    QVERIFY(!shown.join('|').contains("0 x 0"));
}

// The caption and the name line show a name as it is: "&" is no shortcut mark, "%1" no
// placeholder, and "<b>" no markup.
void TestCharacteristics::namesShowAsWritten()
{
    QTemporaryDir dir;
    const QString name = "Tom & <b>Jerry %1 %2.jpg";
    QVERIFY(fixtures::writeJpeg(dir.path() + "/" + name, QSize(40, 30), Qt::green));
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", name);
    QCOMPARE(dialog.frameCaption(), "Characteristics to " + name);
    QCOMPARE(dialog.findChild<QGroupBox *>("Frame1")->title(), "Characteristics to Tom && <b>Jerry %1 %2.jpg");
    QCOMPARE(dialog.lines()[0], QString("Name: Tom & <b>Jerry %1 %2"));
    QCOMPARE(dialog.lines()[2], QString("Format: 40 x 30"));
    for (QLabel *label : dialog.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestCharacteristics::refillAndExit()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.path() + "/a.jpg", QSize(32, 24), Qt::red));
    QVERIFY(fixtures::writeBmp(dir.path() + "/b.bmp", QSize(20, 10), Qt::blue));
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", "a.jpg");
    dialog.Pic_Options(dir.path() + "/", "b.bmp");
    QCOMPARE(dialog.frameCaption(), QString("Characteristics to b.bmp"));
    QCOMPARE(dialog.lines()[2], QString("Format: 20 x 10"));
    dialog.findChild<QPushButton *>("Command1")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.lines(), (QStringList{"Name", "Format", "X * Y", "Farben", "Image Typ", "Size"}));
    QCOMPARE(dialog.frameCaption(), QString("Options"));
}

// The lines stand in light text on the dark blue window: each label's area holds light pixels.
void TestCharacteristics::linesAreReadable()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.path() + "/p.jpg", QSize(64, 48), QColor(0, 0, 0)));
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", "p.jpg");
    QVERIFY(dialog.isVisible());
    const QImage shot = dialog.grab().toImage();
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QVERIFY(!labels.isEmpty());
    for (QLabel *label : labels) {
        if (label->text().isEmpty())
            continue;
        const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        int light = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 160)
                    ++light;
        QVERIFY2(light > 0, qPrintable(label->text()));
    }
}

QTEST_MAIN(TestCharacteristics)
#include "tst_characteristics.moc"
