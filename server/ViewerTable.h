#pragma once
// The viewers of the picture server, one record per network address, in the order they
// arrived. The sweep drops viewers that have been sent nothing new for 30 seconds and closes
// their connections. Indexes are 0-based here; callers look a record up again by address
// after anything that may yield.

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class ServerClock;

struct ViewerRecord {
    QString Ip;
    qint64 LastStamp = 0;   // stamp of the last picture sent
    int NextSlot = 0;       // ring-buffer slot to try first for the next picture
    int PicsSent = 0;
    QDateTime FirstSeen;
    int Progress = 0;       // percent of the current answer sent
    QString RequestLine;    // first 20 characters of the last picture request, lower-cased
    bool Announced = false; // the arrival notice (pop-up, sound) has been given
};

class ViewerTable {
public:
    static constexpr qint64 kIdleMs = 30000;

    explicit ViewerTable(const ServerClock *clock);

    // Closes every connection of an address; wired by the server.
    std::function<void(const QString &address)> closeViewerConnections;

    const QVector<ViewerRecord> &Viewers() const { return m_records; }
    int count() const { return int(m_records.size()); }
    ViewerRecord &operator[](int index) { return m_records[index]; }
    const ViewerRecord &operator[](int index) const { return m_records[index]; }
    bool contains(int index) const { return index >= 0 && index < m_records.size(); }

    // The latest record of an address, or -1.
    int find(const QString &address) const;
    int append(const ViewerRecord &record);
    void clear() { m_records.clear(); }

    void SweepViewers();
    void RemoveDuplicateViewers();

private:
    const ServerClock *m_clock;
    QVector<ViewerRecord> m_records;
};
