/*
 * Drives my_Combo through its public calls and synthetic input, then checks the events it raises,
 * its text, its list contents and the heights it takes. A pure height table is checked first
 * through listHeightAfterAdd. clearAndAdd and openAndCloseChangeTheHeight then expect the same 54
 * for three items from the live control. recordEvents records event order into a heap list
 * attached to the control as a dynamic property. events() reads that list back, and each test that
 * records must delete it itself.
 */
#include "controls/my_Combo.h"
#include "helpers/MouseSend.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

class TestMyCombo : public QObject {
    Q_OBJECT

    static QStringList recordEvents(my_Combo &c, QObject *context)
    {
        // The list outlives this call and is reached later through the "events" property; the test
        // that calls this owns it and frees it with delete &events(c).
        auto *events = new QStringList;
        QObject::connect(&c, &my_Combo::Click, context, [events] { *events << "Click"; });
        QObject::connect(&c, &my_Combo::Changed, context, [events] { *events << "Changed"; });
        // The raw address is stored as a quintptr so a plain QVariant can carry it; events() casts
        // it back to the list.
        c.setProperty("events", QVariant::fromValue(reinterpret_cast<quintptr>(events)));
        return {};
    }
    static QStringList &events(my_Combo &c)
    {
        // Only valid after recordEvents ran on the same control and before the list is deleted.
        return *reinterpret_cast<QStringList *>(c.property("events").value<quintptr>());
    }

private slots:
    void heightTable_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("first item keeps the height") << 16 << 0 << 16;
        QTest::newRow("second item") << 16 << 1 << 34;
        QTest::newRow("third item, steps of 18") << 34 << 2 << 54;
        // A height of 126 grows only to 132, and a height already at 132 or more comes back
        // unchanged, as the next two rows show.
        QTest::newRow("seventh item stops at 132") << 126 << 6 << 132;
        QTest::newRow("eighth item stays") << 132 << 7 << 132;
        QTest::newRow("over the limit stays") << 140 << 3 << 140;
    }
    void heightTable()
    {
        QFETCH(int, height);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(my_Combo::listHeightAfterAdd(height, count), expected);
    }

    void clearAndAdd()
    {
        my_Combo c;
        c.resize(160, 20);
        c.setText(QStringLiteral("cam"));
        c.Clear();
        QCOMPARE(c.listHeight(), 16);
        QCOMPARE(c.ListCount(), 0);
        QCOMPARE(c.Text(), QString());
        for (const char *name : {"a", "b", "c"})
            c.AddItem(QString::fromLatin1(name));
        QCOMPARE(c.ListCount(), 3);
        // Three adds from the cleared 16 follow the table: 16, then 34, then 54.
        QCOMPARE(c.listHeight(), 54);
        QCOMPARE(c.List(1), QStringLiteral("b"));
        // An index past the end gives an empty string rather than failing.
        QCOMPARE(c.List(9), QString());
    }

    void choosingADifferentItem()
    {
        my_Combo c;
        c.resize(160, 20);
        c.AddItem(QStringLiteral("V4L2 camera"));
        c.AddItem(QStringLiteral("Test pattern"));
        recordEvents(c, this);
        c.ListIndex(1);
        // Moving to a new index raises Click, Changed, Click; choosing the index already shown
        // raises only Click, as the second call checks.
        QCOMPARE(events(c), QStringList({"Click", "Changed", "Click"}));
        QCOMPARE(c.Text(), QStringLiteral("Test pattern"));
        QCOMPARE(c.GetListIndex(), 1);
        events(c).clear();
        c.ListIndex(1);
        QCOMPARE(events(c), QStringList({"Click"}));
        delete &events(c);
    }

    void typingRaisesClickAndChanged()
    {
        my_Combo c;
        recordEvents(c, this);
        QTest::keyClicks(c.textBox(), QStringLiteral("ab"));
        // Each typed character raises its own Click then Changed pair.
        QCOMPARE(events(c), QStringList({"Click", "Changed", "Click", "Changed"}));
        delete &events(c);
    }

    void openAndCloseChangeTheHeight()
    {
        my_Combo c;
        c.resize(160, 20);
        c.show();
        for (const char *name : {"a", "b", "c"})
            c.AddItem(QString::fromLatin1(name));
        const int tb = c.textBoxHeight();
        QCOMPARE(c.height(), tb);
        clickAt(c.dropButton(), QPointF(3, 3));
        QVERIFY(c.isListOpen());
        // Opening grows the control by the list height for three items plus one pixel, and the
        // list sits one pixel below the text box.
        QCOMPARE(c.height(), tb + 54 + 1);
        QCOMPARE(c.listBox()->geometry().top(), tb + 1);
        clickAt(c.textBox(), QPointF(3, 3));  // closes without choosing
        QVERIFY(!c.isListOpen());
        QCOMPARE(c.height(), tb);
        QCOMPARE(c.Text(), QString());
    }

    void releaseOutsideTheListCloses()
    {
        QWidget host;
        auto *c = new my_Combo(&host);
        auto *other = new QWidget(&host);
        other->setGeometry(0, 150, 100, 40);
        c->setGeometry(0, 0, 160, 20);
        host.resize(200, 200);
        host.show();
        c->AddItem(QStringLiteral("a"));
        c->AddItem(QStringLiteral("b"));
        clickAt(c->dropButton(), QPointF(3, 3));
        QVERIFY(c->isListOpen());
        clickAt(other, QPointF(5, 5));
        QVERIFY(!c->isListOpen());
        // Closing by a press elsewhere chooses nothing, so the text stays empty.
        QCOMPARE(c->Text(), QString());
    }

    void clickingAnItemChoosesAndCloses()
    {
        my_Combo c;
        c.resize(160, 20);
        c.show();
        c.AddItem(QStringLiteral("first"));
        c.AddItem(QStringLiteral("second"));
        clickAt(c.dropButton(), QPointF(3, 3));
        QListWidget *list = c.listBox();
        const QRect item = list->visualItemRect(list->item(1));
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(c.Text(), QStringLiteral("second"));
        QVERIFY(!c.isListOpen());
    }

    void dropButtonLooks()
    {
        my_Combo c;
        c.resize(160, 20);
        moveTo(c.dropButton(), QPointF(2, 2));
        // Hovering the drop button draws look 1, and disabling the control draws look 2.
        QCOMPARE(c.drawnButtonLook(), 1);
        c.setEnabled(false);
        QCOMPARE(c.drawnButtonLook(), 2);
        c.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        QCOMPARE(c.drawnButtonLook(), 0);  // a font change draws the normal button, even now
    }

    void listKeepsItsFont()
    {
        my_Combo c;
        const QFont before = c.listBox()->font();
        c.setFont(QFont(QStringLiteral("Liberation Serif"), 20));
        // Only the text box follows setFont; the list keeps the font it had before.
        QCOMPARE(c.listBox()->font(), before);
        QCOMPARE(c.textBox()->font().pointSize(), 20);
    }
};

QTEST_MAIN(TestMyCombo)
#include "tst_mycombo.moc"
