// The language list, the language loader with its effect tables, the slider captions, and the
// two shipped language files.

#include "helpers/SettingsFixture.h"

#include "common/EventLog.h"
#include "common/IniDocument.h"
#include "common/Language.h"
#include "common/LanguageKeys.h"

#include <QDirIterator>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

// Parses `data/Language/<language>/language.ini` straight from the source tree, so the key checks
// see the files as shipped rather than a copy in the fixture folder.
IniDocument shipped(const QString &language)
{
    QFile f(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini"));
    f.open(QIODevice::ReadOnly);
    return IniDocument::fromBytes(f.readAll());
}

// Every (section, key) that the sources ask of the language texts by name.
QSet<QPair<QString, QString>> keysUsedInSources()
{
    // Collects each literal `texts.text(...)` or `texts().text(...)` lookup into a set, so a key
    // used in many places is listed once. Lookups whose section or key is built at run time are
    // not matched and so are not checked.
    QSet<QPair<QString, QString>> used;
    // The optional `()` covers both the member and the accessor, and `\s*` allows blanks and line
    // breaks between the arguments. Example: `texts().text(QStringLiteral("main"),
    // QStringLiteral("Message1"))` yields (`main`, `Message1`). A key that is empty or contains a
    // quote is not captured.
    const QRegularExpression call(QStringLiteral(
        R"re(texts(?:\(\))?\.text\(\s*QStringLiteral\("([^"]+)"\)\s*,\s*QStringLiteral\("([^"]+)"\)\s*\))re"));
    // Only these top-level source folders are searched, each with its subfolders, and only `.cpp`
    // and `.h` files.
    for (const char *folder : {"common", "capture", "server", "publish", "platform", "mainwindow", "startup", "controls",
                               "effects", "imgx", "viewer"}) {
        QDirIterator it(QStringLiteral(J9_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            const QString src = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(src); m.hasNext();) {
                const auto match = m.next();
                used.insert({match.captured(1), match.captured(2)});
            }
        }
    }
    return used;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private:
    // Created in `init` and deleted in `cleanup`, so every test gets its own settings folder and
    // controls.
    SettingsFixture *f = nullptr;

    // Puts a `language.ini` under the fixture's `Language/<name>` folder. The IniFile cache is
    // cleared only after the file is closed, so a following load starts from the bytes just
    // written.
    void writeLanguage(const QString &name, const QByteArray &bytes)
    {
        const QString folder = f->dir.filePath(QStringLiteral("Language/") + name);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/language.ini"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        IniFile::clearCache();
    }

private slots:
    void init()
    {
        f = new SettingsFixture;
        f->setUp(false);
    }
    void cleanup() { delete f; }

    // Expected list: folders sorted without regard to case (`Alpha`, `beta`, `zeta`), the
    // dot-prefixed folder left out, and the plain file `readme.txt` listed like a folder.
    void listSortedWithoutDotEntries()
    {
        for (const char *d : {"zeta", "Alpha", "beta", ".hidden"})
            QDir().mkpath(f->dir.filePath(QStringLiteral("Language/") + QLatin1String(d)));
        QFile(f->dir.filePath(QStringLiteral("Language/readme.txt"))).open(QIODevice::WriteOnly);
        ListLanguages();
        QCOMPARE(f->c(QStringLiteral("Combo_Sprache")).items(),
                 (QStringList{"Alpha", "beta", "readme.txt", "zeta"}));
    }

    // With no `Language` folder at all, the combo ends up empty and the call does not fail.
    void listWithoutFolderIsEmpty()
    {
        ListLanguages();
        QCOMPARE(f->c(QStringLiteral("Combo_Sprache")).count(), 0);
    }

    // Parent steps, a bare `..`, slashes and backslashes are all refused, because each could point
    // outside the `Language` folder.
    void unsafeNamesRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../English";
        QTest::newRow("dots") << "..";
        QTest::newRow("slash") << "English/../../etc";
        QTest::newRow("backslash") << "a\\b";
    }
    // A valid English file sits next to the refused name. Loading must still leave the texts empty
    // and show a message starting with "language name refused" in `lblDriver`.
    void unsafeNamesRefused()
    {
        QFETCH(QString, name);
        writeLanguage(QStringLiteral("English"), "[main]\nMessage1=hello\n");
        QVERIFY(!Language::isSafeName(name));
        app().LanguageName = name;
        LoadLanguage();
        QCOMPARE(settings().texts.text(QStringLiteral("main"), QStringLiteral("Message1")), QString());
        QVERIFY(app().lblDriver.text().startsWith(QStringLiteral("language name refused")));
    }

    // Worked values. Effect 1, parameter 1 is stored as 6.5 and read as 6. Parameter 2 has no
    // stored value, so it takes its default of 1. Effect 2 is stored as `12abc` and read as its
    // leading number, 12. Effect 3's default of 7.5 becomes 8. Effects 1 and 2 are enabled from
    // `OVE1` and `OVE2`, and the missing `OVE3` gives 0. These results match round-half-to-even.
    void effectTables()
    {
        writeLanguage(QStringLiteral("Test"),
                      "[OV]\nOVcount=3\n1_OV_C=One\n1_OV_P=2\n1_OV_PC1=a\n1_OV_CV1=slider\n1_OV_Pmin1=0\n1_OV_Pmax1=100\n"
                      "1_OV_Pdef1=10\n1_OV_PC2=b\n1_OV_CV2=check\n1_OV_Pmin2=0\n1_OV_Pmax2=1\n1_OV_Pdef2=1\n"
                      "2_OV_C=Two\n2_OV_P=1\n2_OV_Pdef1=4\n3_OV_C=Three\n3_OV_P=1\n3_OV_Pdef1=7.5\n");
        f->writeIni("[OV]\nOVE1=1\nOVE2=2\n1_OV_P_value1=6.5\n2_OV_P_value1=12abc\n");
        app().LanguageName = QStringLiteral("Test");
        LoadLanguage();
        const SettingsMirror &m = settings().mirror;
        QCOMPARE(m.EffectCount, 3);
        QCOMPARE(m.EffectTable.at(1).params.at(1).value, 6.0);
        QCOMPARE(m.EffectTable.at(1).params.at(2).value, 1.0);
        QCOMPARE(m.EffectTable.at(1).params.at(2).kind, QStringLiteral("check"));
        QCOMPARE(m.EffectTable.at(2).enabled, 2);
        QCOMPARE(m.EffectTable.at(2).params.at(1).value, 12.0);
        QCOMPARE(m.EffectTable.at(3).params.at(1).defaultValue, 8.0);
        QCOMPARE(m.EffectTable.at(3).enabled, 0);
        // `EffectTableEdit` is a separate table: changing it must leave the loaded `EffectTable`
        // unchanged.
        settings().mirror.EffectTableEdit[1].params[1].value = 99;
        QCOMPARE(m.EffectTable.at(1).params.at(1).value, 6.0);
    }

    // Expected without a language file: no effects, and the table keeps only its slot 0 (effects
    // count from 1). Captions are cleared, `txtoverlay` keeps its user text and `piclimitcount`
    // keeps its offset, but `txtpicanz` falls back to a left offset of 0.
    void missingFile()
    {
        f->c(QStringLiteral("txtoverlay")).setText(QStringLiteral("mine"));
        f->c(QStringLiteral("piclimitcount")).setLeftTwips(500);
        f->c(QStringLiteral("txtpicanz")).setLeftTwips(500);
        f->c(QStringLiteral("Frame_Cam")).setCaption(QStringLiteral("x"));
        app().LanguageName = QStringLiteral("Nowhere");
        LoadLanguage();
        QCOMPARE(settings().mirror.EffectCount, 0);
        QCOMPARE(settings().mirror.EffectTable.size(), 1);
        QCOMPARE(f->c(QStringLiteral("Frame_Cam")).caption(), QString());
        QCOMPARE(f->c(QStringLiteral("txtoverlay")).text(), QStringLiteral("mine"));
        QCOMPARE(f->c(QStringLiteral("piclimitcount")).leftTwips(), 500);
        QCOMPARE(f->c(QStringLiteral("txtpicanz")).leftTwips(), 0);
    }

    // Expected mapping from keys to controls: `save` sets `cmd_save`, and `verzclear` sets
    // `chkverzclear`. A trailing number becomes the control index: `scriptlabel20` sets
    // `scriptlabel(20)` and `servertab2` sets `servertab(2)`. In `asFlatFrame21`, only the last
    // digit is the index, giving `asFlatFrame2(1)`. In `fast_label`, only the lower-case `vbCrLf`
    // becomes CRLF, and `fast_label2` is appended without its leading blank. `txtpicanz=77x` gives
    // an offset of 77, while `piclimitcount` keeps 5.
    void captionsAndDefaults()
    {
        writeLanguage(QStringLiteral("Test"),
                      "[Help]\nfast_label=oneVbCrLf-vbCrLftwo\nfast_label2= three\n[generally]\nsave=Store\nverzclear=Keep\n"
                      "scriptlabel20=Server\nasFlatFrame21=Frame\nstandard_txt0=ftp.example\ntxtoverlay=Hello\n"
                      "piclimitcount_left=12x\ntxtpicanz=77x\nservertab2=More\n[pic_menue]\nframemenuecaption3=Overlay\n");
        f->c(QStringLiteral("piclimitcount")).setLeftTwips(5);
        app().LanguageName = QStringLiteral("Test");
        LoadLanguage();
        QCOMPARE(f->c(QStringLiteral("fast_label")).caption(), QStringLiteral("oneVbCrLf-\r\ntwothree"));
        QCOMPARE(f->c(QStringLiteral("cmd_save")).caption(), QStringLiteral("Store"));
        QCOMPARE(f->c(QStringLiteral("chkverzclear")).caption(), QStringLiteral("Keep"));
        QCOMPARE(f->c(QStringLiteral("scriptlabel(20)")).caption(), QStringLiteral("Server"));
        QCOMPARE(f->c(QStringLiteral("asFlatFrame2(1)")).caption(), QStringLiteral("Frame"));
        QCOMPARE(f->c(QStringLiteral("servertab(2)")).caption(), QStringLiteral("More"));
        QCOMPARE(f->c(QStringLiteral("standard_txt(0)")).text(), QStringLiteral("ftp.example"));
        QCOMPARE(f->c(QStringLiteral("txtoverlay")).text(), QStringLiteral("Hello"));
        QCOMPARE(f->c(QStringLiteral("piclimitcount")).leftTwips(), 5);
        QCOMPARE(f->c(QStringLiteral("txtpicanz")).leftTwips(), 77);
        QCOMPARE(f->c(QStringLiteral("Frame_Overlay")).caption(), QStringLiteral("Overlay"));
    }

    // Each caption is the language label, a blank and the slider value, using the system decimal
    // point (2.5 shows as "2,5" under a German locale). The motion slider adds " %".
    // `slider_value_min` has no text, so it shows just " 100".
    void sliderCaptions()
    {
        writeLanguage(QStringLiteral("Test"), "[generally]\nslider_value_pics=Pictures:\nslider_value_Pic_Bewegung=Motion:\n");
        app().LanguageName = QStringLiteral("Test");
        LoadLanguage();
        f->c(QStringLiteral("Slider_Pic_Puffer")).setValue(2.5);
        f->c(QStringLiteral("Slider_Pic_Bewegung")).setValue(30);
        const QString point = QLocale::system().decimalPoint();
        QCOMPARE(f->c(QStringLiteral("slider_value_pics")).caption(), QStringLiteral("Pictures: 2") + point + u'5');
        QCOMPARE(f->c(QStringLiteral("Slider_value_Pic_Bewegung")).caption(), QStringLiteral("Motion: 30 %"));
        QCOMPARE(f->c(QStringLiteral("slider_value_min")).caption(), QStringLiteral(" 100"));
    }

    // The two shipped languages. The other `shipped*` tests reuse these rows.
    void shippedFilesHaveEveryKey_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Deutsch") << "Deutsch";
    }
    // The required keys are the fixed list, every literal lookup found in the sources, and the
    // parameter count of each of the 14 effects. Each must be present and non-empty. Per-effect
    // keys need only be present.
    void shippedFilesHaveEveryKey()
    {
        QFETCH(QString, language);
        const IniDocument doc = shipped(language);
        auto wanted = LanguageKeys::allFixed();
        const auto usedInSources = keysUsedInSources();
        // Guards the scanner: if the pattern stopped matching, the set would be empty and the test
        // would pass without checking anything.
        QVERIFY(usedInSources.contains({QStringLiteral("main"), QStringLiteral("Message1")}));
        for (const auto &used : usedInSources)
            wanted.append(used);
        for (int n = 1; n <= 14; ++n)
            wanted.append({QStringLiteral("OV"), QStringLiteral("%1_OV_P").arg(n)});
        for (const auto &[section, key] : wanted) {
            const auto v = doc.value(section, key);
            QVERIFY2(v && !v->isEmpty(), qPrintable(language + u' ' + section + u'/' + key));
        }
        for (int n = 1; n <= 14; ++n) {
            // `QVERIFY2` returns from the test on failure, so this dereference runs only after
            // every `%1_OV_P` value has been found.
            const int params = doc.value(QStringLiteral("OV"), QStringLiteral("%1_OV_P").arg(n))->toInt();
            for (const QString &key : LanguageKeys::ovEffect(n, params))
                QVERIFY2(doc.value(QStringLiteral("OV"), key).has_value(), qPrintable(language + u' ' + key));
        }
    }

    void shippedFilesAreWellFormed_data() { shippedFilesHaveEveryKey_data(); }
    // A file passes when it is valid UTF-8, every LF belongs to a CRLF pair, and every non-comment
    // value is at most 254 characters once trimmed. Lines with no `=`, or with `=` as their first
    // character, are skipped.
    void shippedFilesAreWellFormed()
    {
        QFETCH(QString, language);
        QFile file(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        QVERIFY(!utf8.hasError());
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        for (const QString &line : text.split(QStringLiteral("\r\n"))) {
            const int eq = int(line.indexOf(u'='));
            if (eq > 0 && !line.startsWith(u';'))
                QVERIFY2(line.mid(eq + 1).trimmed().size() <= 254, qPrintable(line.left(40)));
        }
    }

    // The effects are numbered as the effect pass numbers its filters, each with at least the
    // parameters its filter reads, and sensible ranges.
    void shippedEffectsFitTheDispatch_data() { shippedFilesHaveEveryKey_data(); }
    // The shipped file is first copied into the fixture folder and the table is built from that
    // copy. The file must hold exactly 14 effects, and effect n must have `needed[n]` parameters
    // (slot 0 is unused). No values are stored, so each parameter's value must equal its default.
    void shippedEffectsFitTheDispatch()
    {
        QFETCH(QString, language);
        writeLanguage(language, [&] {
            QFile file(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini"));
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }());
        int count = 0;
        const EffectTableType table = Language::buildEffectTable(
            f->dir.filePath(QStringLiteral("Language/") + language + QStringLiteral("/language.ini")), QString(), &count);
        QCOMPARE(count, 14);
        const int needed[15] = {0, 0, 2, 4, 0, 2, 1, 1, 3, 1, 2, 1, 1, 1, 0};
        for (int n = 1; n <= 14; ++n) {
            QCOMPARE(table.at(n).paramCount, needed[n]);
            for (int p = 1; p <= table.at(n).paramCount; ++p) {
                const EffectParam &param = table.at(n).params.at(p);
                QVERIFY(param.kind == QLatin1String("slider") || param.kind == QLatin1String("check"));
                QVERIFY(param.minimum <= param.defaultValue && param.defaultValue <= param.maximum);
                QCOMPARE(param.value, param.defaultValue);
                QVERIFY(!param.caption.isEmpty());
            }
        }
    }

    void shippedHelpTopics_data() { shippedFilesHaveEveryKey_data(); }
    // Every `.txt` topic under the language folder, including subfolders, must be non-empty and
    // use CRLF line endings, and there must be at least two topics.
    void shippedHelpTopics()
    {
        QFETCH(QString, language);
        QDirIterator it(QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language, {QStringLiteral("*.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int topics = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(!bytes.isEmpty());
            QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
            ++topics;
        }
        QVERIFY(topics >= 2);
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
