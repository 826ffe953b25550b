// The start-up's report step: the screen line, the 96-dpi check and the language name.
#include "common/AppState.h"
#include "startup/SystemInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        AppState::resetForTests();
        app().setAppPath(m_dir.path());
        QFile::remove(app().IniFile);
    }

    void screenLine_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("line");
        const QString ok = QStringLiteral(" (OK)\r\n");
        const QString notOk = QStringLiteral(" (Achtung, kein 4:3 Format!)\r\n");
        QTest::newRow("1024 x 768") << 1024 << 768 << QStringLiteral("Screen:\r\n- 1024 x 768") + ok;
        QTest::newRow("800 x 600") << 800 << 600 << QStringLiteral("Screen:\r\n- 800 x 600") + ok;
        QTest::newRow("1400 x 1050") << 1400 << 1050 << QStringLiteral("Screen:\r\n- 1400 x 1050") + ok;
        QTest::newRow("1280 x 1024") << 1280 << 1024 << QStringLiteral("Screen:\r\n- 1280 x 1024") + notOk;
        QTest::newRow("1920 x 1080") << 1920 << 1080 << QStringLiteral("Screen:\r\n- 1920 x 1080") + notOk;
    }
    void screenLine()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, line);
        QCOMPARE(ScreenLine(w, h), line);
    }

    void dpiWarning_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("warned");
        QTest::newRow("96") << 96 << false;
        QTest::newRow("120") << 120 << true;
        QTest::newRow("unreadable") << 0 << true;
    }
    void dpiWarning()
    {
        QFETCH(int, dpi);
        QFETCH(bool, warned);
        SystemInfo info;
        SystemInfoHooks hooks = testHooks(dpi);
        QVERIFY(PrepareSystemReport(info, hooks));
        QCOMPARE(info.SmallFonts, !warned);
        QCOMPARE(app().scriptedPrompts().asked,
                 warned ? QStringList{QStringLiteral("Please set 96 dpi")} : QStringList());
        QCOMPARE(info.ScreenLine, QStringLiteral("Screen:\r\n- 1024 x 768 (OK)\r\n"));
    }

    void languageName_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("no file keeps the loader's choice") << false << QByteArray() << QStringLiteral("Deutsch");
        QTest::newRow("empty key gives English") << true << QByteArray("[Options]\r\nLanguage=\r\n") << QStringLiteral("English");
        QTest::newRow("stored") << true << QByteArray("[Options]\r\nLanguage=Deutsch\r\n") << QStringLiteral("Deutsch");
    }
    void languageName()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        if (fileExists) {
            QFile f(app().IniFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        app().LanguageName = QStringLiteral("Deutsch");
        SystemInfo info;
        QVERIFY(PrepareSystemReport(info, testHooks(96)));
        QCOMPARE(app().LanguageName, name);
    }

    void cancelledMainLoadStops()
    {
        SystemInfo info;
        SystemInfoHooks hooks = testHooks(120);
        hooks.loadMain = [] { return false; };
        QVERIFY(!PrepareSystemReport(info, hooks));
        QVERIFY(app().scriptedPrompts().asked.isEmpty());
    }

private:
    static SystemInfoHooks testHooks(int dpi)
    {
        SystemInfoHooks h;
        h.logicalDpiX = [dpi] { return dpi; };
        h.screenSizePx = [] { return QSize(1024, 768); };
        h.languageText = [](const QString &section, const QString &key) {
            return section == QStringLiteral("registration") && key == QStringLiteral("Fehler1")
                       ? QStringLiteral("Please set 96 dpi") : QString();
        };
        return h;
    }
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
