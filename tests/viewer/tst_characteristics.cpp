// The characteristics dialog: its lines from the picture as the imaging component loads it,
// for readable and unreadable pictures and for phone photos too large to hold, refilled while
// open and reset by Exit.
#include "helpers/CaptionPlace.h"
#include "helpers/JpegFixtures.h"
#include "helpers/PictureFixtures.h"
#include "helpers/WorkerGate.h"
#include "viewer/frmPicOptions.h"
#include "viewer/ViewerTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number in a line such as "Colors: 1234".
qint64 numberIn(const QString &line)
{
    return line.section(' ', 1, 1).toLongLong();
}

CaptionPlace captionPlace(QDialog &dialog)
{
    return captionPlace(dialog.grab().toImage(), dialog.findChild<QGroupBox *>("Frame1")->geometry(),
                        qRgb(255, 255, 255));
}

} // namespace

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
    void captionSitsInItsGap_data();
    void captionSitsInItsGap();
    void refillAndExit();
    void linesAreReadable();
    void coloursOfTheWholePicture_data();
    void coloursOfTheWholePicture();
    void phonePhotos_data();
    void phonePhotos();
    void closesWhileMeasuring_data();
    void closesWhileMeasuring();
    void linesFollowTheMeasure();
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
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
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
    // A few kilobytes that declare 60000 x 60000 pixels: refused before they cost anything.
    QByteArray bomb = jpegfixtures::encode(QSize(64, 48), Qt::red);
    bomb.replace(bomb.indexOf("\xFF\xC0") + 5, 4, QByteArray("\xEA\x60\xEA\x60", 4));
    QTest::newRow("60000 x 60000 declared") << bomb;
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
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    dialog.Pic_Options(dir.path() + "/", "Urlaub 03.jpg");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    QCOMPARE(dialog.frameCaption(), "Characteristics to " + name);
    QCOMPARE(dialog.findChild<QGroupBox *>("Frame1")->title(), "Characteristics to Tom && <b>Jerry %1 %2.jpg");
    QCOMPARE(dialog.lines()[0], QString("Name: Tom & <b>Jerry %1 %2"));
    QCOMPARE(dialog.lines()[2], QString("Format: 40 x 30"));
    for (QLabel *label : dialog.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

// The frame's top line leaves the same room before and after the caption whatever the name
// holds, "&" too, and the caption is as wide as the name written out: no "&" is taken for a
// shortcut mark, or measured otherwise than it is drawn.
void TestCharacteristics::captionSitsInItsGap_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "a06_ABC.jpg";
    QTest::newRow("ampersands inside") << "a06_A&&B&C.jpg";
    QTest::newRow("ampersand first") << "&x.jpg";
    QTest::newRow("ampersand last") << "x&.jpg";
}

void TestCharacteristics::captionSitsInItsGap()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString plainName = "plain.jpg";
    for (const QString &file : {name, plainName})
        QVERIFY(fixtures::writeJpeg(dir.path() + "/" + file, QSize(40, 30), Qt::green));
    frmPicOptions dialog;
    const auto drawnFor = [&](const QString &file) {
        dialog.Pic_Options(dir.path() + "/", file);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    };
    drawnFor(plainName);
    const CaptionPlace plain = captionPlace(dialog);
    drawnFor(name);
    const CaptionPlace named = captionPlace(dialog);
    QCOMPARE(dialog.frameCaption(), "Characteristics to " + name);
    const QFontMetrics metrics(dialog.findChild<QGroupBox *>("Frame1")->font());
    const int wider = metrics.horizontalAdvance("Characteristics to " + name)
                    - metrics.horizontalAdvance("Characteristics to " + plainName);
    const QString report = named.toString() + ", plain " + plain.toString() + ", wider by "
                         + QString::number(wider);
    QVERIFY2(plain.gapLeft > 0 && plain.inkLeft > 0 && named.gapLeft > 0 && named.inkLeft > 0, qPrintable(report));
    QVERIFY2(named.before() >= 0 && named.after() >= 0, qPrintable(report));
    QVERIFY2(std::abs(named.before() - plain.before()) <= 1, qPrintable(report));
    QVERIFY2(std::abs(named.after() - plain.after()) <= 1, qPrintable(report));
    QVERIFY2(std::abs((named.inkRight - named.inkLeft) - (plain.inkRight - plain.inkLeft) - wider) <= 2,
             qPrintable(report));
}

void TestCharacteristics::refillAndExit()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.path() + "/a.jpg", QSize(32, 24), Qt::red));
    QVERIFY(fixtures::writeBmp(dir.path() + "/b.bmp", QSize(20, 10), Qt::blue));
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", "a.jpg");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    dialog.Pic_Options(dir.path() + "/", "b.bmp");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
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
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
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

// The colours are counted over the picture at its full size as it is decoded, row by row: the
// same number as over the whole picture held at once.
void TestCharacteristics::coloursOfTheWholePicture_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("cmyk");
    QTest::newRow("baseline") << false << false;
    QTest::newRow("progressive") << true << false;
    QTest::newRow("cmyk") << false << true;
}

void TestCharacteristics::coloursOfTheWholePicture()
{
    QFETCH(bool, progressive);
    QFETCH(bool, cmyk);
    jpegfixtures::Options options;
    options.progressive = progressive;
    options.cmyk = cmyk;
    const QByteArray bytes = jpegfixtures::encode(QSize(1283, 961), QColor(200, 120, 40), options);
    QTemporaryDir dir;
    QVERIFY(fixtures::writeFile(dir.filePath("p.jpg"), bytes));
    ImgxImage whole;
    QVERIFY(whole.importData(bytes).ok());
    QVERIFY(whole.colours() > 8);
    frmPicOptions dialog;
    dialog.Pic_Options(dir.path() + "/", "p.jpg");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    QCOMPARE(dialog.lines().mid(2), (QStringList{"Format: 1283 x 961",
                                                 QString("Colors: %1").arg(whole.colours()),
                                                 "Image Typ: RGB Image (24 bit)",
                                                 QString("Size: %1 Bytes").arg(whole.memoryUse())}));
}

// Phone photos far beyond what may be held at once get their real lines, measured within the
// memory a thumbnail's decode may take (and a progressive picture's coefficients, which the
// decoder must keep).
void TestCharacteristics::phonePhotos_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("progressive");
    QTest::newRow("8160x6120 baseline") << QSize(8160, 6120) << false;
    QTest::newRow("12000x9000 progressive") << QSize(12000, 9000) << true;
}

void TestCharacteristics::phonePhotos()
{
    QFETCH(QSize, size);
    QFETCH(bool, progressive);
    QTemporaryDir dir;
    const QColor colour(40, 60, 230);
    // Written by a child process, so that the encoder's memory does not count in this
    // process's peak.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        jpegfixtures::Options options;
        options.progressive = progressive;
        _exit(fixtures::writeFile(dir.filePath("photo.jpg"), jpegfixtures::encode(size, colour, options)) ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    frmPicOptions dialog;
    const long before = fixtures::peakKiB();
    dialog.Pic_Options(dir.path() + "/", "photo.jpg");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    const long grown = fixtures::peakKiB() - before;
    const QStringList lines = dialog.lines();
    QCOMPARE(lines[0], QString("Name: photo"));
    QCOMPARE(lines[1], QString("Ext: jpg"));
    QCOMPARE(lines[2], QString("Format: %1 x %2").arg(size.width()).arg(size.height()));
    // The picture is its colour with a faint pattern of eight steps: a few dozen colours
    // after compression, never one and never millions.
    const qint64 colours = numberIn(lines[3]);
    QVERIFY2(lines[3].startsWith("Colors: ") && colours >= 8 && colours < 10000, qPrintable(lines[3]));
    QCOMPARE(lines[4], QString("Image Typ: RGB Image (24 bit)"));
    QCOMPARE(lines[5], QString("Size: %1 Bytes").arg(qint64(size.width()) * size.height() * 3));

    const qint64 coefficientsKiB = progressive ? qint64(size.width()) * size.height() * 3 / 1024 : 0;
    // Under AddressSanitizer freed blocks stay resident in its quarantine: the plain build
    // checks the bound.
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(grown);
    Q_UNUSED(coefficientsKiB);
#else
    QVERIFY2(grown < 64 * 1024 + coefficientsKiB, qPrintable(QString("%1 KiB").arg(grown)));
#endif
}

// While a picture is being measured the dialog shows with its name lines, and Esc or its
// window's button close it at once; the measure's result, when it ends, is dropped, whether
// the dialog is still there or gone.
void TestCharacteristics::closesWhileMeasuring_data()
{
    QTest::addColumn<bool>("escape");  // else the window's close button
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("esc, kept") << true << false;
    QTest::newRow("esc, destroyed") << true << true;
    QTest::newRow("close button, kept") << false << false;
    QTest::newRow("close button, destroyed") << false << true;
}

void TestCharacteristics::closesWhileMeasuring()
{
    QFETCH(bool, escape);
    QFETCH(bool, destroyed);
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.filePath("held.jpg"), QSize(64, 48), Qt::red));
    WorkerGate gate;
    auto dialog = std::make_unique<frmPicOptions>();
    dialog->setMeasureHook(gate.holding(dir.filePath("held.jpg")));
    dialog->Pic_Options(dir.path() + "/", "held.jpg");
    QVERIFY(gate.waitEntered());
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->measuring());
    QCOMPARE(dialog->frameCaption(), QString("Characteristics to held.jpg"));
    QCOMPARE(dialog->lines(), (QStringList{"Name: held", "Ext: jpg", "", "", "", ""}));

    if (escape) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(target, Qt::Key_Escape);
    } else {
        QVERIFY(dialog->close());
    }
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->measuring());
    if (destroyed)
        dialog.reset();

    gate.letGo();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (!destroyed) {
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->lines().contains("Format: 64 x 48"));
    }
}

// The measured lines replace the empty ones once the measure ends; a picture asked for while
// another is measured gets its own lines, never the first one's.
void TestCharacteristics::linesFollowTheMeasure()
{
    QTemporaryDir dir;
    QVERIFY(fixtures::writeJpeg(dir.filePath("first.jpg"), QSize(64, 48), Qt::red));
    QVERIFY(fixtures::writeBmp(dir.filePath("second.bmp"), QSize(20, 10), Qt::blue));
    WorkerGate gate;
    frmPicOptions dialog;
    QSignalSpy measured(&dialog, &frmPicOptions::measured);
    dialog.setMeasureHook(gate.holding(dir.filePath("first.jpg")));
    dialog.Pic_Options(dir.path() + "/", "first.jpg");
    QVERIFY(gate.waitEntered());
    QCOMPARE(dialog.lines(), (QStringList{"Name: first", "Ext: jpg", "", "", "", ""}));
    gate.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    QCOMPARE(measured.size(), 1);
    QCOMPARE(dialog.lines(), (QStringList{"Name: first", "Ext: jpg", "Format: 64 x 48", "Colors: 1",
                                          "Image Typ: RGB Image (24 bit)", "Size: 9216 Bytes"}));

    dialog.Pic_Options(dir.path() + "/", "first.jpg");
    QVERIFY(gate.waitEntered());
    dialog.Pic_Options(dir.path() + "/", "second.bmp");
    QCOMPARE(dialog.frameCaption(), QString("Characteristics to second.bmp"));
    QCOMPARE(dialog.lines(), (QStringList{"Name: second", "Ext: bmp", "", "", "", ""}));
    gate.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.measuring(), 120000);
    QCOMPARE(measured.size(), 2);
    QCOMPARE(dialog.frameCaption(), QString("Characteristics to second.bmp"));
    QCOMPARE(dialog.lines(), (QStringList{"Name: second", "Ext: bmp", "Format: 20 x 10", "Colors: 1",
                                          "Image Typ: RGB Image (24 bit)", "Size: 600 Bytes"}));
}

QTEST_MAIN(TestCharacteristics)
#include "tst_characteristics.moc"
