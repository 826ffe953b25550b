#include "server/HttpDate.h"

#include "server/HttpAnswers.h"

void HttpDate::setClock(const ServerClock *clock)
{
    m_clock = clock;
    m_line.clear();
}

const QByteArray &HttpDate::line()
{
    const qint64 second = m_clock->epochSeconds();
    if (second != m_second || m_line.isEmpty()) {
        m_second = second;
        // A new array, never the old one written over: queued answers share the old bytes.
        m_line = "Date: " + HttpAnswers::rfc1123Date(QDateTime::fromSecsSinceEpoch(second, Qt::UTC)) + "\r\n";
    }
    return m_line;
}

HttpDate &HttpDate::forThisThread()
{
    thread_local HttpDate date;
    return date;
}
