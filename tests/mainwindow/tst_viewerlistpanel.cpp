// The viewer list panel beside the live picture.
#include "mainwindow/ViewerListPanel.h"

#include <QStandardItemModel>
#include <QScrollBar>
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
        int right = 0;
        for (int column = 0; column < row.size(); ++column) {
            const QRect cell = list->visualRect(model.index(0, column));
            QVERIFY2(cell.width() >= fm.horizontalAdvance(row.at(column)), qPrintable(row.at(column)));
            right = std::max(right, cell.right());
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
