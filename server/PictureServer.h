#pragma once
// The picture server's answer logic: admission of viewers against the viewer limit, the
// answer chosen by each request line, the next picture for a viewer from the ring buffer (or
// the not-modified answer, or a capture on demand), the file answers, and the bookkeeping of
// the viewer records. It owns the ring buffer, the capture tick, the viewer table and list,
// and the listener; the program wires the frame source, the notices and the address check.
//
// Re-entry is real: speaking and a capture on demand yield to the event loop. Connections are
// named by ids that are never reused, and every viewer index is looked up again by address
// after anything that may yield.

#include "common/CoalescedRefresh.h"
#include "server/ConnectionEvents.h"
#include "server/FileAnswers.h"
#include "server/HttpListener.h"
#include "server/PicBuffer.h"
#include "server/PictureCapture.h"
#include "server/ServerClock.h"
#include "server/ServerNotices.h"
#include "server/ServerSettings.h"
#include "server/StatusMeters.h"
#include "server/ViewerListModel.h"
#include "server/ViewerTable.h"

#include <QObject>
#include <QTimer>
#include <functional>

class FrameSource;

class PictureServer : public QObject, public ConnectionEvents {
    Q_OBJECT
public:
    enum class RequestKind { Picture, AppletClass, HtmlPage, StyleSheet, OfflinePicture, None };

    explicit PictureServer(const ServerClock *clock = &SystemClock::shared(),
                           const ConnectionLimits &limits = {}, QObject *parent = nullptr);
    ~PictureServer() override;

    // The first of the five texts that the lower-cased request line contains, in this order:
    // "cv.jpg", ".class", ".html", ".css", "offline.jpg".
    static RequestKind requestKind(QByteArrayView lowerLine);
    // Whether the request line asks for the site's root ("/", with or without a query).
    static bool isRootRequest(QByteArrayView lowerLine);
    // Whether a step of the request's path begins with a dot ("/.hidden", "/temp/.x", also
    // written "%2e"): such a name is answered as a missing file, whatever the line contains.
    static bool namesDotFile(QByteArrayView lowerLine);

    void setSettings(const ServerSettings &settings);
    const ServerSettings &settings() const { return m_settings; }
    void setFrameSource(FrameSource *source) { m_capture.setFrameSource(source); }
    void setNotices(ServerNotices *notices) { m_notices = notices ? notices : &m_silent; }
    // The periodic address check, run by every tick of Timer2 with 0.
    void setCheckIp(std::function<void(int manual)> checkIp) { m_checkIp = std::move(checkIp); }

    PicBuffer &buffer() { return m_buffer; }
    PictureCapture &capture() { return m_capture; }
    StatusMeters &meters() { return m_meters; }
    ViewerTable &viewers() { return m_viewers; }
    ViewerListModel &viewerList() { return m_viewerList; }
    HttpListener &listener() { return m_listener; }
    QTimer &Timer2() { return m_timer2; }

    // The server stop's part here: no more connections, both timers off, the capture meters
    // at 0, one yield, then every connection closed. The viewer records stay.
    void StopServer();
    // Empties the viewer table, as every start does before it listens.
    void clearViewers();

    bool AdmitViewer(const QString &address);
    // When nothing newer than the viewer's last picture exists, a request whose validator
    // names the newest picture gets the not-modified answer; any other gets that picture. Only
    // a picture sent with its body is booked: a HEAD request leaves the viewer's record as is.
    void SendPicture(ConnectionId id, const HttpRequest &request = {});
    void RecordPictureSent(const QString &address, qint64 stamp, int slot);
    void CloseConnection(ConnectionId id);
    int FindViewer(ConnectionId id) const;
    void SendAppletClass(ConnectionId id);
    void SendHtmlPage(ConnectionId id);
    void SendStyleSheet(ConnectionId id);
    void SendOfflinePicture(ConnectionId id);
    // The fast script's page for the site's root, or 404 when there is none.
    void SendRootPage(ConnectionId id);
    void CloseViewerConnections(const QString &address);
    void Timer2_Timer();
    void ShowViewerList();
    void UpdateViewerRow(int v);

    // ConnectionEvents
    bool admitConnection(const QString &address) override;
    void handleRequest(ConnectionId id, const HttpRequest &request) override;
    void badRequest(ConnectionId id, const QString &why) override;
    void sendProgress(ConnectionId id, qint64 bytesSent, qint64 bytesRemaining) override;
    void sendComplete(ConnectionId id) override;
    void connectionError(ConnectionId id, const QString &error) override;

private:
    void announceViewer(int v);
    void sendFile(ConnectionId id, int kind);
    void sendNotModified(ConnectionId id, int slot);
    bool clientHolds(const HttpRequest &request, int slot) const;
    bool admitPictureRequest(ConnectionId id);
    int newestSlot() const;
    void showSendStatus();
    void onStatusTextChanged();

    const ServerClock *m_clock;
    ServerSettings m_settings;
    SilentNotices m_silent;
    ServerNotices *m_notices = &m_silent;
    std::function<void(int)> m_checkIp;
    PicBuffer m_buffer;
    StatusMeters m_meters;
    PictureCapture m_capture;
    ViewerTable m_viewers;
    ViewerListModel m_viewerList;
    HttpListener m_listener;
    FileAnswers::Cache m_files;
    QTimer m_timer2;
    bool m_timer2Busy = false;
    // The status line's "send Pic N to address" of the latest answer, shown by a coalescing
    // refresh instead of being formatted for every answer. Another status text written after
    // it is newer and cancels it.
    struct SendStatus {
        qint64 pictures = 0;
        QString address;
        bool due = false;
    } m_sendStatus;
    bool m_showingSendStatus = false;
    CoalescedRefresh m_statusRefresh;
};
