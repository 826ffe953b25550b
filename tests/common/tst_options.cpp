// The options model: value holders, option groups, length limits and the enabling rules that
// run when a control's value changes.

#include "helpers/SettingsFixture.h"

#include "common/OptionHandlers.h"
#include "common/SettingsCodec.h"

#include <QSignalSpy>
#include <QTest>

class TestOptions : public QObject {
    Q_OBJECT
private:
    // Rebuilt in `init` and freed in `cleanup`, so control values and enabled states never carry
    // over between tests.
    SettingsFixture *f = nullptr;
    OptionControl &c(const char *name) { return f->c(QLatin1String(name)); }

private slots:
    void init()
    {
        f = new SettingsFixture;
        f->setUp(false);
    }
    void cleanup() { delete f; }

    // Three calls with only two real changes (0 to 1, then 1 to 0) must emit exactly two signals.
    void setterSignalsOnlyRealChanges()
    {
        OptionControl &box = c("chkbewegung");
        QSignalSpy spy(&box, &OptionControl::valueChanged);
        box.setValue(1);
        box.setValue(1);
        box.setValue(0);
        QCOMPARE(spy.count(), 2);
    }

    // The buffer slider clamps to 0..50 and keeps fractional values.
    void sliderKeepsItsRange()
    {
        OptionControl &s = c("Slider_Pic_Puffer");
        s.setValue(80);
        QCOMPARE(s.value(), 50.0);
        s.setValue(-3);
        QCOMPARE(s.value(), 0.0);
        s.setValue(2.5);
        QCOMPARE(s.value(), 2.5);
    }

    // `getip2(0)` and `getip2(1)` act as one option group: setting either one clears the other.
    void optionButtonsFormAGroup()
    {
        c("getip2(1)").setValue(1);
        QCOMPARE(c("getip2(0)").intValue(), 0);
        c("getip2(0)").setValue(1);
        QCOMPARE(c("getip2(1)").intValue(), 0);
    }

    // An index past the list is rejected, and the list stays at -1 (nothing chosen). Index 0
    // selects the text "default".
    void listIndexOutOfRangeFails()
    {
        OptionControl &list = c("cmb_speakengines");
        QVERIFY(!list.setListIndex(3));
        QCOMPARE(list.listIndex(), -1);
        QVERIFY(list.setListIndex(0));
        QCOMPARE(list.text(), QStringLiteral("default"));
    }

    // 300 nines are cut to 254 characters. The overlay gets 100 lines of "ab\n" (300 characters).
    // The kept text must fit in 254 characters once its line breaks are encoded, must use CRLF,
    // and must not end on half a CRLF pair.
    void boxesAcceptWhatTheFileGivesBack()
    {
        c("txtport").setText(QString(300, u'9'));
        QCOMPARE(c("txtport").text().size(), 254);
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("ab\n");
        c("txtoverlay").setText(text);
        const QString kept = c("txtoverlay").text();
        QVERIFY(SettingsCodec::encodeLineBreaks(kept).size() <= 254);
        QVERIFY(!kept.endsWith(u'\r'));
        QVERIFY(kept.startsWith(QStringLiteral("ab\r\nab\r\n")));
    }

    // Setting each master to 1 must enable every listed dependent, and setting it to 0 must
    // disable them again.
    void enableRules_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QStringList>("dependents");
        QTest::newRow("chk_pass") << "chk_pass" << QStringList{"txtpass2"};
        QTest::newRow("chkmax_pass") << "chkmax_pass" << QStringList{"txtpass"};
        QTest::newRow("speakcheck") << "speakcheck" << QStringList{"cmb_speakengines"};
        QTest::newRow("piclimit") << "piclimit" << QStringList{"piclimitcount"};
        QTest::newRow("chksecondip") << "chksecondip" << QStringList{"txtip", "getip2(0)", "getip2(1)", "get_sec_ip"};
        QTest::newRow("chkverzclear") << "chkverzclear" << QStringList{"txtpicanz"};
        QTest::newRow("asFlatCheck1") << "asFlatCheck1" << QStringList{"einwahl"};
        QTest::newRow("einwahl") << "einwahl" << QStringList{"rascombo"};
    }
    void enableRules()
    {
        QFETCH(QString, master);
        QFETCH(QStringList, dependents);
        f->c(master).setValue(1);
        for (const QString &d : dependents)
            QVERIFY2(f->c(d).isEnabled(), qPrintable(d));
        f->c(master).setValue(0);
        for (const QString &d : dependents)
            QVERIFY2(!f->c(d).isEnabled(), qPrintable(d));
    }

    // Clearing a master also clears the boxes that depend on it. `einwahl` drops to 0 and
    // `rascombo` is disabled. Clearing `chkStart` clears the minimised start and `chkmax_pass`,
    // which in turn disables `txtpass`. The autostart hook records on, then off.
    void unTickingCascades()
    {
        c("asFlatCheck1").setValue(1);
        c("einwahl").setValue(1);
        c("asFlatCheck1").setValue(0);
        QCOMPARE(c("einwahl").intValue(), 0);
        QVERIFY(!c("rascombo").isEnabled());

        c("chkStart").setValue(1);
        c("chkStart_minimiert").setValue(1);
        c("chkmax_pass").setValue(1);
        c("chkStart").setValue(0);
        QCOMPARE(c("chkStart_minimiert").intValue(), 0);
        QCOMPARE(c("chkmax_pass").intValue(), 0);
        QVERIFY(!c("chkmax_pass").isEnabled());
        QVERIFY(!c("txtpass").isEnabled());
        QCOMPARE(f->hooks.autostartValues, (QList<bool>{true, false}));
    }

    void picSave_data()
    {
        QTest::addColumn<bool>("verzEnabledBefore");
        QTest::addColumn<int>("verzBefore");
        QTest::addColumn<int>("movement");
        QTest::addColumn<int>("verzAfter");
        QTest::addColumn<bool>("soundEnabled");
        QTest::newRow("disabled box gets ticked") << false << 0 << 0 << 1 << false;
        QTest::newRow("enabled box keeps its value") << true << 0 << 1 << 0 << true;
    }
    // Ticking `chkpicsave` sets `chkverzclear` only when that box was disabled, and an enabled box
    // keeps 0. `chksound` is enabled only when movement is on. Unticking clears `chkverzclear`,
    // disables the whole group, and must leave `UiBusy` unset.
    void picSave()
    {
        QFETCH(bool, verzEnabledBefore);
        QFETCH(int, verzBefore);
        QFETCH(int, movement);
        QFETCH(int, verzAfter);
        QFETCH(bool, soundEnabled);
        c("chkverzclear").setEnabled(verzEnabledBefore);
        c("chkverzclear").setValue(verzBefore);
        c("chkbewegung").setValue(movement);
        c("chkpicsave").setValue(1);
        QCOMPARE(c("chkverzclear").intValue(), verzAfter);
        QCOMPARE(c("chksound").isEnabled(), soundEnabled);
        for (const char *n : {"txtsavepath", "txtpicanz", "chkbewegung", "Slider_Pic_Bewegung", "Slider_value_Pic_Bewegung"})
            QVERIFY2(c(n).isEnabled(), n);
        c("chkpicsave").setValue(0);
        QCOMPARE(c("chkverzclear").intValue(), 0);
        for (const char *n : {"txtsavepath", "chkverzclear", "txtpicanz", "chkbewegung", "chksound", "Slider_Pic_Bewegung"})
            QVERIFY2(!c(n).isEnabled(), n);
        QVERIFY(!app().flags.UiBusy);
    }

    void warningsOnlyAfterActivation_data()
    {
        QTest::addColumn<bool>("activated");
        QTest::addColumn<int>("showMessages");
        QTest::addColumn<int>("boxes");
        QTest::newRow("loading") << false << 1 << 0;
        QTest::newRow("activated") << true << 1 << 1;
        QTest::newRow("messages off") << true << 0 << 0;
    }
    // A notice is shown only once the main window is activated and `ShowMessages` is non-zero.
    // While settings load, changes stay silent.
    void warningsOnlyAfterActivation()
    {
        QFETCH(bool, activated);
        QFETCH(int, showMessages);
        QFETCH(int, boxes);
        app().flags.MainActivated = activated;
        settings().mirror.ShowMessages = showMessages;
        settings().texts.set(QStringLiteral("main"), QStringLiteral("Message4"), QStringLiteral("m4"));
        c("chkStart").setValue(1);
        QCOMPARE(app().scriptedPrompts().asked.size(), boxes);
    }

    // The start-with-the-desktop notice belongs to switching it on; switching it off shows
    // nothing, but still clears the entry and the minimised start.
    void startNoticeOnlyWhenTicked_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("autostartOn");
        QTest::newRow("ticked") << 0 << 1 << 1 << true;
        QTest::newRow("unticked") << 1 << 0 << 0 << false;
    }
    // Each change calls the autostart hook exactly once. Ticking shows `Message4` and keeps the
    // minimised box's value. Unticking shows nothing and clears and disables the minimised box.
    void startNoticeOnlyWhenTicked()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, boxes);
        QFETCH(bool, autostartOn);
        c("chkStart").setValue(from);
        c("chkStart_minimiert").setValue(from);
        app().flags.MainActivated = true;
        settings().mirror.ShowMessages = 1;
        settings().texts.set(QStringLiteral("main"), QStringLiteral("Message4"), QStringLiteral("m4"));
        app().scriptedPrompts().asked.clear();
        const int callsBefore = f->hooks.autostartCalls;
        c("chkStart").setValue(to);
        QCOMPARE(app().scriptedPrompts().asked.size(), boxes);
        if (boxes)
            QCOMPARE(app().scriptedPrompts().asked.first(), QStringLiteral("m4"));
        QCOMPARE(f->hooks.autostartCalls, callsBefore + 1);
        QCOMPARE(f->hooks.autostartValues.last(), autostartOn);
        QCOMPARE(c("chkStart_minimiert").isEnabled(), autostartOn);
        QCOMPARE(c("chkStart_minimiert").intValue(), autostartOn ? from : 0);
    }

    // A failed autostart change puts the box back and shows no notice.
    void autostartFailureRevertsTheBox()
    {
        app().flags.MainActivated = true;
        settings().mirror.ShowMessages = 1;
        // The hook reports failure. The box must return to 0 while the hook is called only once,
        // so putting the box back does not ask the hook again.
        f->hooks.autostartResult = false;
        c("chkStart").setValue(1);
        QCOMPARE(c("chkStart").intValue(), 0);
        QCOMPARE(f->hooks.autostartCalls, 1);
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
        QVERIFY(!c("chkStart_minimiert").isEnabled());
    }

    // The text opacity slider writes into `TextAlphaEdit`. Turning on `chkforebackcolor` sets
    // `FontBackOnEdit` and disables `color(3)`. Switching `Check_Opacity` off and on again must
    // leave `Opaciti_Slider` visible.
    void overlayHandlersKeepTwins()
    {
        c("txt_opaciti_slider").setValue(120);
        QCOMPARE(settings().mirror.TextAlphaEdit, 120);
        // The text opacity slider starts at 1: what it shows is what the text gets.
        c("txt_opaciti_slider").setValue(0);
        QCOMPARE(c("txt_opaciti_slider").value(), 1.0);
        QCOMPARE(settings().mirror.TextAlphaEdit, 1);
        c("chkforebackcolor").setValue(1);
        QCOMPARE(settings().mirror.FontBackOnEdit, 1);
        QVERIFY(!c("color(3)").isEnabled());
        c("Check_Opacity").setValue(0);
        c("Check_Opacity").setValue(1);
        QVERIFY(c("Opaciti_Slider").isVisible());
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
