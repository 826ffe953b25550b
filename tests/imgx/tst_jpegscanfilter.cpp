// The source that feeds libjpeg a progressive file decoded at 1/8 without the AC scans of the
// components decoded at one pixel per block: the scans it leaves out are counted in the bytes
// the decoder was handed, and the picture is the one every scan gives.
#include "imgx/JpegFileDecoder.h"
#include "imgx/JpegScanFilter.h"
#include "viewer/helpers/EighthDecode.h"
#include "viewer/helpers/JpegFixtures.h"

#include <QtTest>

#include <cstdio>

namespace {

constexpr qsizetype BlockBytes = qsizetype(jpegdecode::ScanFilter::BlockBytes);

using eighthdecode::Eighth;
using eighthdecode::fromFile;

// From memory, every scan read: the picture the decode from a file must give.
QImage wholeEighth(const QByteArray &bytes)
{
    return eighthdecode::fromMemory(bytes).image;
}

// The AC scans of the components decoded at one pixel per block, which the filter may leave out.
QList<jpegfixtures::Scan> droppableScans(const QByteArray &bytes, const QList<int> &components)
{
    QList<jpegfixtures::Scan> out;
    for (const jpegfixtures::Scan &scan : jpegfixtures::scansOf(bytes)) {
        if (scan.spectralStart > 0 && components.contains(scan.firstComponent))
            out.append(scan);
    }
    return out;
}

qsizetype bytesOf(const QList<jpegfixtures::Scan> &scans)
{
    qsizetype sum = 0;
    for (const jpegfixtures::Scan &scan : scans)
        sum += scan.end - scan.header;
    return sum;
}

// Those the filter must leave out: the header is read with the file's first block, before the
// decode's size is known, so a scan is left out once its spectral start lies beyond that block.
QList<jpegfixtures::Scan> scansSureToGo(const QByteArray &bytes, const QList<int> &components)
{
    QList<jpegfixtures::Scan> out;
    for (const jpegfixtures::Scan &scan : droppableScans(bytes, components)) {
        if (scan.spectralStartAt() >= BlockBytes)
            out.append(scan);
    }
    return out;
}

// A progressive script with each component's DC in a scan of its own, so that every scan
// header names one component.
std::vector<jpeg_scan_info> oneComponentScans()
{
    const auto scan = [](int component, int ss, int se) {
        jpeg_scan_info s{};
        s.comps_in_scan = 1;
        s.component_index[0] = component;
        s.Ss = ss;
        s.Se = se;
        return s;
    };
    return {scan(0, 0, 0), scan(1, 0, 0), scan(2, 0, 0), scan(0, 1, 5),
            scan(1, 1, 63), scan(2, 1, 63), scan(0, 6, 63)};
}

QByteArray progressive(QSize size, jpegfixtures::Options options = {})
{
    options.progressive = true;
    options.detail = true;
    return jpegfixtures::encode(size, QColor(120, 90, 200), options);
}

// The bytes handed on lie between the file without every scan it could leave out and the file
// without only those it must leave out; the picture is the whole decode's.
void checkLeftOut(const QByteArray &bytes, const QList<int> &droppable)
{
    const qsizetype mustGo = bytesOf(scansSureToGo(bytes, droppable));
    const qsizetype mayGo = bytesOf(droppableScans(bytes, droppable));
    QVERIFY2(mustGo > 0, "the fixture has no scan to leave out past the first block");
    const QImage expected = wholeEighth(bytes);
    QVERIFY(!expected.isNull());

    const Eighth decoded = fromFile(bytes);
    QVERIFY2(decoded.outcome == JpegFileDecoder::Outcome::Ok, qPrintable(decoded.error));
    const QString handed = QStringLiteral("%1 of %2 bytes handed on, %3 to %4 expected")
                               .arg(decoded.handedOn).arg(bytes.size())
                               .arg(bytes.size() - mayGo).arg(bytes.size() - mustGo);
    QVERIFY2(decoded.handedOn <= bytes.size() - mustGo, qPrintable(handed));
    QVERIFY2(decoded.handedOn >= bytes.size() - mayGo, qPrintable(handed));
    QCOMPARE(decoded.image.size(), expected.size());
    QVERIFY(decoded.image == expected);
}

} // namespace

class TestJpegScanFilter : public QObject {
    Q_OBJECT
private slots:
    void leavesOutAcScans_data();
    void leavesOutAcScans();
    void scanHeaderAcrossBlocks_data();
    void scanHeaderAcrossBlocks();
    void scansLeftOutStillCount_data();
    void scansLeftOutStillCount();
};

// Each kind of progressive file: 4:2:0 leaves out the brightness's AC scans only (its colour
// is widened to two pixels a block), 4:4:4 those of every component; libjpeg's scripts name
// all components in a DC scan's header, the other script one each.
void TestJpegScanFilter::leavesOutAcScans_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("droppable");  // the component ids decoded at 1 x 1
    const QSize size(1283, 963);
    jpegfixtures::Options fullChroma;
    fullChroma.fullChroma = true;
    jpegfixtures::Options oneEach;
    oneEach.scans = oneComponentScans();
    jpegfixtures::Options fullChromaOneEach = oneEach;
    fullChromaOneEach.fullChroma = true;
    jpegfixtures::Options grey;
    grey.grey = true;
    jpegfixtures::Options cmyk;
    cmyk.cmyk = true;
    jpegfixtures::Options restarts;
    restarts.restartInterval = 3;
    QTest::newRow("4:2:0") << progressive(size) << QList<int>{1};
    QTest::newRow("4:2:0, a DC scan per component") << progressive(size, oneEach) << QList<int>{1};
    QTest::newRow("4:2:0 with restart markers") << progressive(size, restarts) << QList<int>{1};
    QTest::newRow("4:4:4") << progressive(size, fullChroma) << QList<int>{1, 2, 3};
    QTest::newRow("4:4:4, a DC scan per component") << progressive(size, fullChromaOneEach) << QList<int>{1, 2, 3};
    // A grey file is smaller; a larger picture puts its last scan past the first block.
    QTest::newRow("grey") << progressive(QSize(2000, 1500), grey) << QList<int>{1};
    // YCCK: brightness and black at full resolution, the colour at half.
    QTest::newRow("CMYK") << progressive(size, cmyk) << QList<int>{1, 4};
}

void TestJpegScanFilter::leavesOutAcScans()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, droppable);
    checkLeftOut(bytes, droppable);
}

// A scan header cut by the end of a block at each of its bytes: the bytes before the cut are
// held until the rest comes with the next block. At the end of the first block, the filter
// starts leaving scans out in the middle of the header (a scan whose spectral start came with
// the first block is kept); at a later block's end, after a scan left out or one kept. The
// scan is moved to the cut by comment segments before the scan before it.
void TestJpegScanFilter::scanHeaderAcrossBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("droppable");
    const QByteArray large = progressive(QSize(1283, 963));
    const QByteArray small = progressive(QSize(640, 480));
    jpegfixtures::Options cmykOptions;
    cmykOptions.cmyk = true;
    const QByteArray cmyk = progressive(QSize(1283, 963), cmykOptions);
    struct Case {
        const char *name;
        const QByteArray &bytes;
        QList<int> droppable;
        int scan;  // in libjpeg's script
        bool firstBlock;
    };
    const Case cases[] = {
        {"4:2:0, brightness AC after a colour AC scan", large, {1}, 4, true},
        {"4:2:0, brightness AC after a brightness AC scan", large, {1}, 5, false},
        {"4:2:0, 3-component DC after a brightness AC scan", small, {1}, 6, true},
        {"4:2:0, 3-component DC after a brightness AC scan", large, {1}, 6, false},
        {"CMYK, 4-component DC after a black AC scan", cmyk, {1, 4}, 13, false},
    };
    for (const Case &c : cases) {
        const QList<jpegfixtures::Scan> scans = jpegfixtures::scansOf(c.bytes);
        QVERIFY(c.scan < scans.size());
        const jpegfixtures::Scan &scan = scans[c.scan];
        const int headerBytes = 2 + 6 + 2 * scan.components;
        for (int before = 0; before <= headerBytes; ++before) {
            qsizetype boundary = c.firstBlock ? BlockBytes : 2 * BlockBytes;
            while (!c.firstBlock && boundary - before - scan.header < 4)
                boundary += BlockBytes;
            const qsizetype padding = boundary - before - scan.header;
            QVERIFY2(padding >= 4, c.name);
            QByteArray bytes = c.bytes;
            bytes.insert(scans[c.scan - 1].header, jpegfixtures::comments(padding));
            QCOMPARE(jpegfixtures::scansOf(bytes).value(c.scan).header, boundary - before);
            QTest::addRow("%s, %d of %d bytes before the end of %s block", c.name, before, headerBytes,
                          c.firstBlock ? "the first" : "a later")
                << bytes << c.droppable;
        }
    }
}

void TestJpegScanFilter::scanHeaderAcrossBlocks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, droppable);
    checkLeftOut(bytes, droppable);
}

// A picture of more scans than allowed is refused at 1/8 as it is everywhere else, though the
// decoder never sees the scans left out: the filter counts them, those of the first block too.
void TestJpegScanFilter::scansLeftOutStillCount_data()
{
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("readable");
    QTest::newRow("as many as allowed") << JpegFileDecoder::MaxScans << true;
    QTest::newRow("one too many") << JpegFileDecoder::MaxScans + 1 << false;
}

void TestJpegScanFilter::scansLeftOutStillCount()
{
    QFETCH(int, scans);
    QFETCH(bool, readable);
    const QByteArray picture = progressive(QSize(1283, 963));
    const QList<jpegfixtures::Scan> own = jpegfixtures::scansOf(picture);
    QVERIFY(own.size() >= 2 && own[1].header < BlockBytes);  // some scans come with the header
    QVERIFY(!scansSureToGo(picture, {1}).isEmpty());
    const QByteArray bytes = jpegfixtures::withEmptyScans(picture, scans - int(own.size()));
    QCOMPARE(jpegfixtures::scansOf(bytes).size(), scans);

    QCOMPARE(!wholeEighth(bytes).isNull(), readable);
    const Eighth decoded = fromFile(bytes);
    QCOMPARE(decoded.outcome == JpegFileDecoder::Outcome::Ok, readable);
    if (!readable)
        QVERIFY2(decoded.error.contains(QStringLiteral("scans")), qPrintable(decoded.error));
}

QTEST_GUILESS_MAIN(TestJpegScanFilter)
#include "tst_jpegscanfilter.moc"
