/*
 * Runs one end-to-end test against a PictureServer listening on a free loopback port, while its
 * capture timer pulls frames from a FakeFrameSource into a three-picture ring. A
 * QNetworkAccessManager asks for /cv.jpg again and again through fetch, which blocks until each
 * reply has finished. Each answer is either a JPEG that must decode to the source's 160x120 size
 * or a 304 with no body, after which the test waits for a new grab. At the end it checks that all
 * pictures came over one kept-alive connection from one viewer whose sent count matches.
 */
#include "helpers/ServerTestKit.h"

#include "common/AppState.h"
#include "server/PictureServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

// The whole picture road on the real clock: the capture timer fills the ring buffer from a
// frame source and a standard HTTP client fetches pictures over 127.0.0.1.
class TestEndToEnd : public QObject {
    Q_OBJECT

    struct Fetched {
        int status = 0;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
    };

    static Fetched fetch(QNetworkAccessManager &manager, const QUrl &url)
    {
        QNetworkRequest request(url);
        // AlwaysNetwork keeps the manager from answering out of its own cache, so every call
        // reaches the server.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply *reply = manager.get(request);
        waitUntil([reply] { return reply->isFinished(); }, 15000);
        Fetched f;
        f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        f.body = reply->readAll();
        f.error = reply->error();
        reply->deleteLater();
        return f;
    }

private slots:
    // Each test starts from a fresh AppState, so the flags and app path set by an earlier test do
    // not carry over.
    void init() { AppState::resetForTests(); }

    void picturesDecodeAndKeepAliveSurvivesNotModified()
    {
        QTemporaryDir dir;
        app().setAppPath(dir.path());
        app().flags.ServerRunning = true;
        FakeFrameSource frames;
        frames.image = testPicture(160, 120, 3);
        PictureServer server;
        ServerSettings settings;
        settings.PicBufferCount = 3;
        settings.MinCaptureInterval = 20;
        settings.MaxCaptureInterval = 200;
        server.setSettings(settings);
        server.setFrameSource(&frames);
        server.capture().FillPictureBuffer();
        // Port 0 lets the system pick a free port, which is read back below to build the URL.
        QVERIFY(server.listener().listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        server.capture().Timer1().start();
        server.Timer2().start();
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/cv.jpg").arg(server.listener().serverPort()));

        QNetworkAccessManager manager;
        int pictures = 0;
        int notModified = 0;
        // At most 200 rounds, stopping as soon as five pictures have arrived.
        for (int i = 0; i < 200 && pictures < 5; ++i) {
            const Fetched f = fetch(manager, url);
            // A 304 passes whatever error the reply reports; any other answer must come without a
            // network error.
            QVERIFY2(f.error == QNetworkReply::NoError || f.status == 304, qPrintable(QString::number(f.error)));
            if (f.status == 304) {
                // Nothing newer yet: the next capture tick brings one.
                ++notModified;
                QVERIFY(f.body.isEmpty());
                const int grabs = frames.grabs;
                QVERIFY(waitUntil([&] { return frames.grabs > grabs; }));
                continue;
            }
            QCOMPARE(f.status, 200);
            const QImage image = QImage::fromData(f.body, "JPG");
            QVERIFY(!image.isNull());
            QCOMPARE(image.size(), QSize(160, 120));
            ++pictures;
        }
        QCOMPARE(pictures, 5);
        QCOMPARE(server.listener().connectionIds().size(), 1);  // one kept-alive connection
        QCOMPARE(server.viewers().count(), 1);
        // Not-modified answers are not counted as sent pictures.
        QCOMPARE(server.viewers()[0].PicsSent, pictures);
        QVERIFY(!server.meters().picsPerSecondText().isEmpty());
        qInfo("5 pictures, %d not-modified answers in between", notModified);
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
