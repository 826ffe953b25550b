// The request window widget: it shows the request's state (bar, texts) only while the main
// window is visible, and its Cancel button ends the request at once.

#include "common/AppState.h"
#include "mainwindow/frmBrowser.h"
#include "publish/WebRequestWindow.h"
#include "publish/WebRequests.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

// Each private slot is one QtTest test function, and each runs against a fresh AppState.
class TestFrmBrowser : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so one test's flags and settings never carry
    // into the next.
    void init() { AppState::resetForTests(); }
    void cancelWhileShown();
    void staysHiddenWithMainWindow();
};

namespace {

// Accepts connections and never answers.
struct SilentServer {
    QTcpServer server;
    // Port 0 lets the system pick a free port, which address() then reads back through
    // serverPort().
    SilentServer() { server.listen(QHostAddress::LocalHost, 0); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/slow").arg(server.serverPort()); }
};

} // namespace

void TestFrmBrowser::cancelWhileShown()
{
    // The server accepts the connection and never answers, so the request stays waiting and the
    // window's count-down keeps running.
    SilentServer silent;
    QWidget main;
    main.resize(800, 600);
    main.show();
    WebRequests requests;
    requests.network().setProxy(QNetworkProxy::NoProxy);
    requests.window().setTiming({20, 100, 1000});
    // The request window asks this callback whether the main window shows; it follows main's real
    // visibility.
    requests.setMainWindowVisible([&main] { return main.isVisible(); });
    // The form starts hidden and is shown only while a request runs.
    frmBrowser form(requests.window(), &main);
    QVERIFY(!form.isVisible());

    bool wasShown = false;
    int barWhileWaiting = -1;
    // A few ticks into the count-down, look at the window and press Cancel.
    connect(&requests.window(), &WebRequestWindow::progressChanged, &form, [&](int value) {
        // Only the one value 97 acts, so Cancel is clicked exactly once while the request is still
        // running.
        if (value != 97)
            return;
        wasShown = form.isVisible();
        barWhileWaiting = form.progressBar()->value();
        // isVisibleTo checks the label against the form itself, so it gives the label's own state
        // even when the form is hidden.
        QVERIFY(form.statusLabel(WebRequestWindow::WaitingLabel)->isVisibleTo(&form));
        QVERIFY(!form.statusLabel(WebRequestWindow::CancelledLabel)->isVisibleTo(&form));
        form.cancelButton()->click();
    });
    // requestWindow returns only once the request has ended; a cancelled request gives "-1".
    QCOMPARE(requests.requestWindow(silent.address()), QStringLiteral("-1"));
    QVERIFY(wasShown);
    QCOMPARE(barWhileWaiting, 97);
    QVERIFY(!form.isVisible());
    // After the cancel, the form is hidden, the bar is back at 0, and the cancelled label is the
    // one in view.
    QCOMPARE(form.progressBar()->value(), 0);
    QVERIFY(form.statusLabel(WebRequestWindow::CancelledLabel)->isVisibleTo(&form));
    QCOMPARE(form.statusLabel(WebRequestWindow::CancelledLabel)->text(), QStringLiteral("cancled ..."));
    QCOMPARE(form.cancelButton()->text(), QStringLiteral("Cancel"));
}

void TestFrmBrowser::staysHiddenWithMainWindow()
{
    SilentServer silent;
    QWidget main; // never shown, as when it sits in the tray
    // Main is never shown, so the visibility callback always returns false here.
    WebRequests requests;
    requests.network().setProxy(QNetworkProxy::NoProxy);
    requests.window().setTiming({5, 20, 10});
    requests.setMainWindowVisible([&main] { return main.isVisible(); });
    frmBrowser form(requests.window(), &main);
    bool everShown = false;
    // This is OR-ed on every progress tick, so a single tick with the form shown would fail the
    // test.
    connect(&requests.window(), &WebRequestWindow::progressChanged, &form,
            [&] { everShown = everShown || form.isVisible(); });
    // Nobody cancels, so the request ends by timing out, still with "-1", and the timeout label is
    // left set.
    QCOMPARE(requests.requestWindow(silent.address()), QStringLiteral("-1"));
    QVERIFY(!everShown);
    QVERIFY(form.statusLabel(WebRequestWindow::TimeoutLabel)->isVisibleTo(&form));
}

QTEST_MAIN(TestFrmBrowser)
#include "tst_frmbrowser.moc"
