#pragma once
// The server's event log: `LogStatus` shows each message in `lblDriver` and, unless it is one
// of the frequent routine messages, adds a row of date, time and message. A message repeated
// within a second of its row's first one is counted on that row instead of filling the log
// ("... (×25)"). The log keeps the newest 251 rows. It is a list model so the main window's
// log panel can show it directly.

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TextHolder;

class EventLog : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 251;
    enum Roles { TimeRole = Qt::UserRole + 1, MessageRole };

    struct Row {
        QString time;     // "date time" in the system's short formats
        QString message;
        int repeats = 1;  // how often the message came within a second of the first
        QDateTime at;     // when the first came
        // The message with its count when it came more than once.
        QString shown() const;
    };
    static constexpr qint64 kFoldWindowMs = 1000;

    explicit EventLog(QObject *parent = nullptr);

    void logStatus(const QString &message, TextHolder *label);
    void clear();

    // Routine messages reach the status label only.
    static bool isRoutine(const QString &message);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    const QVector<Row> &rows() const { return m_rows; }
    // The messages of the rows, oldest first.
    QStringList messages() const
    {
        QStringList out;
        for (const Row &row : m_rows)
            out << row.message;
        return out;
    }

    // For tests: the clock that stamps rows.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    bool foldIntoLastRow(const QString &message, const QDateTime &now);

    QVector<Row> m_rows;
    std::function<QDateTime()> m_clock;
};

// The one reporting call of the server, as the windows and engine use it.
void LogStatus(const QString &message);
// A row of the event log that leaves the status label as it is: for a failure that the status
// line of the options already tells (a failed save), so that the label keeps the server's own
// state, which the address check shows again when the server starts.
void LogEvent(const QString &message);
