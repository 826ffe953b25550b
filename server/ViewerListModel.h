#pragma once
// The viewer list of the main window: one row per address, newest viewer first, with the
// columns address, first seen, pictures and progress. ShowViewerList and UpdateViewerRow only
// record the latest values; the rows the list shows follow them through a coalesced refresh,
// at most ten times a second, so the picture server's answers never wait for the list's
// layout. A refresh touches only rows whose shown values differ from the latest ones.

#include "common/CoalescedRefresh.h"
#include "server/ViewerTable.h"

#include <QAbstractTableModel>
#include <QHash>

class ViewerListModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(bool scrollBarVisible READ scrollBarVisible NOTIFY layoutValuesChanged)
    Q_PROPERTY(int scrollBarMaximumTwips READ scrollBarMaximumTwips NOTIFY layoutValuesChanged)
public:
    enum Column { AddressColumn, FirstSeenColumn, PicturesColumn, ProgressColumn, ColumnCount };
    static constexpr int kVisibleRows = 17;
    static constexpr int kRowHeightTwips = 210;

    explicit ViewerListModel(QObject *parent = nullptr);

    void ShowViewerList(const ViewerTable &viewers);
    void UpdateViewerRow(const ViewerRecord &record);

    // Shows the latest values now rather than at the next refresh.
    void flush() { m_refresh.flush(); }

    // The list panel shows 17 rows; beyond that its scroll bar is shown and reaches the
    // last row.
    bool scrollBarVisible() const { return m_rows.size() > kVisibleRows; }
    int scrollBarMaximumTwips() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void layoutValuesChanged();

private:
    struct Row {
        QString key;
        QString address;
        QString firstSeen;
        int pictures = 0;
        int progress = 0;
        bool dirty = false;  // the latest values changed since the last refresh
    };
    void refresh();

    QVector<Row> m_rows;               // what the list shows
    QVector<Row> m_latest;             // the latest values, in the same order
    QHash<QString, int> m_latestByIp;  // address -> row of m_latest
    QVector<int> m_dirtyRows;
    bool m_rebuildPending = false;
    CoalescedRefresh m_refresh;
};
