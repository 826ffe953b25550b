#pragma once
// One accepted client connection on a non-blocking socket descriptor. It frames the bytes the
// client sends into requests, hands each to the answer logic and writes each answer whole:
// straight into the socket when it fits, which is the usual case, so that an answer costs one
// system call and no write notification. Every answer but the interim one carries the Date
// line of the present second, sent between its status line and the rest of its head in that
// same call, so a stored answer is never copied for it. An answer whose Connection header must
// change goes out as its new head and its unchanged body, also in that one call. Only a
// remainder is queued; it shares the answer's bytes (a picture answer is the ring buffer's own
// array) and drives the progress and completion reports. Reading stops while too much output
// waits for a slow client, so a client that never reads holds only bounded memory and never
// delays the others. Its readiness comes through a ReadinessSet (the listener's, or one of its
// own).
//
// A client that asked to close, whose request was all there was to read, is closed as soon as
// its answer is out; any other last answer is followed by a shutdown of the sending side and
// the client's bytes are drained until it closes, so that no reset takes the answer with it.
// Delays for small segments (TCP_NODELAY) are turned off only on a connection that stays open
// after an answer: a closing one pushes its last bytes out with its end.
//
// An idle connection holds no buffer: input is kept only while a request is incomplete and
// output only while the socket is full.

#include "server/ConnectionEvents.h"
#include "server/HttpDate.h"
#include "server/ReadinessSet.h"
#include "server/RequestParser.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class HttpConnection : public QObject, private ReadinessSet::Client {
    Q_OBJECT
public:
    // Takes the descriptor over; totalPending is the listener's sum of all queued output;
    // readiness comes through readiness, or without one through a set of its own; the Date
    // line from date, or without one from the system clock.
    HttpConnection(ConnectionId id, int descriptor, const QString &address, const ConnectionLimits &limits,
                   qint64 *totalPending, QObject *parent = nullptr, ReadinessSet *readiness = nullptr,
                   HttpDate *date = nullptr);
    ~HttpConnection() override;

    ConnectionId id() const { return m_id; }
    QString address() const { return m_address; }
    bool isConnected() const { return !m_closed && !m_lingering; }
    bool isClosed() const { return m_closed; }
    qint64 pendingOutputBytes() const { return m_pending; }
    qint64 acceptedMs() const { return m_acceptedMs; }
    qint64 lastActivityMs() const { return m_lastActivityMs; }
    qint64 lastWriteMs() const { return m_lastWriteMs; }
    // When the first byte of the request now being received came; 0 between requests.
    qint64 requestStartMs() const { return m_requestStartMs; }
    qint64 requestsDone() const { return m_requestsDone; }
    bool isLingering() const { return m_lingering; }
    // The output dropped by close(): the listener gives larger amounts back to the system.
    qint64 droppedOutputBytes() const { return m_dropped; }
    qint64 lingerStartMs() const { return m_lingerStartMs; }
    // A request is being answered, or its answer is still being sent.
    bool isAnswering() const { return m_inRequest || m_pending > 0; }
    // Neither receiving a request nor answering one nor sending: the connection only waits.
    bool isIdle() const { return m_requestStartMs == 0 && m_pending == 0 && !m_inRequest && !m_lingering; }
    // Waiting for the socket to take the rest of the output.
    bool isWaitingToWrite() const { return !m_closed && m_readiness->watchesWrite(m_id); }
    // One of its own calls is under way (the answer logic may run the event loop meanwhile):
    // a closed connection is deleted only once none is.
    bool isBusy() const { return m_busy > 0; }

    // The answer logic's mark that this connection's viewer was admitted.
    bool isAdmitted() const { return m_admitted; }
    void setAdmitted() { m_admitted = true; }

    // When the client's last bytes came, or its connection if it has sent none, as the system
    // tells it at the accept: a client that waited in the listen queue has waited since then,
    // and bytes waiting in the socket began a request then (called before start()).
    void setArrival(qint64 arrivedMs, bool bytesWaiting);
    // Starts delivering requests to events (called once the connection is accepted).
    void start(ConnectionEvents *events);
    // Writes the whole answer: at once when the socket takes it, else the rest when it can.
    bool send(const QByteArray &answer);
    // Closes at once; pending output is dropped. The owner deletes the closed connection.
    void close();
    // Sends a last answer, then closes once it is out (the client's bytes are drained
    // meanwhile, so that the answer is not lost to a reset).
    void finishWith(const QByteArray &lastAnswer);

signals:
    void closed(ConnectionId id);

private:
    // Marks the connection busy for the length of one of its calls.
    class Busy {
    public:
        explicit Busy(HttpConnection *c) : m_c(c) { ++m_c->m_busy; }
        ~Busy() { --m_c->m_busy; }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        HttpConnection *m_c;
    };

    void socketReady(bool readable, bool writable) override;
    void onReadable();
    void onWritable();
    void processInput();
    void scheduleProcessing();
    void deliverCompletion();
    void rejectBadRequest(const QString &why, int code);
    void sendContinue();
    // A part of some bytes that go out, from its position to its end; the bytes are shared.
    struct Piece {
        QByteArray bytes;
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // An answer as it goes out, in one call: its status line, the Date line, the rest of the
    // head (the answer's own, or rewritten as the connection's state asks) and the body.
    struct Outgoing {
        static constexpr int kMostPieces = 4;
        Piece pieces[kMostPieces];
        int count = 0;
        void add(const QByteArray &bytes, qsizetype from, qsizetype to)
        {
            if (to > from)
                pieces[count++] = {bytes, from, to};
        }
        qsizetype size() const;
        // Calls visit(piece, from) for each piece's bytes left once the first `skip` bytes
        // of the whole have gone out, from the offset in that piece where they start.
        template <typename Visit>
        void forEachAfter(qsizetype skip, Visit visit) const
        {
            for (int i = 0; i < count; ++i) {
                const qsizetype length = pieces[i].to - pieces[i].from;
                if (skip >= length) {
                    skip -= length;
                    continue;
                }
                visit(pieces[i], pieces[i].from + skip);
                skip = 0;
            }
        }
    };
    Outgoing answerAsSent(const QByteArray &answer) const;
    enum class Kind { Answer, Interim };
    bool write(const Outgoing &out, Kind kind);
    void keepSmallSegmentsMoving();
    void watch(bool read, bool write);
    void startLinger();
    void peerGone(const QString &error);
    void updateReading();
    void addPending(qint64 delta);
    qsizetype buffered() const { return m_in.size() - m_inPos; }

    ConnectionId m_id;
    int m_fd;
    QString m_address;
    ConnectionLimits m_limits;
    RequestParser::Limits m_parserLimits;
    qsizetype m_inputCap;
    qint64 *m_totalPending;
    ConnectionEvents *m_events = nullptr;
    ReadinessSet *m_readiness = nullptr;
    bool m_watching = false;
    bool m_wantRead = false;
    bool m_wantWrite = false;
    QByteArray m_in;
    qsizetype m_inPos = 0;
    HttpDate *m_date;
    // The queued output: pieces of answers.
    QList<Piece> m_out;
    qint64 m_pending = 0;
    qint64 m_dropped = 0;
    qint64 m_sentSinceIdle = 0;
    qint64 m_acceptedMs = 0;
    qint64 m_lastActivityMs = 0;
    qint64 m_lastWriteMs = 0;
    qint64 m_requestStartMs = 0;
    qint64 m_requestsDone = 0;
    qint64 m_lingerStartMs = 0;
    qint64 m_waitingBytesMs = 0;  // when the bytes waiting at the accept came; 0: none waited
    bool m_processing = false;
    bool m_processingScheduled = false;
    bool m_completionDue = false;
    bool m_completionScheduled = false;
    bool m_inRequest = false;
    bool m_headOnly = false;
    bool m_keepAlive = true;      // the request being answered lets the connection stay
    bool m_http10 = false;        // the request being answered is HTTP/1.0
    bool m_closingAnswer = false; // the answer being sent is the last one
    bool m_continueSent = false;  // the request now arriving was told to send its body
    bool m_answerQueued = false;  // the queued output holds an answer, not only an interim one
    bool m_closed = false;
    bool m_finishing = false;   // no more requests: closes once the output is out
    bool m_lingering = false;   // output is out and the write side shut: draining the client
    bool m_peerClosed = false;  // the client sent its end; what it asked is still answered
    bool m_admitted = false;
    bool m_noDelay = false;       // small segments leave without waiting for acknowledgements
    bool m_readDrained = false;   // the read now being processed emptied the socket
    int m_busy = 0;
};
