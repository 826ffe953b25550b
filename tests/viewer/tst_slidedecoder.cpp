// The slide show's decoder: a JPEG decode stopped on request ends at once as Cancelled and the
// file decodes whole next time; a stopped slide decode is never kept as a broken picture; and
// the pictures kept near the slide to show stay within their bound, the farthest dropped
// first, so that stepping to and fro decodes nothing twice; and one large decode at a time,
// whatever its format, the one the user waits for first and then the nearest.
#include "helpers/JpegFixtures.h"
#include "helpers/PictureFixtures.h"
#include "helpers/WorkerGate.h"
#include "imgx/JpegFileDecoder.h"
#include "viewer/LargeDecodeGate.h"
#include "viewer/PictureFile.h"
#include "viewer/SlideDecoder.h"

#include <QImageReader>
#include <QtTest>

#include <cstdio>
#include <future>

namespace {

QImage wholeDecode(const QString &path)
{
    return picturefile::read(path, {}, qint64(1) << 30).image;
}

} // namespace

class TestSlideDecoder : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase();
    void stoppedJpegDecodeIsCancelled_data();
    void stoppedJpegDecodeIsCancelled();
    void stoppedSlideDecodeIsNeverKeptAsBroken();
    void keptPicturesStayWithinTheirBound();
    void oneLargeDecodeAtATimeTheUrgentFirst();
    void waitingLargeDecodesEnterNearestFirst();
    void fartherDecodeWaitsForANearerOneToReadItsSize_data();
    void fartherDecodeWaitsForANearerOneToReadItsSize();
    void slideToShowEntersFirstWhateverWorkerIsFirst();
    void largePicturesOfEveryFormatPassTheGate();
};

void TestSlideDecoder::initTestCase()
{
    jpegfixtures::Options progressive;
    progressive.progressive = true;
    progressive.detail = true;
    jpegfixtures::Options baseline;
    baseline.detail = true;
    QVERIFY(fixtures::writeFile(file("progressive.jpg"),
                                jpegfixtures::encode(QSize(1600, 1200), QColor(30, 120, 200), progressive)));
    QVERIFY(fixtures::writeFile(file("baseline.jpg"),
                                jpegfixtures::encode(QSize(1600, 1200), QColor(200, 90, 40), baseline)));
    for (int i = 0; i < 5; ++i)
        QVERIFY(fixtures::writeJpeg(file(QString("p%1.jpg").arg(i)), QSize(400, 300), fixtures::colourOf(i)));
}

// The stop is asked on the progress monitor's nth call: at the start, during the scans of a
// progressive picture, during the rows. The decode ends at that very call.
void TestSlideDecoder::stoppedJpegDecodeIsCancelled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stopAtCall");
    QTest::newRow("progressive, at once") << "progressive.jpg" << 1;
    QTest::newRow("progressive, in its scans") << "progressive.jpg" << 40;
    QTest::newRow("progressive, in its rows") << "progressive.jpg" << 1200;
    QTest::newRow("baseline, in its rows") << "baseline.jpg" << 300;
}

void TestSlideDecoder::stoppedJpegDecodeIsCancelled()
{
    QFETCH(QString, name);
    QFETCH(int, stopAtCall);
    const QImage whole = wholeDecode(file(name));
    QCOMPARE(whole.size(), QSize(1600, 1200));

    std::FILE *f = std::fopen(QFile::encodeName(file(name)).constData(), "rb");
    QVERIFY(f);
    int calls = 0;
    JpegFileDecoder::Outcome outcome;
    QImage out;
    {
        JpegFileDecoder decoder(f);
        decoder.setStopAsked([&calls, stopAtCall] { return ++calls >= stopAtCall; });
        QCOMPARE(decoder.readHeader(), JpegFileDecoder::Outcome::Ok);
        outcome = decoder.decode(QSize(), qint64(1) << 30, &out);
        QVERIFY2(decoder.lastError().contains("stopped"), qPrintable(decoder.lastError()));
    }
    std::fclose(f);
    QCOMPARE(outcome, JpegFileDecoder::Outcome::Cancelled);
    QCOMPARE(calls, stopAtCall);  // not one row or pass more
    QVERIFY(out.isNull());

    // Through the picture reader: cancelled, not unreadable; and the next decode is whole.
    const picturefile::Decoded stopped = picturefile::read(file(name), {}, qint64(1) << 30, [] { return true; });
    QCOMPARE(stopped.failure, picturefile::Failure::Cancelled);
    QVERIFY(stopped.image.isNull());
    const picturefile::Decoded again = picturefile::read(file(name), {}, qint64(1) << 30, [] { return false; });
    QCOMPARE(again.failure, picturefile::Failure::None);
    QCOMPARE(again.image, whole);
}

// A decode stopped because its slide is no longer wanted leaves nothing behind: the file is
// neither held nor taken for a broken one, and decoded whole when it is wanted again.
void TestSlideDecoder::stoppedSlideDecodeIsNeverKeptAsBroken()
{
    WorkerGate gate;
    SlideDecoder slides;
    slides.setScreen(QSize(320, 240));
    const QString photo = file("progressive.jpg");
    slides.setDecodeHook(gate.holding(photo));
    slides.setWanted({photo});
    QVERIFY(gate.waitEntered());
    slides.setWanted({file("p0.jpg")});
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return !slides.decoding(); }, 30000));
    QCOMPARE(slides.stoppedDecodes(), 1);
    QVERIFY(!slides.holds(photo));
    QVERIFY(slides.holds(file("p0.jpg")));

    slides.setWanted({photo});
    QVERIFY(gate.waitEntered());
    gate.letGo();
    QVERIFY(QTest::qWaitFor([&] { return slides.holds(photo); }, 30000));
    const QImage picture = slides.take(photo);
    QCOMPARE(picture.size(), QSize(1600, 1200));
    QCOMPARE(picture, wholeDecode(photo));
    QCOMPARE(slides.decodes(), 3);
}

// With one slide allowed 1 MiB, the kept pictures may take 3 MiB: the slide to show and the two
// one key away at the most one slide may take always fit, and of pictures of 500 x 375
// (0.72 MiB, as a 6000 x 4000 photo is to Qt's 128 MiB) four fit and a fifth does not: the one
// farthest from the slide to show goes.
void TestSlideDecoder::keptPicturesStayWithinTheirBound()
{
    const int limitMiB = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    SlideDecoder slides;
    slides.setScreen(QSize(320, 240));
    QStringList p, full;
    for (int i = 0; i < 5; ++i) {
        p << file(QString("k%1.jpg").arg(i));
        QVERIFY(fixtures::writeJpeg(p.last(), QSize(500, 375), fixtures::colourOf(i)));
        full << file(QString("full%1.jpg").arg(i));
        QVERIFY(fixtures::writeJpeg(full.last(), QSize(512, 512), fixtures::colourOf(i)));
    }
    auto settle = [&] { return QTest::qWaitFor([&] { return !slides.decoding(); }, 30000); };
    QCOMPARE(SlideDecoder::maxKeptBytes(), qint64(3) * 1024 * 1024);

    // Three slides of exactly one slide's limit: all three are kept.
    slides.setWanted({full[1], full[2], full[0]}, {full[3]});
    QVERIFY(settle());
    for (int i = 0; i < 3; ++i)
        QVERIFY2(slides.holds(full[i]), qPrintable(QString::number(i)));
    QCOMPARE(slides.decodes(), 3);
    slides.clear();

    // On p1: p1, p2 and p0 are decoded; p3 would only be kept.
    slides.setWanted({p[1], p[2], p[0]}, {p[3]});
    QVERIFY(settle());
    QCOMPARE(slides.decodes(), 6);
    // Two steps on, to p3: p3 and p4 are decoded, and p0, now the farthest, makes room.
    slides.setWanted({p[2], p[3], p[1]}, {p[4], p[0]});
    QVERIFY(settle());
    slides.setWanted({p[3], p[4], p[2]}, {p[1], p[0]});
    QVERIFY(settle());
    QCOMPARE(slides.decodes(), 8);
    for (int i = 1; i < 5; ++i)
        QVERIFY2(slides.holds(p[i]), qPrintable(QString::number(i)));
    QVERIFY(!slides.holds(p[0]));
    QVERIFY(slides.keptBytes() <= SlideDecoder::maxKeptBytes());
    // And back again: nothing is decoded twice.
    slides.setWanted({p[2], p[3], p[1]}, {p[4]});
    QVERIFY(settle());
    QCOMPARE(slides.decodes(), 8);
    QVERIFY(fixtures::closeTo(slides.take(p[2]).pixelColor(200, 150), fixtures::colourOf(2)));
    QImageReader::setAllocationLimit(limitMiB);
}

// A decode ahead waits while another holds the gate; the decode of the slide to show asks the
// holder to stop when it is only ahead, and one asked to stop while it waits gives up.
void TestSlideDecoder::oneLargeDecodeAtATimeTheUrgentFirst()
{
    using Ticket = LargeDecodeGate::Ticket;
    LargeDecodeGate gate;
    auto ahead = std::make_shared<Ticket>();
    QVERIFY(gate.enter(ahead));

    auto alsoAhead = std::make_shared<Ticket>();
    auto waiting = std::async(std::launch::async, [&] { return gate.enter(alsoAhead); });
    QVERIFY(waiting.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout);
    QVERIFY(!ahead->stop);  // a decode ahead never stops another
    alsoAhead->stop = true;
    QVERIFY(!waiting.get());

    auto urgent = std::make_shared<Ticket>();
    urgent->urgent = true;
    auto entering = std::async(std::launch::async, [&] { return gate.enter(urgent); });
    QVERIFY(QTest::qWaitFor([&] { return ahead->stop.load(); }, 10000));
    QVERIFY(entering.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout);
    gate.leave();  // the stopped decode ends
    QVERIFY(entering.get());
    gate.leave();
}

// When the gate comes free, the decode of the nearest slide enters first, whichever came first;
// one asked to stop meanwhile leaves the line.
void TestSlideDecoder::waitingLargeDecodesEnterNearestFirst()
{
    using Ticket = LargeDecodeGate::Ticket;
    LargeDecodeGate gate;
    auto holder = std::make_shared<Ticket>();
    QVERIFY(gate.enter(holder));
    auto ticket = [](int rank) {
        auto t = std::make_shared<Ticket>();
        t->rank = rank;
        return t;
    };
    const auto far = ticket(3), gone = ticket(1), near = ticket(2);
    std::atomic<int> order{0};
    std::atomic<int> farAt{0}, nearAt{0};
    auto enterThenLeave = [&](const std::shared_ptr<Ticket> &t, std::atomic<int> &at) {
        if (!gate.enter(t))
            return false;
        at = ++order;
        gate.leave();
        return true;
    };
    auto farDone = std::async(std::launch::async, [&] { return enterThenLeave(far, farAt); });
    QTest::qWait(30);
    auto goneDone = std::async(std::launch::async, [&] { return gate.enter(gone); });
    auto nearDone = std::async(std::launch::async, [&] { return enterThenLeave(near, nearAt); });
    QTest::qWait(30);
    gone->stop = true;
    QVERIFY(!goneDone.get());
    gate.leave();
    QVERIFY(nearDone.get());
    QVERIFY(farDone.get());
    QCOMPARE(nearAt.load(), 1);
    QCOMPARE(farAt.load(), 2);
}

// A decode announced for a nearer slide keeps a farther one out of the gate until its own
// picture's size is known: it then passes (a small picture, or a file that cannot be read),
// enters itself, or is asked to stop.
void TestSlideDecoder::fartherDecodeWaitsForANearerOneToReadItsSize_data()
{
    QTest::addColumn<QString>("nearer");
    QTest::newRow("passes") << "passes";
    QTest::newRow("enters") << "enters";
    QTest::newRow("is stopped") << "stopped";
}

void TestSlideDecoder::fartherDecodeWaitsForANearerOneToReadItsSize()
{
    QFETCH(QString, nearer);
    using Ticket = LargeDecodeGate::Ticket;
    LargeDecodeGate gate;
    auto near = std::make_shared<Ticket>();
    auto far = std::make_shared<Ticket>();
    far->rank = 1;
    gate.announce(near);
    gate.announce(far);
    auto farEnters = std::async(std::launch::async, [&] { return gate.enter(far); });
    QVERIFY(farEnters.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout);
    if (nearer == "passes") {
        gate.pass(near.get());
    } else if (nearer == "stopped") {
        near->stop = true;
    } else {
        QVERIFY(gate.enter(near));
        QVERIFY(farEnters.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout);
        gate.leave();
    }
    QVERIFY(farEnters.get());
    gate.leave();
}

// The decode of the slide to show reaches its file's header last (held before it here), and
// a large decode ahead that got there first waits for it: the show then waits for the slide,
// and no decode has to be stopped and done again.
void TestSlideDecoder::slideToShowEntersFirstWhateverWorkerIsFirst()
{
    const QStringList large{file("first0.jpg"), file("first1.jpg")};
    for (int i = 0; i < 2; ++i)
        QVERIFY(fixtures::writeFile(large[i], jpegfixtures::encode(QSize(5000, 3500), fixtures::colourOf(i))));
    WorkerGate held;
    SlideDecoder slides;
    slides.setDecodeHook(held.holding(large[0]));
    slides.setScreen(QSize(320, 240));
    slides.setWanted(large);
    QVERIFY(held.waitEntered());
    QVERIFY2(!QTest::qWaitFor([&] { return slides.holds(large[1]); }, 500),
             "a decode ahead went before the slide to show");
    slides.hurry(large[0]);
    held.letGo();
    QVERIFY(QTest::qWaitFor([&] { return !slides.decoding(); }, 60000));
    QVERIFY(slides.holds(large[0]) && slides.holds(large[1]));
    QCOMPARE(slides.stoppedDecodes(), 0);
    QCOMPARE(slides.decodes(), 2);
}

// A BMP of 18 megapixels decodes as a large picture too: while another large decode holds the
// gate, neither of two such slides decodes. The slide to show waits its turn until the show
// waits for it; then it asks the holder to stop.
void TestSlideDecoder::largePicturesOfEveryFormatPassTheGate()
{
    const QStringList bmps{file("large0.bmp"), file("large1.bmp")};
    QVERIFY(fixtures::writeBmp(bmps[0], QSize(5000, 3600), fixtures::colourOf(0)));
    QVERIFY(fixtures::writeBmp(bmps[1], QSize(5000, 3600), fixtures::colourOf(1)));
    auto holder = std::make_shared<LargeDecodeGate::Ticket>();
    QVERIFY(LargeDecodeGate::slides().enter(holder));

    SlideDecoder slides;
    slides.setScreen(QSize(320, 240));
    slides.setWanted(bmps);
    QTest::qWait(200);
    const bool waitedItsTurn = !holder->stop;
    slides.hurry(bmps[0]);
    const bool asked = QTest::qWaitFor([&] { return holder->stop.load(); }, 10000);
    QTest::qWait(100);
    const bool heldBack = !slides.holds(bmps[0]) && !slides.holds(bmps[1]);
    LargeDecodeGate::slides().leave();
    QVERIFY2(waitedItsTurn, "a slide not yet waited for stopped another's decode");
    QVERIFY2(asked, "the slide waited for did not ask for the gate");
    QVERIFY2(heldBack, "a large BMP decoded while another large decode held the gate");
    QVERIFY(QTest::qWaitFor([&] { return !slides.decoding(); }, 60000));
    QVERIFY(fixtures::closeTo(slides.take(bmps[0]).pixelColor(10, 10), fixtures::colourOf(0)));
    QVERIFY(fixtures::closeTo(slides.take(bmps[1]).pixelColor(10, 10), fixtures::colourOf(1)));
    QCOMPARE(slides.decodes(), 2);
}

QTEST_MAIN(TestSlideDecoder)
#include "tst_slidedecoder.moc"
