// The main window's own ways in, as long as the program wires no option pages or password
// window: the restore and options gates follow the stored switches instead of always opening.

#include "common/AppState.h"
#include "common/SettingsStore.h"
#include "mainwindow/MainHooks.h"

#include <QTest>

class TestMainHooks : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        SettingsStore::resetForTests();
    }

    void defaultGatesFollowTheSwitches_data()
    {
        QTest::addColumn<int>("passSwitch");
        QTest::addColumn<bool>("open");
        QTest::newRow("off") << 0 << true;
        QTest::newRow("on") << 1 << false;
    }

    void defaultGatesFollowTheSwitches()
    {
        QFETCH(int, passSwitch);
        QFETCH(bool, open);
        settings().mirror.MaxPass = passSwitch;
        settings().mirror.OptionPass = passSwitch;
        QList<bool> views;
        settings().hooks.setOptionsView = [&views](bool options) {
            views << options;
            QVERIFY(app().flags.UiBusy);
        };
        MainHooks hooks;
        QCOMPARE(hooks.CheckRestorePassword(), open);
        hooks.OpenOptionsWithPassword();
        QCOMPARE(views, open ? QList<bool>{true} : QList<bool>{});
        QVERIFY(!app().flags.UiBusy);
    }
};

QTEST_MAIN(TestMainHooks)
#include "tst_mainhooks.moc"
