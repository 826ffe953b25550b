#pragma once
// The Date header line that every answer carries ("Date: Sun, 06 Nov 1994 08:49:37 GMT",
// with its CR LF). Answers go out by the tens of thousands a second, so the line is made at
// most once a second and otherwise handed out as the same shared bytes; a connection sends
// it between the status line and the rest of the head, so no stored answer is copied for it.
// The time comes from the server's clock, which tests fix.

#include "server/ServerClock.h"

#include <QByteArray>

class HttpDate {
public:
    explicit HttpDate(const ServerClock *clock = &SystemClock::shared()) : m_clock(clock) {}
    void setClock(const ServerClock *clock);

    // The line for the clock's present second. A line handed out earlier keeps its bytes when
    // the second changes: a queued answer still sends the date it was answered at.
    const QByteArray &line();

    // The one for connections that run without a listener's, on the system clock.
    static HttpDate &forThisThread();

private:
    const ServerClock *m_clock;
    qint64 m_second = 0;
    QByteArray m_line;
};
