#pragma once
// Fakes and a small HTTP client for the server tests: a clock that moves only when told, a
// frame source that makes real JPEG bytes, notices that record what they were asked, and
// helpers that wait on the event loop (the server runs in the same thread as the test).

#include "server/FrameSource.h"
#include "server/ServerClock.h"
#include "server/ServerNotices.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <QTcpSocket>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

class FakeClock : public ServerClock {
public:
    qint64 tickMs() const override { return ms; }
    QDateTime now() const override { return wall.addMSecs(ms - start); }
    qint64 start = 50'000'000;
    qint64 ms = start;
    QDateTime wall = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6), Qt::UTC);
};

class FakeFrameSource : public FrameSource {
public:
    explicit FakeFrameSource(FakeClock *clock = nullptr);
    bool grabFrame() override;
    QByteArray currentJpeg(int quality) override;
    QImage currentImage() const override { return image; }
    // With jobsOnWorker, an export that runs where the capture sends it; `inJob` runs first,
    // on that thread (a test holds the worker there).
    JpegJob jpegJob(int quality) override;

    FakeClock *clock;
    bool jobsOnWorker = false;
    std::function<void()> inJob;
    QImage image;
    int grabs = 0;
    int grabStepMs = 10;      // the fake clock moves this much per grab
    bool failExport = false;
    std::function<void()> duringGrab;  // runs inside the grab, as nested events would
};

class RecordingNotices : public ServerNotices {
public:
    void speak(const QString &text) override;
    void showPopup() override;
    void playSound(const QString &path) override { sounds << path; }
    void setTrayState(int state) override { tray = state; }

    QStringList spoken;
    QStringList sounds;
    int popups = 0;
    int tray = -1;
    bool popupSetsFlag = false;
    std::function<void()> duringSpeak;
};

// A picture made in code; its JPEG bytes decode back to the same size.
QImage testPicture(int width = 64, int height = 48, int seed = 0);
QByteArray jpegOf(const QImage &image, int quality = 80);

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

// The answer as a connection sends it at `time`: "Date: <IMF-fixdate>" after its status line.
QByteArray dated(const QByteArray &answer, const QDateTime &time);

struct HttpAnswer {
    int status = 0;
    QByteArray head;   // status line and headers, with the blank line
    QByteArray body;
    QByteArray raw;    // head + body exactly as received
};

// A plain non-blocking client socket from a 127.x address, for the many hostile clients of the
// abuse tests (no Qt object each). receiveBuffer > 0 makes the kernel's buffer that small, so a
// client that never reads soaks up little. Returns -1 on failure; close with ::close.
int rawConnect(quint16 port, const QString &fromAddress, int receiveBuffer = 0);
// Writes what the socket takes now; returns the bytes written.
qint64 rawSend(int fd, const QByteArray &bytes);
// True once the server closed the connection (reads and drops whatever arrived).
bool rawClosed(int fd);

class TestClient {
public:
    explicit TestClient(quint16 port, const QString &fromAddress = QStringLiteral("127.0.0.1"));
    bool connected() const;
    void send(const QByteArray &bytes);
    // A keep-alive GET; extraHeaders are complete lines ("If-None-Match: x\r\n").
    void get(const QByteArray &path, const QByteArray &extraHeaders = {});
    // The next complete answer (Content-Length framed; 304 and the answer to a HEAD request,
    // `headOnly`, have no body), or nullopt.
    std::optional<HttpAnswer> read(int timeoutMs = 10000, bool headOnly = false);
    // True when the server closed the connection within the time.
    bool waitClosed(int timeoutMs = 10000);
    QTcpSocket &socket() { return *m_socket; }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
};
