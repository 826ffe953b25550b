// The screen's facts: "Xft.dpi" as the X server's resource database holds it, and the desktop's
// dots per inch and device-pixel size from what Qt reports.
#include "platform/inventory/ScreenFacts.h"

#include <QTest>

class TestScreenFacts : public QObject {
    Q_OBJECT
private slots:
    // Xft.dpi counts only as a whole resource name, so Foo.Xft.dpi gives 0. Blanks around the
    // colon are allowed, and 96.5 rounds to 96 by half-to-even. A missing resource, a non-number
    // or empty input all give 0.
    void xftDpiFromResources_data()
    {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<int>("dpi");
        QTest::newRow("xrdb's form") << QByteArray("Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n") << 120;
        QTest::newRow("blanks around the colon") << QByteArray("Xft.dpi :  144\n") << 144;
        QTest::newRow("a fraction, rounded half to even") << QByteArray("Xft.dpi:\t96.5\n") << 96;
        QTest::newRow("no such resource") << QByteArray("Xcursor.size:\t24\n") << 0;
        QTest::newRow("another resource ending in dpi") << QByteArray("Foo.Xft.dpi:\t200\n") << 0;
        QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 0;
        QTest::newRow("empty database") << QByteArray() << 0;
    }
    void xftDpiFromResources()
    {
        QFETCH(QByteArray, resources);
        QFETCH(int, dpi);
        // The :: prefix is needed because inside the class the bare name would find this test
        // slot, not the free function.
        QCOMPARE(::xftDpiFromResources(resources), dpi);
    }

    // In the scaled row the logical 1024x819 times 1.25 is 1280x1023.75, which becomes 1280x1024,
    // so the device size is rounded rather than cut. Without Qt scaling, an Xft value of 120 wins
    // over Qt's 96. A screen reporting zeros gives 0 and an empty size.
    void desktopDpiAndSize_data()
    {
        QTest::addColumn<double>("logicalDpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("xftDpi");
        QTest::addColumn<QSize>("logicalSize");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plain") << 96.0 << 1.0 << 0 << QSize(1024, 768) << 96 << QSize(1024, 768);
        QTest::newRow("Qt scales by 1.25") << 96.0 << 1.25 << 120 << QSize(1024, 819) << 120 << QSize(1280, 1024);
        QTest::newRow("Qt's scaling off") << 144.0 << 1.0 << 144 << QSize(1280, 1024) << 144 << QSize(1280, 1024);
        QTest::newRow("X resource only") << 96.0 << 1.0 << 120 << QSize(800, 600) << 120 << QSize(800, 600);
        QTest::newRow("no screen") << 0.0 << 1.0 << 0 << QSize(0, 0) << 0 << QSize(0, 0);
    }
    void desktopDpiAndSize()
    {
        QFETCH(double, logicalDpi);
        QFETCH(double, ratio);
        QFETCH(int, xftDpi);
        QFETCH(QSize, logicalSize);
        QFETCH(int, dpi);
        QFETCH(QSize, size);
        ScreenFacts facts;
        facts.logicalDpiX = logicalDpi;
        facts.devicePixelRatio = ratio;
        facts.xftDpi = xftDpi;
        facts.logicalSize = logicalSize;
        QCOMPARE(desktopDpi(facts), dpi);
        QCOMPARE(devicePixelSize(facts), size);
    }
};

QTEST_MAIN(TestScreenFacts)
#include "tst_screenfacts.moc"
