#pragma once
// The viewer list (`ListviewBG` with `ListView1`), always beside the live video: one row per
// viewer of the picture server, from whatever model the server offers.

#include <QWidget>

class QAbstractItemModel;
class QTreeView;

class ViewerListPanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewerListPanel(QWidget *parent = nullptr);
    void setModel(QAbstractItemModel *model);
    QTreeView *ListView1() const { return m_list; }

private:
    void fitColumns();

    QTreeView *m_list;
};
