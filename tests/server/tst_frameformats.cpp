#include "helpers/EngineRig.h"
#include "helpers/ServerTestKit.h"

#include "platform/capture/FrameToImage.h"
#include "platform/capture/TestPatternDevice.h"

#include <QTest>

// A camera is served with the colours it shows, whatever pixel format it delivers: the still
// test pattern in each format goes through the whole engine (capture, conversion, JPEG, HTTP)
// and the served picture is compared with the pattern's own colours.
class TestFrameFormats : public QObject {
    Q_OBJECT

    // Mean absolute difference of the colour channels, as a fraction of full scale.
    static double meanError(const QImage &a, const QImage &b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
            const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col)
                sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                    + std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
        return sum / (3.0 * 255.0 * x.width() * x.height());
    }

    static QImage patternColours()
    {
        j9cap::TestPatternConfig config;
        config.mode = j9cap::TestPatternMode::Still;
        config.width = 320;
        config.height = 240;
        return j9cap::frameToImage(j9cap::renderTestPattern(config, 0));
    }

    static std::optional<QImage> servedPicture(const QByteArray &pattern, const QByteArray &wizard)
    {
        EngineRig rig;
        rig.writeIni({}, wizard);
        rig.build(pattern);
        rig.control().btn_play_Click(0);
        if (!app().flags.ServerRunning)
            return std::nullopt;
        TestClient client(rig.port);
        client.get("/cv.jpg");
        const std::optional<HttpAnswer> answer = client.read();
        rig.control().btn_stop_Click(0);
        if (!answer || answer->status != 200)
            return std::nullopt;
        return QImage::fromData(answer->body, "JPG");
    }

private slots:
    void servedColoursDoNotDependOnTheFormat_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("wizard");
        QTest::newRow("RGB24") << QByteArray("rgb24") << QByteArray();
        QTest::newRow("YUY2") << QByteArray("yuy2") << QByteArray();
        QTest::newRow("UYVY") << QByteArray("uyvy") << QByteArray();
        QTest::newRow("I420") << QByteArray("i420") << QByteArray();
        // The statement agrees with the device: nothing changes.
        QTest::newRow("YUY2, stated") << QByteArray("yuy2") << QByteArray("[wizard]\r\nisyuv2=1\r\n");
        QTest::newRow("UYVY, stated") << QByteArray("uyvy") << QByteArray("[wizard]\r\nisuyvy=1\r\n");
    }

    void servedColoursDoNotDependOnTheFormat()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, wizard);
        const std::optional<QImage> served = servedPicture(format + ",still,320x240", wizard);
        QVERIFY(served);
        QCOMPARE(served->size(), QSize(320, 240));
        const double error = meanError(*served, patternColours());
        QVERIFY2(error < 0.04, qPrintable(QStringLiteral("mean error %1").arg(error)));
    }
};

QTEST_GUILESS_MAIN(TestFrameFormats)
#include "tst_frameformats.moc"
