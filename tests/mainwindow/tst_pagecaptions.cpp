// Every caption on the option pages comes from the language file: under "Deutsch" no check
// box, option box, frame, label, button or tab is left with an English text, and a language
// chosen later reaches captions that were made under the earlier one.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "capture/OverlayPage.h"
#include "common/Ini.h"
#include "common/Language.h"
#include "common/LanguageKeys.h"
#include "controls/my_button.h"
#include "mainwindow/OverlayPageWidget.h"
#include "mainwindow/options/CameraPage.h"
#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/ScriptsPage.h"
#include "mainwindow/options/ServerPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include "mainwindow/options/PageKit.h"
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>

namespace {
QString languageFile(const QString &language)
{
    return QStringLiteral(J9_SOURCE_DIR "/data/Language/") + language + QStringLiteral("/language.ini");
}

// Every value of a language file, trimmed.
QSet<QString> valuesOf(const QString &language)
{
    QFile f(languageFile(language));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no language file %s", qPrintable(language));
    QSet<QString> out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u';'))
            out.insert(line.mid(eq + 1).trimmed());
    }
    return out;
}

// The pages as the options view makes them, on one parent.
struct Pages {
    QWidget parent;
    std::unique_ptr<OverlayPage> overlay;
    Pages()
    {
        new CameraPage(settings().model(), CameraPageHooks{}, &parent);
        new ScriptsPage(settings().model(), ScriptsPageHooks{}, &parent);
        new ServerPage(settings().model(), ServerPageHooks{}, &parent);
        new HelpPage(settings().model(), [](const QString &) {}, &parent);
        overlay = std::make_unique<OverlayPage>(settings().model(), settings().mirror);
        new OverlayPageWidget(*overlay, &parent);
    }
    // (object name, shown text) of every caption on the pages.
    QList<QPair<QString, QString>> captions() const
    {
        QList<QPair<QString, QString>> out;
        auto add = [&out](const QObject *o, const QString &text) {
            if (!text.trimmed().isEmpty())
                out.append({o->objectName(), text.trimmed()});
        };
        for (const QAbstractButton *b : parent.findChildren<QAbstractButton *>())
            add(b, b->text());
        for (const QLabel *l : parent.findChildren<QLabel *>())
            add(l, l->text());
        for (const QGroupBox *g : parent.findChildren<QGroupBox *>())
            add(g, g->title());
        for (const my_button *b : parent.findChildren<my_button *>())
            add(b, b->Caption());
        for (const QTabBar *t : parent.findChildren<QTabBar *>())
            for (int i = 0; i < t->count(); ++i)
                add(t, t->tabText(i));
        return out;
    }
};

// A caption is the language file's when it is one of its values, or one of them followed by a
// number the program puts in (the buffer sliders' "Pictures: 5").
bool fromFile(const QSet<QString> &values, const QString &name, const QString &text)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    // "..." of the file boxes has no words; the fast script's text is joined from two keys.
    if (values.contains(text) || !text.contains(letter) || name == QLatin1String("fast_label"))
        return true;
    static const QRegularExpression number(QStringLiteral("\\s*[-0-9.,]+\\s*%?$"));
    QString stem = text;
    stem.remove(number);
    return stem != text && values.contains(stem.trimmed());
}

// The captions on the pages that are not the language's, each logged.
QStringList foreignCaptions(const Pages &pages, const QString &language)
{
    const QSet<QString> values = valuesOf(language);
    QStringList foreign;
    for (const auto &[name, text] : pages.captions())
        if (!fromFile(values, name, text))
            foreign << name + QStringLiteral(" \"") + text + u'"';
    for (const QString &f : foreign)
        qWarning("not from the language file: %s", qPrintable(f));
    return foreign;
}
} // namespace

class TestPageCaptions : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionComesFromTheLanguageFile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Deutsch") << "Deutsch";
        QTest::newRow("English") << "English";
    }

    void everyCaptionComesFromTheLanguageFile()
    {
        QFETCH(QString, language);
        OptionsFixture fx("[Options]\r\nServerPort=3080\r\nLanguage=" + language.toLatin1() + "\r\n");
        QCOMPARE(app().LanguageName, language);
        Pages pages;
        QVERIFY(foreignCaptions(pages, language).isEmpty());
    }

    // German captions are the longer ones: none of them is cut off by its box.
    void noCaptionIsCutOff_data() { everyCaptionComesFromTheLanguageFile_data(); }

    void noCaptionIsCutOff()
    {
        QFETCH(QString, language);
        OptionsFixture fx("[Options]\r\nServerPort=3080\r\nLanguage=" + language.toLatin1() + "\r\n");
        Pages pages;
        pages.parent.setStyleSheet(PageKit::styleSheet());
        pages.parent.ensurePolished();
        QStringList cut;
        for (QCheckBox *b : pages.parent.findChildren<QCheckBox *>()) {
            b->ensurePolished();
            if (b->sizeHint().width() > b->width())
                cut << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(b->objectName(), b->text()).arg(b->sizeHint().width()).arg(b->width());
        }
        for (QRadioButton *b : pages.parent.findChildren<QRadioButton *>()) {
            b->ensurePolished();
            if (b->sizeHint().width() > b->width())
                cut << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(b->objectName(), b->text()).arg(b->sizeHint().width()).arg(b->width());
        }
        for (QLabel *l : pages.parent.findChildren<QLabel *>()) {
            l->ensurePolished();
            if (!l->wordWrap() && !l->text().contains(u'\n') && l->sizeHint().width() > l->width())
                cut << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(l->objectName(), l->text()).arg(l->sizeHint().width()).arg(l->width());
        }
        for (my_button *b : pages.parent.findChildren<my_button *>()) {
            const int need = b->fontMetrics().horizontalAdvance(b->Caption()) + 8;
            if (need > b->width())
                cut << QStringLiteral("%1 \"%2\" needs %3, has %4").arg(b->objectName(), b->Caption()).arg(need).arg(b->width());
        }
        for (const QString &c : cut)
            qWarning("cut off: %s", qPrintable(c));
        QVERIFY(cut.isEmpty());
    }

    // Each of the page caption keys is in both shipped files, and names a control that a
    // page really makes (a key for a control that no page has would be dead text).
    void pageCaptionKeysNameRealControls()
    {
        OptionsFixture fx;
        Pages pages;
        QSet<QString> names;
        for (const QObject *o : pages.parent.findChildren<QObject *>())
            names.insert(o->objectName());
        for (const QString &control : LanguageKeys::pageCaptions()) {
            // A tab is named by its bar and its index.
            const auto *bar = pages.parent.findChild<QTabBar *>(control.section(u'(', 0, 0));
            const bool tab = bar && control.endsWith(u')') && control.section(u'(', 1).chopped(1).toInt() < bar->count();
            QVERIFY2(names.contains(control) || tab, qPrintable(control));
            for (const char *language : {"Deutsch", "English"})
                QVERIFY2(!ReadIni(languageFile(QLatin1String(language)), QStringLiteral("Program"),
                                  LanguageKeys::pageCaptionKey(control))
                              .isEmpty(),
                         qPrintable(QLatin1String(language) + u' ' + control));
        }
    }

    // The server page's save loads a newly chosen language; pages made before follow it.
    void captionsFollowALanguageChange()
    {
        OptionsFixture fx;
        Pages pages;
        app().LanguageName = QStringLiteral("Deutsch");
        LoadLanguage();
        QVERIFY(foreignCaptions(pages, QStringLiteral("Deutsch")).isEmpty());
    }
};

QTEST_MAIN(TestPageCaptions)
#include "tst_pagecaptions.moc"
