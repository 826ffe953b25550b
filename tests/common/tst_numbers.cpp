/*
 * Checks the `j9` number helpers: rounding halves to the even neighbour, reading a leading integer
 * or number from text, and packing colours as BGR integers. Each is a plain function of its input,
 * so the data rows need no fixture and do not depend on each other.
 */
#include "common/Numbers.h"

#include <QTest>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    // 7.5 gives 8, but 6.5 gives 6 and 0.5 gives 0, because halves go to the even neighbour. -2.5
    // gives -2. 2.4999 is below the half and rounds down to 2.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<long long>("out");
        QTest::newRow("7.5") << 7.5 << 8LL;
        QTest::newRow("6.5") << 6.5 << 6LL;
        QTest::newRow("-2.5") << -2.5 << -2LL;
        QTest::newRow("2.4999") << 2.4999 << 2LL;
        QTest::newRow("0.5") << 0.5 << 0LL;
    }
    void roundHalfEven()
    {
        QFETCH(double, in);
        QFETCH(long long, out);
        QCOMPARE(j9::roundToInt(in), out);
    }

    // A leading blank is skipped and a minus sign is kept. No digits, or empty text, gives 0. For
    // `7.5kg`, the integer reader stops at the point (7) while the number reader takes the
    // fraction (7.5).
    void leading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<long long>("integer");
        QTest::addColumn<double>("number");
        QTest::newRow("3080x") << "3080x" << 3080LL << 3080.0;
        QTest::newRow("blank first") << " 12" << 12LL << 12.0;
        QTest::newRow("negative") << "-4a" << -4LL << -4.0;
        QTest::newRow("none") << "abc" << 0LL << 0.0;
        QTest::newRow("empty") << "" << 0LL << 0.0;
        QTest::newRow("fraction") << "7.5kg" << 7LL << 7.5;
    }
    void leading()
    {
        QFETCH(QString, text);
        QFETCH(long long, integer);
        QFETCH(double, number);
        QCOMPARE(j9::leadingInteger(text), integer);
        QCOMPARE(j9::leadingNumber(text), number);
    }

    // Red (255, 0, 0) packs into `0x0000FF`, so red sits in the low byte. Colour (1, 2, 3) packs
    // into `0x030201` and unpacks back to the same colour.
    void colours()
    {
        QCOMPARE(j9::rgbToBgr(255, 0, 0), 0x0000FFu);
        QCOMPARE(j9::bgrFromColor(QColor(1, 2, 3)), 0x030201u);
        QCOMPARE(j9::colorFromBgr(0x030201u), QColor(1, 2, 3));
    }
};

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
