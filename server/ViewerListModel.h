#pragma once
// The viewer list of the main window: one row per address, newest viewer first, with the
// columns address, first seen, pictures and progress. Rebuilt by ShowViewerList, one row
// refreshed by UpdateViewerRow.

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
    };
    QVector<Row> m_rows;
    QHash<QString, int> m_rowByKey;
};
