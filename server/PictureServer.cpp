#include "server/PictureServer.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/TextHolder.h"
#include "server/FileAnswers.h"
#include "server/HttpAnswers.h"
#include "server/RequestParser.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QVarLengthArray>

PictureServer::PictureServer(const ServerClock *clock, const ConnectionLimits &limits, QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_capture(m_buffer, m_meters, clock),
      m_viewers(clock),
      m_listener(this, limits),
      m_statusRefresh([this] { showSendStatus(); })
{
    connect(&app().lblDriver, &TextHolder::textChanged, this, &PictureServer::onStatusTextChanged);
    m_listener.setClock(clock);
    m_capture.initBuffer();
    m_buffer.NotModifiedAnswer = HttpAnswers::notModifiedAnswer();
    m_viewers.closeViewerConnections = [this](const QString &address) { CloseViewerConnections(address); };
    m_timer2.setInterval(65000);
    connect(&m_timer2, &QTimer::timeout, this, &PictureServer::Timer2_Timer);
}

PictureServer::~PictureServer()
{
    m_listener.stopListening();
    m_listener.closeAll();
}

void PictureServer::setSettings(const ServerSettings &settings)
{
    m_settings = settings;
    m_capture.setSettings(settings);
}

void PictureServer::StopServer()
{
    m_listener.stopListening();
    m_capture.Timer1().stop();
    m_timer2.stop();
    m_meters.setBufferShare(0);
    m_meters.setCaptureSpeed(0);
    m_meters.setPicsPerSecondText(QStringLiteral("0"));
    QCoreApplication::processEvents();
    for (ConnectionId id : m_listener.connectionIds())
        CloseConnection(id);
}

void PictureServer::clearViewers()
{
    m_viewers.clear();
    ShowViewerList();
}

PictureServer::RequestKind PictureServer::requestKind(QByteArrayView lowerLine)
{
    if (lowerLine.contains("cv.jpg"))
        return RequestKind::Picture;
    if (lowerLine.contains(".class"))
        return RequestKind::AppletClass;
    if (lowerLine.contains(".html"))
        return RequestKind::HtmlPage;
    if (lowerLine.contains(".css"))
        return RequestKind::StyleSheet;
    if (lowerLine.contains("offline.jpg"))
        return RequestKind::OfflinePicture;
    return RequestKind::None;
}

namespace {
// The path of a lower-cased request line, without its query: the absolute form a proxy sends
// ("http://host:3080/x?y") names the same path as "/x".
QByteArray requestPath(QByteArrayView lowerLine)
{
    QByteArray path = RequestParser::target(lowerLine);
    for (QByteArrayView scheme : {QByteArrayView("http://"), QByteArrayView("https://")}) {
        if (path.startsWith(scheme)) {
            const qsizetype slash = path.indexOf('/', scheme.size());
            const qsizetype query = path.indexOf('?', scheme.size());
            path = slash >= 0 && (query < 0 || slash < query) ? path.mid(slash)
                                                              : "/" + (query < 0 ? QByteArray() : path.mid(query));
            break;
        }
    }
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    const qsizetype fragment = path.indexOf('#');
    if (fragment >= 0)
        path.truncate(fragment);
    return path;
}
} // namespace

bool PictureServer::isRootRequest(QByteArrayView lowerLine)
{
    return requestPath(lowerLine) == "/";
}

bool PictureServer::namesDotFile(QByteArrayView lowerLine)
{
    const QByteArray path = requestPath(lowerLine);
    for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        const QByteArrayView step = QByteArrayView(path).sliced(slash + 1);
        if (step.startsWith('.') || step.startsWith("%2e"))
            return true;
    }
    return false;
}

bool PictureServer::admitConnection(const QString &address)
{
    Q_UNUSED(address);
    // A start or stop in progress keeps new connections out. Viewers are admitted at their
    // first picture request: a connection that asks nothing holds no place in the viewer limit.
    return !app().flags.ServerSwitching;
}

bool PictureServer::admitPictureRequest(ConnectionId id)
{
    if (m_listener.isAdmitted(id))
        return true;
    const QString address = m_listener.address(id);
    if (address.isEmpty())
        return false;
    const bool admitted = AdmitViewer(address);
    // Admission may have spoken and so yielded: the connection may be gone meanwhile.
    if (!m_listener.exists(id))
        return false;
    if (!admitted) {
        LogStatus(QStringLiteral("Userlimit reached ! (%1)").arg(address));
        m_listener.finish(id, HttpAnswers::viewerLimitAnswer());
        return false;
    }
    m_listener.setAdmitted(id);
    return true;
}

bool PictureServer::AdmitViewer(const QString &address)
{
    if (m_viewers.find(address) >= 0)
        return true;
    if (m_viewers.count() >= app().UserLimit)
        return false;
    LogStatus(QStringLiteral("new Camuser: %1").arg(address));
    m_notices->speak(QStringLiteral("new webcam user"));
    // Speaking yielded: another connection of this address, or other viewers, may have been
    // admitted meanwhile.
    if (m_viewers.find(address) >= 0)
        return true;
    if (m_viewers.count() >= app().UserLimit)
        return false;
    const int slot = m_buffer.OldestBufferSlot(m_clock->tickMs());
    ViewerRecord record;
    record.Ip = address;
    record.LastStamp = m_buffer.contains(slot) ? m_buffer[slot].Stamp : 0;
    record.NextSlot = qMax(0, slot);
    record.FirstSeen = m_clock->now();
    const int v = m_viewers.append(record);
    ShowViewerList();
    if (m_settings.PicLimit == 0 || (m_settings.PicLimit == 1 && m_settings.PicLimitCount < 2))
        announceViewer(v);
    return true;
}

void PictureServer::announceViewer(int v)
{
    if (!m_viewers.contains(v) || m_viewers[v].Announced)
        return;
    m_viewers[v].Announced = true;
    AppFlags &flags = app().flags;
    if (!flags.PopupShowing && m_settings.UserTracker == 1)
        m_notices->showPopup();
    const QString beep = app().AppPath + QStringLiteral("/beep.wav");
    if (!flags.PopupShowing && m_settings.UserSound == 1 && QFile::exists(beep))
        m_notices->playSound(beep);
}

void PictureServer::handleRequest(ConnectionId id, const HttpRequest &request)
{
    // The lower-cased line lives on the stack: a request costs no allocation for it. Each call
    // has its own copy, since the answer logic may yield to another request meanwhile.
    QVarLengthArray<char, 256> lower(request.line.size());
    const char *from = request.line.constData();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char c = from[i];
        lower[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const QByteArrayView line(lower.constData(), lower.size());
    // A leftover of a cut write (".J9webcam.html.J9_Server-save-…") or a hidden file is no
    // page, though its name contains one's.
    if (namesDotFile(line)) {
        m_listener.send(id, HttpAnswers::notFoundAnswer());
        return;
    }
    switch (requestKind(line)) {
    case RequestKind::Picture: {
        if (!admitPictureRequest(id))
            break;
        const QString address = m_listener.address(id);
        SendPicture(id, request);
        const int v = m_viewers.find(address);
        if (v >= 0 && !address.isEmpty()) {
            // A viewer asks the same line again and again: the text is made only when it changes.
            const QLatin1StringView head(line.first(qMin<qsizetype>(20, line.size())));
            QString &shown = m_viewers[v].RequestLine;
            if (shown != head)
                shown = head;
        }
        break;
    }
    case RequestKind::AppletClass: SendAppletClass(id); break;
    case RequestKind::HtmlPage: SendHtmlPage(id); break;
    case RequestKind::StyleSheet: SendStyleSheet(id); break;
    case RequestKind::OfflinePicture: SendOfflinePicture(id); break;
    case RequestKind::None:
        // Every request gets its answer, so a browser pointed at the server's address (and
        // its icon request) does not wait forever; the connection stays open.
        if (isRootRequest(line))
            SendRootPage(id);
        else
            m_listener.send(id, HttpAnswers::notFoundAnswer());
        break;
    }
}

void PictureServer::sendNotModified(ConnectionId id, int slot)
{
    m_listener.send(id, HttpAnswers::notModifiedAnswer(HttpAnswers::headerValue(m_buffer[slot].Bytes, "ETag")));
}

bool PictureServer::clientHolds(const HttpRequest &request, int slot) const
{
    if (!request.validators.any() || !m_buffer.contains(slot))
        return false;
    const QByteArray &answer = m_buffer[slot].Bytes;
    return ConditionalRequest::holdsPicture(request.validators, HttpAnswers::headerValue(answer, "Last-Modified"),
                                            HttpAnswers::headerValue(answer, "ETag"));
}

int PictureServer::newestSlot() const
{
    int newest = -1;
    for (int d = 0; d <= m_buffer.top(); ++d) {
        if (m_buffer[d].Bytes.size() > 101 && (newest < 0 || m_buffer[d].Stamp > m_buffer[newest].Stamp))
            newest = d;
    }
    return newest;
}

void PictureServer::SendPicture(ConnectionId id, const HttpRequest &request)
{
    if (!m_listener.isConnected(id)) {
        CloseConnection(id);
        return;
    }
    const QString address = m_listener.address(id);
    const int v = m_viewers.find(address);
    const qint64 last = v >= 0 ? m_viewers[v].LastStamp : 0;
    int slot = v >= 0 && m_buffer.contains(m_viewers[v].NextSlot) ? m_viewers[v].NextSlot : 0;
    if (!m_buffer.contains(slot)) {
        m_listener.send(id, HttpAnswers::noPictureAnswer());
        return;
    }
    slot = m_buffer.walkToNewer(slot, last);
    const bool nothingNewer = m_buffer[slot].Stamp <= last;
    if (m_buffer[slot].Stamp < last) {
        // Nothing newer than the viewer's last picture: a capture on demand, or the newest one.
        // Viewers are kept per address, so a second browser or a one-off fetch from a watching
        // address may hold nothing, or an older picture: what it holds decides below.
        if (m_settings.HighPerfCam != 0)
            slot = m_capture.CaptureToBuffer();
        // The capture yielded; without a stored picture the newest one is the answer.
        if (m_settings.HighPerfCam == 0 || !m_buffer.contains(slot))
            slot = newestSlot();
    }
    if (!m_buffer.contains(slot) || m_buffer[slot].Bytes.size() <= 101) {
        // Nothing captured yet: the client may ask again shortly.
        m_listener.send(id, HttpAnswers::noPictureAnswer());
        return;
    }
    // "If-None-Match: *" is answered "not modified" by any current picture, newer or not.
    if ((nothingNewer || ConditionalRequest::asksForNoneAtAll(request.validators)) && clientHolds(request, slot)) {
        sendNotModified(id, slot);
        return;
    }
    const PictureSlot &picture = m_buffer[slot];
    if (!m_listener.isConnected(id)) {
        CloseConnection(id);
        return;
    }
    const QByteArray answer = picture.Bytes;
    // Only a body sent makes the picture the viewer's: after a HEAD the next GET still gets it.
    if (!request.headOnly)
        RecordPictureSent(address, picture.Stamp, slot);
    m_listener.send(id, answer);
}

void PictureServer::RecordPictureSent(const QString &address, qint64 stamp, int slot)
{
    if (m_buffer.contains(slot))
        m_buffer[slot].Sent = true;
    const int v = m_viewers.find(address);
    if (v >= 0) {
        ViewerRecord &record = m_viewers[v];
        ++record.PicsSent;
        record.NextSlot = slot < m_buffer.top() ? slot + 1 : 0;
        record.LastStamp = stamp;
        m_sendStatus.pictures = record.PicsSent;
        m_sendStatus.address = address;
        m_sendStatus.due = true;
        m_statusRefresh.request();
        return;
    }
    ViewerRecord record;
    record.Ip = address;
    record.LastStamp = stamp;
    record.NextSlot = slot;
    record.PicsSent = 1;
    record.FirstSeen = m_clock->now();
    m_viewers.append(record);
    ShowViewerList();
}

void PictureServer::showSendStatus()
{
    if (!m_sendStatus.due)
        return;
    m_sendStatus.due = false;
    m_showingSendStatus = true;
    LogStatus(QStringLiteral("send Pic %1 to %2").arg(m_sendStatus.pictures).arg(m_sendStatus.address));
    m_showingSendStatus = false;
}

void PictureServer::onStatusTextChanged()
{
    // A text written after the latest answer is newer than its "send Pic": that one is dropped
    // rather than shown over it.
    if (!m_showingSendStatus)
        m_sendStatus.due = false;
}

void PictureServer::CloseConnection(ConnectionId id)
{
    if (id <= 0)
        return;
    const int v = FindViewer(id);
    if (v >= 0)
        m_viewers[v].RequestLine.clear();
    m_listener.close(id);
}

int PictureServer::FindViewer(ConnectionId id) const
{
    const QString address = m_listener.address(id);
    return address.isEmpty() ? -1 : m_viewers.find(address);
}

void PictureServer::sendFile(ConnectionId id, int kind)
{
    QString error;
    const QByteArray answer = m_files.answer(FileAnswers::Kind(kind), app().AppPath, m_settings.FastHtmlFile, &error);
    if (!error.isEmpty())
        LogStatus(error);
    m_listener.send(id, answer);
}

void PictureServer::SendAppletClass(ConnectionId id) { sendFile(id, int(FileAnswers::Kind::AppletClass)); }
void PictureServer::SendHtmlPage(ConnectionId id) { sendFile(id, int(FileAnswers::Kind::HtmlPage)); }
void PictureServer::SendStyleSheet(ConnectionId id) { sendFile(id, int(FileAnswers::Kind::StyleSheet)); }
void PictureServer::SendOfflinePicture(ConnectionId id) { sendFile(id, int(FileAnswers::Kind::OfflinePicture)); }

void PictureServer::SendRootPage(ConnectionId id)
{
    // Without a usable page name there is no page: a plain 404, not a complaint per visit.
    if (FileAnswers::filePath(FileAnswers::Kind::HtmlPage, app().AppPath, m_settings.FastHtmlFile).isEmpty()) {
        m_listener.send(id, HttpAnswers::notFoundAnswer());
        return;
    }
    SendHtmlPage(id);
}

void PictureServer::sendProgress(ConnectionId id, qint64 bytesSent, qint64 bytesRemaining)
{
    const int v = FindViewer(id);
    if (v < 0)
        return;
    const qint64 total = bytesSent + bytesRemaining;
    m_viewers[v].Progress = bytesRemaining != 0 && total > 0 ? int(100.0 / double(total) * double(bytesSent)) : 100;
    UpdateViewerRow(v);
}

void PictureServer::sendComplete(ConnectionId id)
{
    const int v = FindViewer(id);
    if (v < 0)
        return;
    ViewerRecord &record = m_viewers[v];
    record.Progress = 0;
    if (m_settings.PicLimit == 1 && m_settings.PicLimitCount > 1 && record.PicsSent == m_settings.PicLimitCount)
        announceViewer(v);
}

void PictureServer::connectionError(ConnectionId id, const QString &error)
{
    // A viewer that leaves in order is no news; a connection that broke is, on the status line.
    if (error != peerClosedInOrder())
        LogStatus(QStringLiteral("remote user drop Picture"));
    const int v = FindViewer(id);
    if (v >= 0)
        m_viewers[v].RequestLine.clear();
}

void PictureServer::badRequest(ConnectionId id, const QString &why)
{
    LogStatus(Messages::text("BadRequest", "Bad request from %1: %2").arg(m_listener.address(id), Messages::reason(why)));
}

void PictureServer::CloseViewerConnections(const QString &address)
{
    for (ConnectionId id : m_listener.connectionIds()) {
        const QString peer = m_listener.address(id);
        if (peer == address || peer.isEmpty())
            CloseConnection(id);
    }
}

void PictureServer::Timer2_Timer()
{
    if (m_timer2Busy)
        return;
    m_timer2Busy = true;
    m_viewers.SweepViewers();
    ShowViewerList();
    if (m_checkIp)
        m_checkIp(0);
    m_timer2Busy = false;
}

void PictureServer::ShowViewerList()
{
    m_viewerList.ShowViewerList(m_viewers);
}

void PictureServer::UpdateViewerRow(int v)
{
    if (m_viewers.contains(v))
        m_viewerList.UpdateViewerRow(m_viewers[v]);
}
