/*
 * Tests PictureCapture with a fake clock and frame source, calling its tick, fill and capture
 * methods directly. Each Rig sets the ring size and interval bounds, attaches the frames and calls
 * initBuffer, so every test starts from an allocated ring; init resets the shared AppState and
 * marks the server running. The cases follow a picture from grab to stored slot: filling the ring,
 * failures that keep the old slot, captures nested inside a grab or across a reallocation, the
 * bounded wait on busy flags through the injectable yield, encoding on a worker thread, and how
 * capture timing sets the timer interval and StatusMeters.
 */
#include "helpers/ServerTestKit.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "server/PictureCapture.h"
#include "server/StatusMeters.h"

#include <QSemaphore>
#include <QTest>
#include <QTimer>

class TestPictureCapture : public QObject {
    Q_OBJECT

    struct Rig {
        // Fields are built in declaration order, so the clock, buffer and meters exist before
        // frames and capture are constructed with them.
        FakeClock clock;
        FakeFrameSource frames{&clock};
        PicBuffer buffer;
        StatusMeters meters;
        PictureCapture capture{buffer, meters, &clock};
        // count goes into PicBufferCount and acts as a top index: Rig(2) fills three slots, and
        // Rig(3) gives size 4.
        explicit Rig(int count = 2)
        {
            ServerSettings s;
            s.PicBufferCount = count;
            s.MinCaptureInterval = 100;
            s.MaxCaptureInterval = 2000;
            capture.setSettings(s);
            capture.setFrameSource(&frames);
            capture.initBuffer();
        }
    };

    QStringList logged() const
    {
        QStringList out;
        for (const EventLog::Row &row : app().log().rows())
            out << row.message;
        return out;
    }

private slots:
    void init()
    {
        // AppState is shared across tests, so resetting clears flags and the log. ServerRunning is
        // set because a tick without it only logs "Offline.", and a fill stops once it is cleared.
        AppState::resetForTests();
        app().flags.ServerRunning = true;
    }

    void startBufferIsEmptyAndSent()
    {
        Rig rig(3);
        QCOMPARE(rig.buffer.size(), 4);
        QCOMPARE(rig.buffer.freshCount(), 0);
    }

    void fillVisitsSlotsInOrder()
    {
        Rig rig(2);
        rig.capture.FillPictureBuffer();
        // There is one grab per slot for top index 2. The stamps show that each slot takes the
        // clock after its own grab, 10 ms apart: slot 0 at start + 10, slot 2 at start + 30.
        QCOMPARE(rig.frames.grabs, 3);
        for (int i = 0; i <= 2; ++i) {
            QVERIFY(rig.buffer[i].Bytes.startsWith("HTTP/1.1 200 OK\r\n"));
            QCOMPARE(rig.buffer[i].Stamp, rig.clock.start + 10 * (i + 1));
            QVERIFY(!rig.buffer[i].Sent);
        }
        QCOMPARE(rig.buffer.NotModifiedAnswer, QByteArray("HTTP/1.1 304 Not Modified\r\nConnection: keep-alive\r\n"
                                                          "Server: Corvala/J9\r\n\r\n"));
        const QStringList log = logged();
        QCOMPARE(log.first(), QStringLiteral("Fill Buffer, please wait ..."));
        QVERIFY(log.contains(QStringLiteral("fill buffer pic: 3")));
        QCOMPARE(log.last(), QStringLiteral("J9-Server Online"));
    }

    void fillWithinOneMillisecondKeepsItsPictures()
    {
        Rig rig(0);
        rig.frames.grabStepMs = 0;  // the clock does not move during the fill
        rig.capture.FillPictureBuffer();
        QVERIFY(!rig.buffer[0].Bytes.isEmpty());
        // With no time passing, the stamp equals the start time and the picture is still stored.
        QCOMPARE(rig.buffer[0].Stamp, rig.clock.start);
    }

    void stopDuringFillEndsIt()
    {
        Rig rig(3);
        // Clearing ServerRunning inside the second grab ends the fill there. Slot 2 keeps its
        // empty, sent state with a stamp before start, and the online line is never logged.
        rig.frames.duringGrab = [&] {
            if (rig.frames.grabs == 2)
                app().flags.ServerRunning = false;
        };
        rig.capture.FillPictureBuffer();
        QCOMPARE(rig.frames.grabs, 2);
        QVERIFY(rig.buffer[2].Bytes.isEmpty());
        QVERIFY(rig.buffer[2].Sent);
        QVERIFY(rig.buffer[2].Stamp < rig.clock.start);
        QVERIFY(!logged().contains(QStringLiteral("J9-Server Online")));
    }

    void storedAnswerHoldsTheJpeg()
    {
        Rig rig(0);
        // With one slot, the first capture lands in slot 0.
        const int slot = rig.capture.CaptureToBuffer();
        QCOMPARE(slot, 0);
        const QByteArray jpeg = jpegOf(rig.frames.image, app().JpegQuality);
        const QByteArray &bytes = rig.buffer[0].Bytes;
        QVERIFY(bytes.endsWith(jpeg));
        // Everything before the JPEG is the header, which must carry the JPEG's exact byte count
        // as Content-Length.
        const QByteArray head = bytes.left(bytes.size() - jpeg.size());
        QVERIFY(head.contains("Content-Length: " + QByteArray::number(jpeg.size()) + "\r\n"));
        QVERIFY(head.contains("Last-Modified: Sat, 09 Mar 2024 14:05:06 GMT\r\n"));
    }

    // The log says why there is no picture: a camera that has sent nothing yet is not an
    // encoder failure.
    void failedExportLeavesTheSlot_data()
    {
        QTest::addColumn<bool>("frameCame");
        QTest::addColumn<QString>("line");
        QTest::newRow("encoder fails") << true << "No picture: the frame could not be encoded as JPEG";
        QTest::newRow("no frame came") << false << "No picture: no frame came from the camera";
    }
    void failedExportLeavesTheSlot()
    {
        QFETCH(bool, frameCame);
        QFETCH(QString, line);
        Rig rig(1);
        // The fill comes first so both slots hold pictures that a failing capture must leave
        // unchanged.
        rig.capture.FillPictureBuffer();
        const QVector<PictureSlot> before{rig.buffer[0], rig.buffer[1]};
        if (frameCame)
            rig.frames.failExport = true;
        else
            rig.frames.image = QImage();
        // The failure repeats, yet the log check below expects exactly one line for the two
        // failing captures.
        QCOMPARE(rig.capture.CaptureToBuffer(), -1);
        QCOMPARE(rig.capture.CaptureToBuffer(), -1);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rig.buffer[i].Bytes, before[i].Bytes);
            QCOMPARE(rig.buffer[i].Stamp, before[i].Stamp);
        }
        QCOMPARE(logged().filter(QStringLiteral("No picture")), QStringList{line});
    }

    void nestedCaptureDuringGrabGetsItsOwnSlot()
    {
        Rig rig(2);
        rig.capture.FillPictureBuffer();
        // A capture on demand runs inside the tick's grab: both pictures must land, in
        // different slots.
        int nested = -2;
        // The hook clears itself first so the nested capture's own grab does not nest again. The
        // nested capture takes slot 0, the oldest after the fill, and the outer one moves on to
        // slot 1.
        rig.frames.duringGrab = [&] {
            rig.frames.duringGrab = nullptr;
            nested = rig.capture.CaptureToBuffer();
        };
        const int outer = rig.capture.CaptureToBuffer();
        QCOMPARE(nested, 0);
        QCOMPARE(outer, 1);
        QVERIFY(rig.buffer[1].Stamp >= rig.buffer[0].Stamp);
        QVERIFY(!rig.buffer[0].Sent && !rig.buffer[1].Sent);
    }

    void restartDuringGrabIsNoticed()
    {
        Rig rig(4);
        rig.capture.FillPictureBuffer();
        rig.frames.duringGrab = [&] {
            rig.frames.duringGrab = nullptr;
            // Reallocating to one slot while the grab runs changes the generation. The capture
            // still returns slot 0 of the new one-slot ring, with bytes stored in it.
            rig.buffer.allocate(0, true);
        };
        QCOMPARE(rig.capture.CaptureToBuffer(), 0);
        QVERIFY(!rig.buffer[0].Bytes.isEmpty());
    }

    void busyUserInterfaceIsWaitedForBounded()
    {
        Rig rig(0);
        int yields = 0;
        // setYield replaces the wait step, so counting its calls measures the wait. With both
        // flags held and never released, the wait stops after kMaxBusyYields and clears both
        // flags.
        rig.capture.setYield([&] { ++yields; });
        app().flags.UiBusy = true;
        app().flags.OverlayUpdating = true;
        rig.capture.CaptureToBuffer();
        QCOMPARE(yields, PictureCapture::kMaxBusyYields);
        QVERIFY(!app().flags.UiBusy);
        QVERIFY(!app().flags.OverlayUpdating);
    }

    void busyWaitEndsWhenFlagClears()
    {
        Rig rig(0);
        int yields = 0;
        // Releasing UiBusy on the third yield ends the wait there, so exactly three yields run.
        rig.capture.setYield([&] {
            if (++yields == 3)
                app().flags.UiBusy = false;
        });
        app().flags.UiBusy = true;
        rig.capture.CaptureToBuffer();
        QCOMPARE(yields, 3);
    }

    void fillDoesNotWaitForItsCallersHold()
    {
        // The play button and the first activation hold UiBusy while they start the server;
        // the fill runs inside them, so their hold can never end during its first capture.
        Rig rig(2);
        int yields = 0;
        rig.capture.setYield([&] { ++yields; });
        app().flags.UiBusy = true;
        rig.capture.FillPictureBuffer();
        QCOMPARE(yields, 3);  // the one yield after each capture of the fill
        QVERIFY(!app().flags.UiBusy);
        QCOMPARE(rig.frames.grabs, 3);
    }

    void fillWaitsForAHoldLeftDuringIt()
    {
        // A handler that runs inside the fill's yield and leaves UiBusy set is not the fill's
        // caller: the next capture waits for it as any capture does.
        Rig rig(1);
        int yields = 0;
        // Only the first yield, after the first of two captures, sets UiBusy. The total is one
        // yield after each capture plus a full bounded wait before the second: 2 + kMaxBusyYields.
        rig.capture.setYield([&] {
            if (++yields == 1)
                app().flags.UiBusy = true;
        });
        rig.capture.FillPictureBuffer();
        QCOMPARE(yields, 2 + PictureCapture::kMaxBusyYields);
        QVERIFY(!app().flags.UiBusy);
    }

    void tickEncodesOnWorkerWhileEventsRun()
    {
        // The tick grabs, hands the encode to the worker and returns: events queued behind it
        // (a viewer's request) run while the worker encodes, and the slot changes only once,
        // from the previous whole answer to the next whole answer.
        Rig rig(0);
        // With encoding on the worker, the slot's bytes after the fill are the answer the tick
        // must keep until its own encode ends.
        rig.capture.setEncodeOnWorker(true);
        rig.capture.FillPictureBuffer();
        const QByteArray before = rig.buffer[0].Bytes;
        // The semaphore starts with no permits, so each worker job blocks in inJob until one
        // release, and each tick's encode needs its own release.
        QSemaphore gate;
        rig.frames.jobsOnWorker = true;
        rig.frames.inJob = [&gate] { gate.acquire(); };
        rig.frames.image = testPicture(64, 48, 7);
        rig.capture.Timer1_Timer();
        bool answered = false;
        // A zero-delay timer plays a viewer's queued request. It can only run once Timer1_Timer
        // has returned to the event loop while the encode is still blocked.
        QTimer::singleShot(0, this, [&] { answered = true; });
        QVERIFY(waitUntil([&] { return answered; }));
        QCOMPARE(rig.buffer[0].Bytes, before);
        rig.capture.Timer1_Timer();  // a tick while the encode runs stays out
        // One grab comes from the fill and one from the first tick; the tick during the encode did
        // not grab.
        QCOMPARE(rig.frames.grabs, 2);
        gate.release();
        QVERIFY(waitUntil([&] { return rig.buffer[0].Bytes != before; }));
        const QByteArray jpeg = jpegOf(rig.frames.image, app().JpegQuality);
        QVERIFY(rig.buffer[0].Bytes.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(rig.buffer[0].Bytes.endsWith(jpeg));
        QVERIFY(rig.buffer[0].Bytes.contains("Content-Length: " + QByteArray::number(jpeg.size()) + "\r\n"));
        QVERIFY(!rig.buffer[0].Sent);
        const qint64 stored = rig.buffer[0].Stamp;
        rig.capture.Timer1_Timer();  // the tick has ended: the next one captures
        QCOMPARE(rig.frames.grabs, 3);
        // The second release lets the third tick's encode finish, which changes the stamp again.
        gate.release();
        QVERIFY(waitUntil([&] { return rig.buffer[0].Stamp != stored; }));
    }

    void workerExportFailureKeepsTheSlot()
    {
        Rig rig(0);
        rig.capture.setEncodeOnWorker(true);
        rig.capture.FillPictureBuffer();
        const PictureSlot before = rig.buffer[0];
        rig.frames.jobsOnWorker = true;
        rig.frames.failExport = true;
        rig.capture.Timer1_Timer();
        // The failure is reported from the worker, so the test polls the log rather than checking
        // it right after the tick.
        QVERIFY(waitUntil([&] { return !logged().filter(QStringLiteral("could not be encoded")).isEmpty(); }));
        QCOMPARE(rig.buffer[0].Bytes, before.Bytes);
        QCOMPARE(rig.buffer[0].Stamp, before.Stamp);
        rig.frames.failExport = false;
        rig.capture.Timer1_Timer();
        QVERIFY(waitUntil([&] { return rig.buffer[0].Stamp != before.Stamp; }));
    }

    void captureRateText()
    {
        Rig rig(0);
        // A capture that takes no time shows "max." instead of a rate.
        rig.frames.grabStepMs = 0;
        rig.capture.CaptureToBuffer();
        QCOMPARE(rig.meters.picsPerSecondText(), QStringLiteral("max."));
        rig.frames.grabStepMs = 100;
        rig.capture.CaptureToBuffer();  // mean of 0 and 100 ms
        QCOMPARE(rig.meters.picsPerSecondText(), QLocale().toString(20.0, 'f', 1));
        rig.frames.grabStepMs = 300;
        rig.capture.CaptureToBuffer();
        // The rate follows the mean of the last two capture times. 0 and 100 ms give 50 ms, which
        // is 20.0 per second; 100 and 300 ms give 200 ms, which is 5.0 per second. LastCaptureMs
        // keeps only the latest time.
        QCOMPARE(rig.meters.picsPerSecondText(), QLocale().toString(5.0, 'f', 1));
        QCOMPARE(rig.capture.LastCaptureMs, 300);
    }

    void tickWithoutServerLogsOffline()
    {
        Rig rig(0);
        app().flags.ServerRunning = false;
        rig.capture.Timer1_Timer();
        QCOMPARE(logged().last(), QStringLiteral("Offline."));
    }

    void secondTickStaysOut()
    {
        Rig rig(0);
        rig.frames.duringGrab = [&] { rig.capture.Timer1_Timer(); };
        rig.capture.Timer1_Timer();
        QCOMPARE(rig.frames.grabs, 1);
    }

    void managementErrorKeepsIntervalAndMeters()
    {
        Rig rig(0);
        ServerSettings s = rig.capture.settings();
        // A zero upper interval makes buffer management fail. The interval and meters set just
        // before must stay at 700 and 42, and the error is logged.
        s.MaxCaptureInterval = 0;
        rig.capture.setSettings(s);
        rig.meters.setCaptureSpeed(42);
        rig.capture.Timer1().setInterval(700);
        rig.capture.CaptureToBuffer();
        QCOMPARE(rig.capture.Timer1().interval(), 700);
        QCOMPARE(rig.meters.captureSpeed(), 42);
        QVERIFY(logged().contains(QStringLiteral("Error in Buffermanagment")));
    }

    void intervalFollowsUnsentShare()
    {
        Rig rig(3);
        rig.capture.FillPictureBuffer();
        rig.capture.Timer1().setInterval(500);
        rig.capture.CaptureToBuffer();  // all four fresh: slower by a tenth of 2000
        QCOMPARE(rig.capture.Timer1().interval(), 700);
        // All four slots are unsent after the fill, so the share is 100 percent.
        QCOMPARE(rig.meters.bufferShare(), 100);
        QCOMPARE(rig.meters.captureSpeed(), 65);
    }
};

QTEST_GUILESS_MAIN(TestPictureCapture)
#include "tst_picturecapture.moc"
