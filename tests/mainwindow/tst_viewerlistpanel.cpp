// The viewer list panel beside the live picture.
#include "mainwindow/ViewerListPanel.h"

#include <QStandardItemModel>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

class TestViewerListPanel : public QObject {
    Q_OBJECT
private slots:
    // The four columns are wider than the panel, so the horizontal scroll bar shows; it must
    // keep the panel's dark look instead of the light system bar.
    void scrollBarKeepsTheDarkLook()
    {
        QStandardItemModel model(1, 4);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("127.0.0.1")));
        ViewerListPanel panel;
        panel.resize(213, 237);
        panel.setModel(&model);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *list = panel.findChild<QTreeView *>();
        QVERIFY(list);
        QWidget *bar = list->horizontalScrollBar();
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
