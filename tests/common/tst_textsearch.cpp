/*
 * Checks InStrWord and IsWordBoundary. InStrWord gives the 1-based position of a case-insensitive
 * match of a word, or 0 when there is none. A match counts only if the characters on either side
 * are boundaries or the ends of the text. Letters are not boundaries, including ß, accented
 * letters and letters outside the basic plane. Digits, the underscore, blanks and punctuation are
 * boundaries.
 */
#include "common/TextSearch.h"

#include <QTest>

class TestTextSearch : public QObject {
    Q_OBJECT
private slots:
    void inStrWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("pos");
        QTest::newRow("whole word") << "the msvbvm60 file" << "msvbvm60" << 5;
        QTest::newRow("preceded by a letter") << "xmsvbvm60 file" << "msvbvm60" << 0;
        QTest::newRow("preceded by ß") << "ßcam" << "cam" << 0;
        QTest::newRow("preceded by an accented letter") << "écam" << "cam" << 0;
        QTest::newRow("followed by an accented letter") << "camé" << "cam" << 0;
        QTest::newRow("preceded by a digit") << "1cam" << "cam" << 2;
        QTest::newRow("followed by a digit") << "cam2" << "cam" << 1;
        QTest::newRow("underscore bounds") << "my_cam_x" << "cam" << 4;
        QTest::newRow("start of text") << "cam here" << "cam" << 1;
        QTest::newRow("end of text") << "the cam" << "cam" << 5;
        QTest::newRow("whole text") << "cam" << "cam" << 1;
        QTest::newRow("other case") << "The CAM" << "cam" << 5;
        // The first "cam" is followed by "e", so the match found is the one at position 8.
        QTest::newRow("second occurrence") << "camera cam" << "cam" << 8;
        QTest::newRow("empty word") << "cam" << "" << 0;
        QTest::newRow("empty text") << "" << "cam" << 0;
        QTest::newRow("word longer than text") << "ca" << "cam" << 0;
        // At position 1, "aa" is followed by "a"; at position 2, it is preceded by "a". Neither
        // counts, so the result is 0.
        QTest::newRow("overlap not considered") << "aaa" << "aa" << 0;
        QTest::newRow("letter outside the basic plane") << QString::fromUtf8("\xF0\x90\x90\x80" "cam") << "cam" << 0;
    }
    void inStrWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, pos);
        QCOMPARE(InStrWord(text, word), pos);
    }

    void isWordBoundary_data()
    {
        QTest::addColumn<QString>("c");
        QTest::addColumn<bool>("boundary");
        // An empty string is not counted as a boundary.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("ß") << "ß" << false;
        QTest::newRow("a") << "a" << false;
        QTest::newRow("Z") << "Z" << false;
        QTest::newRow("é") << "é" << false;
        QTest::newRow("Ä") << "Ä" << false;
        QTest::newRow("underscore") << "_" << true;
        QTest::newRow("digit") << "7" << true;
        QTest::newRow("blank") << " " << true;
        QTest::newRow("dot") << "." << true;
        QTest::newRow("backslash") << "\\" << true;
    }
    void isWordBoundary()
    {
        QFETCH(QString, c);
        QFETCH(bool, boundary);
        QCOMPARE(IsWordBoundary(c), boundary);
    }
};

// QTEST_APPLESS_MAIN creates no application object, which these string checks do not need.
QTEST_APPLESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
