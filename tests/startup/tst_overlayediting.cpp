// Overlay editing end to end: a text overlay and an effect chosen on the overlay page and saved
// reach the picture that the server hands out at /cv.jpg.
#include "server/helpers/EngineRig.h"

#include "capture/OverlayPage.h"
#include "common/Ini.h"
#include "common/OptionsModel.h"
#include "mainwindow/Vorschau.h"
#include "startup/OverlayEditor.h"
#include "startup/ServerWiring.h"

#include <QTcpSocket>
#include <QTest>

namespace {

// One unconditional GET on a fresh connection; the decoded picture, or a null one. The server
// runs on this thread, so the waits go through the event loop.
QImage fetchPicture(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    socket.write("GET /cv.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    QImage picture;
    const bool answered = QTest::qWaitFor(
        [&] {
            data += socket.readAll();
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            const QByteArray head = data.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            if (at < 0)
                return true;
            const qsizetype lineEnd = head.indexOf('\r', at);
            const qsizetype length = head.mid(at + 15, (lineEnd < 0 ? head.size() : lineEnd) - at - 15).trimmed().toLongLong();
            if (data.size() < end + 4 + length)
                return false;
            picture = QImage::fromData(data.mid(end + 4, length), "JPG");
            return true;
        },
        10000);
    return answered ? picture : QImage();
}

// How far the picture is from the negative of the reference, averaged over the lower half
// (the text sits at the top).
double distanceFromNegative(const QImage &picture, const QImage &reference)
{
    double sum = 0;
    int n = 0;
    for (int y = reference.height() / 2; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            sum += std::abs(qRed(a) - (255 - qRed(b))) + std::abs(qGreen(a) - (255 - qGreen(b)))
                + std::abs(qBlue(a) - (255 - qBlue(b)));
            n += 3;
        }
    return n ? sum / n : 255;
}

int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 120)
                ++count;
        }
    return count;
}

} // namespace

class TestOverlayEditing : public QObject {
    Q_OBJECT

private slots:
    void savedEditsReachThePicture()
    {
        EngineRig rig;
        rig.writeIni();
        rig.build("still,rgb24,160x120");
        OverlayEditor editor(*rig.engine);
        // The lists the main window fills at its load, through the program's own wiring.
        MainHooks hooks;
        ServerWiring::wire(hooks, *rig.engine);
        hooks.FillOverlayList();
        hooks.FillFontLists();
        app().flags.MainActivated = true;
        app().flags.OverlayAllowed = true;  // the main window allows overlays after its start screen
        rig.control().btn_play_Click(0);
        QTRY_VERIFY_WITH_TIMEOUT(app().flags.ServerRunning, 10000);
        const QImage plain = fetchPicture(rig.port).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!plain.isNull());

        // On the page: the negative effect ticked, a text typed and its row ticked, then saved.
        OptionsModel &model = settings().model();
        OverlayPage &page = editor.page();
        model.c(QStringLiteral("Frame_Overlay")).setVisible(true);  // the options view shows the page
        page.pageShown();
        OptionControl &list = model.c(QStringLiteral("ov_check_list"));
        int negative = -1;
        for (int row = 2; row < list.count(); ++row)
            if (list.items().at(row) == u"Negative")
                negative = row;
        QVERIFY(negative > 0);
        list.setListIndex(negative);
        list.setTicked(negative, true);
        page.ov_check_list_Click();
        model.c(QStringLiteral("txtoverlay")).setText(QStringLiteral("WWWWWWWW"));
        model.c(QStringLiteral("cmbFontSize")).setText(QStringLiteral("20"));
        list.setListIndex(1);
        list.setTicked(1, true);
        page.ov_check_list_Click();
        editor.preview().closePreview();
        SaveSettings(false);

        // The next frame captured after the save carries the edits.
        QImage edited;
        QElapsedTimer clock;
        clock.start();
        do {
            edited = fetchPicture(rig.port).convertToFormat(QImage::Format_RGB32);
            if (!edited.isNull() && distanceFromNegative(edited, plain) < 10)
                break;
            QTest::qWait(100);
        } while (clock.elapsed() < 15000);
        QVERIFY(!edited.isNull());
        QVERIFY(distanceFromNegative(edited, plain) < 10);
        QCOMPARE(edited.size(), plain.size());
        // The text's strokes differ from the plain negative near the top-left corner.
        QImage negativeOfPlain = plain;
        negativeOfPlain.invertPixels();
        QVERIFY(differingPixels(edited, negativeOfPlain, QRect(0, 0, 100, 24)) > 30);
        rig.control().btn_stop_Click(0);
    }
};

QTEST_MAIN(TestOverlayEditing)
#include "tst_overlayediting.moc"
