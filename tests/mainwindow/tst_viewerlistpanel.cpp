// The viewer list panel beside the live picture.
#include "mainwindow/ViewerListPanel.h"

#include <QStandardItemModel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

class TestViewerListPanel : public QObject {
    Q_OBJECT
private slots:
    // In the window's own size every column shows whole, the progress column included: no
    // horizontal scroll bar hides one.
    void allColumnsFit()
    {
        QStandardItemModel model(1, 4);
        const QStringList row{QStringLiteral("192.168.178.100"), QStringLiteral("22:14:05"), QStringLiteral("12345"),
                              QStringLiteral("100%")};
        for (int column = 0; column < row.size(); ++column)
            model.setItem(0, column, new QStandardItem(row.at(column)));
        ViewerListPanel panel;
        panel.resize(213, 237);
        panel.setModel(&model);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTreeView *list = panel.ListView1();
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const QFontMetrics fm(list->font());
        // The text's room is the cell less its padding and the style's margin on each side.
        const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        int right = 0;
        for (int column = 0; column < row.size(); ++column) {
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.rect = list->visualRect(model.index(0, column));
            option.features = QStyleOptionViewItem::HasDisplay;
            option.text = row.at(column);
            option.font = list->font();
            const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
            QVERIFY2(text.width() - 2 * textMargin >= fm.horizontalAdvance(row.at(column)), qPrintable(row.at(column)));
            right = std::max(right, option.rect.right());
        }
        QVERIFY(right < list->viewport()->width());
        // A picture for a look by eye when J9_SHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("J9_SHOTS"); !folder.isEmpty())
            panel.grab().save(folder + QStringLiteral("/viewer-list.png"));
    }

    // A long list scrolls with a bar in the panel's dark look, not the light system bar.
    void scrollBarKeepsTheDarkLook()
    {
        QStandardItemModel model(40, 4);
        for (int r = 0; r < 40; ++r)
            model.setItem(r, 0, new QStandardItem(QStringLiteral("127.0.0.%1").arg(r + 1)));
        ViewerListPanel panel;
        panel.resize(213, 237);
        panel.setModel(&model);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QWidget *bar = panel.ListView1()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const QImage shot = bar->grab().toImage();
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) > 160)
                    ++light;
        QCOMPARE(light, 0);
    }
};

QTEST_MAIN(TestViewerListPanel)
#include "tst_viewerlistpanel.moc"
