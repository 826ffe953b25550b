// The status line shows as much of its text as fits, cut with an ellipsis, in the narrow place
// of the camera view and the wide one of the options view.
#include "helpers/MainTestKit.h"

#include "common/AppState.h"
#include "common/SettingsStore.h"
#include "mainwindow/StatusLineLabel.h"

#include <QLabel>
#include <QTest>

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void longTextIsCutWithAnEllipsis()
    {
        MainFixture f;
        SettingsStore::resetForTests();
        MainWindow &w = f.loaded(f.recordingHooks());
        w.show();
        auto *line = w.findChild<StatusLineLabel *>(QStringLiteral("lblmenue"));
        QVERIFY(line);
        const QString text = QStringLiteral("Tick the overlays and effects you want; select one to set its options, "
                                            "double-click it to see it in the preview window.");
        app().lblmenue.setText(text);
        QTRY_COMPARE(line->fullText(), text);
        QVERIFY(line->text().endsWith(QChar(0x2026)));
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
        const int narrow = line->text().size();

        // The options view gives the line the window's width: more of the text shows.
        w.showViewControls(true);
        QVERIFY(line->text().size() > narrow);
        QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());

        // A short text shows whole, and line breaks do not hide the rest of it.
        app().lblmenue.setText(QStringLiteral("OK\r\nready"));
        QTRY_COMPARE(line->text(), QStringLiteral("OK ready"));
        QCOMPARE(line->fullText(), QStringLiteral("OK\r\nready"));
    }
};

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
