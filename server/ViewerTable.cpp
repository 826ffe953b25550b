/*
 * Keeps the viewer records in arrival order, and lets the sweep drop those whose last stamp is at
 * least kIdleMs old, logging each departure and closing that viewer's connections through the
 * hook.
 */
#include "server/ViewerTable.h"

#include "common/EventLog.h"
#include "server/ServerClock.h"

#include <QSet>

ViewerTable::ViewerTable(const ServerClock *clock) : m_clock(clock) {}

int ViewerTable::find(const QString &address) const
{
    // Searching from the end returns the latest record when an address appears more than once.
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (m_records[i].Ip == address)
            return i;
    }
    return -1;
}

int ViewerTable::append(const ViewerRecord &record)
{
    m_records.append(record);
    return int(m_records.size()) - 1;
}

void ViewerTable::SweepViewers()
{
    // An empty table only logs the status line; the clock is not read.
    if (m_records.isEmpty()) {
        LogStatus(QStringLiteral("No User on your Webcam."));
        return;
    }
    const qint64 now = m_clock->tickMs();
    QVector<ViewerRecord> kept;
    QVector<ViewerRecord> dropped;
    for (const ViewerRecord &record : std::as_const(m_records)) {
        // At tick 100000, a stamp of 70001 is kept and a stamp of 70000 is dropped.
        if (now - kIdleMs < record.LastStamp) {
            kept.append(record);
            // Kept records lose their stored request line.
            kept.last().RequestLine.clear();
        } else {
            dropped.append(record);
        }
    }
    // The table is replaced before the hooks run, so a hook that reads it no longer sees the
    // dropped records.
    m_records = kept;
    for (const ViewerRecord &record : std::as_const(dropped)) {
        LogStatus(QStringLiteral("%1 leaves after %2 Pics.").arg(record.Ip).arg(record.PicsSent));
        if (closeViewerConnections)
            closeViewerConnections(record.Ip);
    }
}

void ViewerTable::RemoveDuplicateViewers()
{
    // The record with the highest index of each address survives; the older ones are made
    // look long idle so the sweep drops them.
    QSet<QString> seen;
    for (int i = int(m_records.size()) - 1; i >= 0; --i) {
        if (seen.contains(m_records[i].Ip))
            m_records[i].LastStamp = m_clock->tickMs() - 1000000;
        else
            seen.insert(m_records[i].Ip);
    }
    SweepViewers();
}
