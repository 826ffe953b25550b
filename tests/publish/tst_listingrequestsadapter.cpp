#include "publish/ListingRequestsAdapter.h"

#include <QTest>

// The listing entry travels from ListingText to ListingSet as one text; every value must come
// back whole, whatever characters it holds.
class TestListingRequestsAdapter : public QObject {
    Q_OBJECT

private slots:
    void pairsSurviveTheText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("My Cam");
        QTest::newRow("separators") << QStringLiteral("a&b=c%d+e");
        QTest::newRow("line breaks") << QStringLiteral("line 1\r\nline 2");
        QTest::newRow("umlauts") << QStringLiteral("Kamera über Köln");
        QTest::newRow("empty") << QString();
    }

    void pairsSurviveTheText()
    {
        QFETCH(QString, value);
        const ListingClient::Pairs pairs{{QStringLiteral("pname"), value},
                                                  {QStringLiteral("x"), QStringLiteral("320")}};
        const QString text = ListingRequestsAdapter::encodeEntry(pairs);
        QCOMPARE(text.count(u'&'), 2);  // "&pname=...&x=320": one separator per pair
        QCOMPARE(ListingRequestsAdapter::decodeEntry(text), pairs);
    }

    void emptyTextHasNoPairs()
    {
        QVERIFY(ListingRequestsAdapter::decodeEntry(QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestListingRequestsAdapter)
#include "tst_listingrequestsadapter.moc"
