// The help page: topics found at any depth and named by their relative path, the search that
// narrows them, opening and speaking a topic, the scroll bar's range, and the missing folder.
#include "mainwindow/helpers/OptionsTestKit.h"

#include "mainwindow/options/HelpPage.h"
#include "mainwindow/options/HelpTopics.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

// Each test builds its own help folder and page through Rig.
class TestHelpPage : public QObject {
    Q_OBJECT

    struct Rig {
        OptionsFixture fx;
        QStringList spoken;
        std::unique_ptr<HelpPage> page;
        QString folder;
        // Removing the folder first means no files from an earlier test remain.
        Rig()
        {
            folder = app().AppPath + QStringLiteral("/Language/English");
            QDir(folder).removeRecursively();
            // The Tips subfolder holds a second Server topic, one level deeper.
            QDir().mkpath(folder + QStringLiteral("/Tips"));
            write(QStringLiteral("Server.txt"), "Server help\nsecond line");
            write(QStringLiteral("Tips/Server.txt"), "Tip on the server");
            // Sixty lines are taller than the page, so the scroll bar gets a range above 1.
            write(QStringLiteral("Camera.txt"), QByteArray("Camera\n").repeated(60));
            // The upper-case extension still lists as "NOTES". language.ini is not a .txt file and
            // never lists.
            write(QStringLiteral("NOTES.TXT"), "");
            write(QStringLiteral("language.ini"), "[x]");
            // The speak callback only records each text it is given.
            page = std::make_unique<HelpPage>(settings().model(), [this](const QString &t) { spoken << t; });
            page->resize(636, 262);
            page->show();
        }
        void write(const QString &name, const QByteArray &text) const
        {
            QFile f(folder + u'/' + name);
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
        // Sorting makes the comparison ignore the order of the list.
        QStringList listed() const
        {
            QStringList out;
            for (int i = 0; i < page->Listhelp()->count(); ++i)
                out << page->Listhelp()->item(i)->text();
            out.sort();
            return out;
        }
        void choose(const QString &topic) const
        {
            // findItems with an exact match needs the full relative name, for example
            // "Tips/Server".
            const auto items = page->Listhelp()->findItems(topic, Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            page->Listhelp()->setCurrentItem(items.first());
        }
    };

private slots:
    void topicsAtAnyDepth()
    {
        Rig rig;
        app().LanguageName.clear();
        rig.page->pageShown();
        // A page shown with no language name set fills in "English".
        QCOMPARE(app().LanguageName, QStringLiteral("English"));
        QCOMPARE(rig.listed(), (QStringList{QStringLiteral("Camera"), QStringLiteral("NOTES"), QStringLiteral("Server"),
                                            QStringLiteral("Tips/Server")}));
        QVERIFY(rig.page->txthelp()->hasFocus() || !rig.page->isActiveWindow());
    }

    void searchNarrows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("kept");
        // The search matches parts of names and ignores case: "serv" keeps both Server topics and
        // "CAM" keeps Camera.
        QTest::newRow("serv") << "serv" << QStringList{QStringLiteral("Server"), QStringLiteral("Tips/Server")};
        QTest::newRow("case") << "CAM" << QStringList{QStringLiteral("Camera")};
        QTest::newRow("none") << "zzz" << QStringList();
    }

    void searchNarrows()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, kept);
        Rig rig;
        rig.page->pageShown();
        QTest::keyClicks(rig.page->txthelp(), typed);
        QCOMPARE(rig.listed(), kept);
        rig.page->txthelp()->clear();
        // Emptying the search brings back all four topics.
        QCOMPARE(rig.listed().size(), 4);
    }

    void openingSpeaksTheTopic()
    {
        Rig rig;
        rig.page->pageShown();
        rig.choose(QStringLiteral("Tips/Server"));
        const QRect at = rig.page->Listhelp()->visualItemRect(rig.page->Listhelp()->currentItem());
        // A single click on the topic opens it and speaks its text.
        QTest::mouseClick(rig.page->Listhelp()->viewport(), Qt::LeftButton, {}, at.center());
        QCOMPARE(rig.page->lblhelp()->text(), QStringLiteral("Tip on the server"));
        QCOMPARE(rig.spoken.last(), QStringLiteral("Tip on the server"));
        // A short text still shows the bar, with the range 0 to 1.
        QVERIFY(rig.page->VScroll2()->isVisible());
        QCOMPARE(rig.page->VScroll2()->maximum(), 1);
        rig.choose(QStringLiteral("Camera"));
        // Return in the search box opens the current topic.
        QTest::keyClick(rig.page->txthelp(), Qt::Key_Return);
        QVERIFY(rig.page->VScroll2()->maximum() > 1);
        // The bar counts in twips: its first value leaves the text's first line whole in
        // view, 600 twips move the text up by 40 pixels, and its end shows the last line.
        QCOMPARE(rig.page->VScroll2()->value(), 1);
        QCOMPARE(rig.page->lblhelp()->y(), 0);
        rig.page->VScroll2()->setValue(600);
        QCOMPARE(rig.page->lblhelp()->y(), -40);
        rig.page->VScroll2()->setValue(rig.page->VScroll2()->maximum());
        QWidget *clip = rig.page->lblhelp()->parentWidget();
        // At the maximum, the label's bottom lies within 8 pixels of the clip's bottom.
        QVERIFY(rig.page->lblhelp()->geometry().bottom() <= clip->height());
        QVERIFY(rig.page->lblhelp()->geometry().bottom() >= clip->height() - 8);
        rig.choose(QStringLiteral("NOTES"));
        // NOTES is empty, so the bar hides. UiBusy is clear again after the topic opens.
        rig.page->Listhelp_DblClick();
        QVERIFY(!rig.page->VScroll2()->isVisible());
        QVERIFY(!app().flags.UiBusy);
    }

    void nothingSelectedChangesNothing()
    {
        Rig rig;
        rig.page->pageShown();
        // With no current item, Return opens nothing and speaks nothing.
        rig.page->Listhelp()->clearSelection();
        rig.page->Listhelp()->setCurrentItem(nullptr);
        QTest::keyClick(rig.page->txthelp(), Qt::Key_Return);
        QVERIFY(rig.spoken.isEmpty());
        QVERIFY(!app().flags.UiBusy);
    }

    // Without the language folder the page says so once, when it opens; typing a search then
    // finds nothing, without a box per key.
    void missingFolderSaysSoOnce()
    {
        Rig rig;
        rig.page->pageShown();
        // The folder goes after the first show. The second show then finds it missing and asks one
        // prompt, whose text ends with the folder path.
        QDir(rig.folder).removeRecursively();
        rig.page->pageShown();
        QCOMPARE(rig.fx.prompts().asked.size(), 1);
        QVERIFY(rig.fx.prompts().asked.first().endsWith(rig.folder));
        QCOMPARE(rig.listed().size(), 0);
        QTest::keyClicks(rig.page->txthelp(), QStringLiteral("serv"));
        // Typing a search with the folder gone adds no further prompt.
        QCOMPARE(rig.fx.prompts().asked.size(), 1);
        QCOMPARE(rig.listed().size(), 0);
    }

    void noTopicFileSaysSo()
    {
        Rig rig;
        // Only language.ini remains, which is not a topic file.
        for (const char *f : {"Server.txt", "Tips/Server.txt", "Camera.txt", "NOTES.TXT"})
            QFile::remove(rig.folder + u'/' + QLatin1String(f));
        rig.page->pageShown();
        QCOMPARE(rig.page->txthelp()->text(), QStringLiteral("No helpfile found!"));
        QCOMPARE(rig.page->Listhelp()->count(), 0);
    }

    void topicNamesCannotLeaveTheFolder()
    {
        Rig rig;
        QString text;
        // "../English/Server" would land back in this same folder, yet the name is refused because
        // it holds "..".
        QVERIFY(!HelpTopics::readTopic(rig.folder, QStringLiteral("../English/Server"), &text));
        QVERIFY(HelpTopics::readTopic(rig.folder, QStringLiteral("Server"), &text));
    }
};

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
