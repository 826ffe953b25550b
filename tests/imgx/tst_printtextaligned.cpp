// Notices anchored at the bottom of a picture, checked by where their ink lands.

#include "imgx/PrintTextAligned.h"
#include "imgx/helpers/ImageFixtures.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

namespace {

// This is the monitor's fill colour, passed to fixtures::inkBox as the colour that is not ink.
const QRgb kBack = qRgb(0, 0, 0);

QFont noticeFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    // Without antialiasing, every ink pixel is pure pen colour. That makes exact whole-image
    // comparisons possible, as in lowModeReachesBelowTheEdge.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The height is measured against the image as paint device, so it follows the image's resolution
// rather than the screen's.
int lineHeight(const QImage &image) { return QFontMetrics(noticeFont(), &image).height(); }

QImage monitor(int width = 320, int height = 240) { return fixtures::solid(width, height, kBack); }

// The ink inside one band of rows.
QRect inkInRows(const QImage &image, int top, int height)
{
    // The band is clipped to the picture, so a line drawn partly past the top or bottom is
    // measured only where it shows.
    const QRect band = QRect(0, top, image.width(), height) & image.rect();
    if (band.isEmpty())
        return {};
    // inkBox works on the copy, whose row 0 is band.top(), so the box is moved back into picture
    // coordinates.
    return fixtures::inkBox(image.copy(band), kBack).translated(0, band.top());
}

int print(QImage &image, const QString &text, int mode, bool trim = false)
{
    // This returns the line count that PrintTextAligned reports. The mode picks the anchoring each
    // test below checks.
    return PrintTextAligned(image, text, mode, trim, noticeFont(), QColor(Qt::white));
}

} // namespace

class TestPrintTextAligned : public QObject {
    Q_OBJECT
private slots:
    void drawsNothing_data();
    void drawsNothing();
    void twoCentredLinesRestAboveTheMargin();
    void marginModeStartsAt32();
    void lowModeReachesBelowTheEdge();
    void tooManyLinesDrawTheLowestOnes();
    void wideCentredLineOverflowsBothSides();
    void trimRemovesBlanksButKeepsTheLine();
};

void TestPrintTextAligned::drawsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    // Empty text and the modes 0 and 4 must all return 0 and leave every pixel black.
    QTest::newRow("empty text") << QString() << 1;
    QTest::newRow("mode 0") << QStringLiteral("search driver ...") << 0;
    QTest::newRow("mode 4") << QStringLiteral("search driver ...") << 4;
}

void TestPrintTextAligned::drawsNothing()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QImage image = monitor();
    QCOMPARE(print(image, text, mode), 0);
    QVERIFY(fixtures::inkBox(image, kBack).isEmpty());
}

void TestPrintTextAligned::twoCentredLinesRestAboveTheMargin()
{
    QImage image = monitor();
    const int th = lineHeight(image);
    QCOMPARE(print(image, QStringLiteral("No picture\r\nfrom the camera driver"), 1), 2);
    // The lowest line ends 38 rows above the bottom. For a line height of 15, it takes rows 187 to
    // 201 and the first line takes rows 172 to 186.
    const int lastTop = 240 - 38 - th;
    const QRect last = inkInRows(image, lastTop, th);
    const QRect first = inkInRows(image, lastTop - th, th);
    QVERIFY(!last.isEmpty() && !first.isEmpty());
    QCOMPARE(fixtures::inkBox(image, kBack), first | last);  // nothing outside the two bands
    QVERIFY(last.width() > first.width());
    // Each line's ink must be centred on x 160, within 2 pixels for glyph bearings.
    for (const QRect &line : {first, last})
        QVERIFY2(std::abs(line.center().x() - 160) <= 2, qPrintable(QString::number(line.center().x())));
}

void TestPrintTextAligned::marginModeStartsAt32()
{
    QImage image = monitor();
    const int th = lineHeight(image);
    QCOMPARE(print(image, QStringLiteral("Hello"), 2), 1);
    const QRect ink = fixtures::inkBox(image, kBack);
    // Mode 2 starts text at x 32, with up to 2 extra pixels allowed for the first glyph's left
    // bearing.
    QVERIFY2(ink.left() >= 32 && ink.left() <= 34, qPrintable(QString::number(ink.left())));
    QVERIFY(ink.top() >= 240 - 38 - th);
    QVERIFY(ink.bottom() < 240 - 38);
}

void TestPrintTextAligned::lowModeReachesBelowTheEdge()
{
    QImage image = monitor();
    const int th = lineHeight(image);
    // Mode 3 draws from x 10 and counts the empty first line as one of the two lines.
    QCOMPARE(print(image, QStringLiteral("\r\nVersion: 1.0"), 3), 2);
    const QRect ink = fixtures::inkBox(image, kBack);
    QVERIFY2(ink.left() >= 10 && ink.left() <= 12, qPrintable(QString::number(ink.left())));
    QVERIFY(ink.top() >= 240 - th + 6);  // the empty first line above shows nothing
    // Exactly the picture of the line drawn with its top 6 below a line resting on the edge.
    QImage expected = monitor();
    QPainter painter(&expected);
    painter.setFont(noticeFont());
    painter.setPen(Qt::white);
    // drawText takes a baseline, so adding the ascent to the top 240 - th + 6 places the reference
    // line where mode 3 must put it.
    painter.drawText(QPoint(10, 240 - th + 6 + QFontMetrics(noticeFont(), &expected).ascent()),
                     QStringLiteral("Version: 1.0"));
    painter.end();
    QCOMPARE(image, expected);
}

void TestPrintTextAligned::tooManyLinesDrawTheLowestOnes()
{
    QImage image = monitor(200, 100);
    const int th = lineHeight(image);
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    // For a line height of 15: 62 / 15 = 4 lines fit above the margin, plus one cut by the top
    // edge, so 5 of the 12 lines are drawn.
    const int fitting = (100 - 38) / th + 1;  // the last one partly above the top
    QVERIFY(fitting < 12);
    QCOMPARE(print(image, lines.join(QStringLiteral("\r\n")), 2), fitting);
    // The lines left out are the first ones, so no ink falls below the margin.
    QVERIFY(fixtures::inkBox(image, kBack).bottom() < 100 - 38);
}

void TestPrintTextAligned::wideCentredLineOverflowsBothSides()
{
    QImage image = monitor(60, 80);
    // Twenty M glyphs are far wider than 60 pixels. Centring clips them on both sides, so ink
    // touches columns 0 and 59.
    QCOMPARE(print(image, QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), 1), 1);
    const QRect ink = fixtures::inkBox(image, kBack);
    QCOMPARE(ink.left(), 0);
    QCOMPARE(ink.right(), 59);
}

void TestPrintTextAligned::trimRemovesBlanksButKeepsTheLine()
{
    QImage untrimmed = monitor();
    // The whitespace-only middle line counts as a line whether or not trimming is on.
    QCOMPARE(print(untrimmed, QStringLiteral("   X\r\n   \r\nY"), 2), 3);
    QImage trimmed = monitor();
    QCOMPARE(print(trimmed, QStringLiteral("   X\r\n   \r\nY"), 2, true), 3);
    const int th = lineHeight(trimmed);
    const int lastTop = 240 - 38 - th;
    // X is the first of three lines, so it sits two line heights above the lowest band.
    const QRect x = inkInRows(trimmed, lastTop - 2 * th, th);
    QVERIFY(!x.isEmpty());  // the blank line still took its height
    QVERIFY(x.left() <= 34);
    // Untrimmed, the three leading spaces push X more than 5 pixels right of the trimmed X.
    QVERIFY(inkInRows(untrimmed, lastTop - 2 * th, th).left() > x.left() + 5);
}

QTEST_MAIN(TestPrintTextAligned)
#include "tst_printtextaligned.moc"
