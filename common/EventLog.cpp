/*
 * Records status messages as rows of a list model. logStatus updates the given label, drops
 * routine messages and folds a repeat into the last row. Otherwise it trims the oldest row at the
 * cap and appends a stamped one. The begin/end calls around each change let an attached view
 * follow it. LogStatus and LogEvent both reach the shared AppState log.
 */
#include "common/EventLog.h"

#include "common/AppState.h"
#include "common/TextHolder.h"

#include <QLocale>

EventLog::EventLog(QObject *parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentDateTime(); })
{
}

// Matching is by prefix only, so any message that merely begins with one of these words, such as
// "remote host left", is routine.
bool EventLog::isRoutine(const QString &message)
{
    return message.startsWith(QStringLiteral("No User")) || message.startsWith(QStringLiteral("send Pic"))
        || message.startsWith(QStringLiteral("IP check")) || message.startsWith(QStringLiteral("remote"));
}

void EventLog::logStatus(const QString &message, TextHolder *label)
{
    if (label && label->isVisible())
        label->setText(message);
    if (isRoutine(message))
        return;
    const QDateTime now = m_clock();
    if (foldIntoLastRow(message, now))
        return;
    // Room is made only for a new row: a repeat counted on the last row takes none.
    if (m_rows.size() >= kMaxRows) {
        beginRemoveRows({}, 0, 0);
        m_rows.removeFirst();
        endRemoveRows();
    }
    const QLocale locale;
    // The system's time format, without the time zone that Qt's long format carries.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The first remove takes a zone marker together with its space and the second any bare one, so
    // "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(QStringLiteral(" t")).remove(u't');
    Row row{locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), timeFormat),
            message, 1, now};
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(row);
    endInsertRows();
}

bool EventLog::foldIntoLastRow(const QString &message, const QDateTime &now)
{
    if (m_rows.isEmpty())
        return false;
    Row &last = m_rows.last();
    const qint64 sinceFirstMs = last.at.msecsTo(now);
    // The window runs from the row's first message, not its latest repeat. With 1000 ms, copies at
    // 0, 600 and 1100 ms give one row counted twice and then a new row. A clock that went
    // backwards also starts a new row.
    if (last.message != message || sinceFirstMs < 0 || sinceFirstMs >= kFoldWindowMs)
        return false;
    ++last.repeats;
    const QModelIndex changed = index(int(m_rows.size()) - 1);
    emit dataChanged(changed, changed);
    return true;
}

QString EventLog::Row::shown() const
{
    // A message seen three times shows as "message (×3)", and a single one shows bare.
    return repeats > 1 ? message + QStringLiteral(" (\u00d7%1)").arg(repeats) : message;
}

void EventLog::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int EventLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant EventLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.time + QStringLiteral("  ") + r.shown();
    // The row is cut off at the panel's edge; the whole line shows when the pointer rests on it.
    case Qt::ToolTipRole: return r.time + QStringLiteral("  ") + r.shown();
    case TimeRole: return r.time;
    case MessageRole: return r.shown();
    default: return {};
    }
}

QHash<int, QByteArray> EventLog::roleNames() const
{
    return {{TimeRole, "time"}, {MessageRole, "message"}};
}

void LogStatus(const QString &message)
{
    AppState &a = app();
    a.log().logStatus(message, &a.lblDriver);
}

void LogEvent(const QString &message)
{
    app().log().logStatus(message, nullptr);
}
