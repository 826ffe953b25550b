/*
 * Checks the parts the server uses for conditional GETs. They read an HTTP date in any of its
 * three forms into Unix seconds, match an entity tag against an If-None-Match list, and decide
 * from both validators whether the client's copy of the picture is still current. holdsPicture
 * takes the raw If-Modified-Since and If-None-Match values together with the picture's
 * Last-Modified text and quoted ETag. In the rows, a sent tag decides alone, and a date holds only
 * when it equals the picture's date to the second.
 */
#include "server/ConditionalRequest.h"

#include <QTest>

using ConditionalRequest::Validators;

class TestConditionalRequest : public QObject {
    Q_OBJECT
private slots:
    // 784111777 is Sun, 06 Nov 1994 08:49:37 GMT, HTTP's own example, in its three forms.
    void parseHttpDate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("seconds");  // -1: no date
        QTest::newRow("IMF-fixdate") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << qint64(784111777);
        QTest::newRow("RFC 850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << qint64(784111777);
        // asctime pads a one-digit day with a space and puts the year last.
        QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << qint64(784111777);
        // Blanks around the date are allowed, but any other text after GMT is not, as the trailing
        // text row shows.
        QTest::newRow("blanks around") << QByteArray("  Sun, 06 Nov 1994 08:49:37 GMT ") << qint64(784111777);
        // The two-digit year 24 is read as 2024; 1704067200 is 2024-01-01 00:00:00 UTC.
        QTest::newRow("RFC 850, this century") << QByteArray("Monday, 01-Jan-24 00:00:00 GMT") << qint64(1704067200);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("words") << QByteArray("yesterday") << qint64(-1);
        QTest::newRow("no such month") << QByteArray("Sun, 06 Foo 1994 08:49:37 GMT") << qint64(-1);
        // 30 Feb is refused, not rolled over into March, so the day is checked against its month.
        QTest::newRow("no such day") << QByteArray("Fri, 30 Feb 2024 08:49:37 GMT") << qint64(-1);
        QTest::newRow("no such hour") << QByteArray("Sun, 06 Nov 1994 25:49:37 GMT") << qint64(-1);
        // Only GMT is accepted as the zone.
        QTest::newRow("another zone") << QByteArray("Sun, 06 Nov 1994 08:49:37 CET") << qint64(-1);
        QTest::newRow("trailing text") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT; length=12") << qint64(-1);
        QTest::newRow("cut short") << QByteArray("Sun, 06 Nov 1994 08:49") << qint64(-1);
    }
    void parseHttpDate()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, seconds);
        const std::optional<qint64> parsed = ConditionalRequest::parseHttpDate(text);
        // -1 stands for no date on both sides of the comparison; no row parses to a real -1.
        QCOMPARE(parsed.value_or(-1), seconds);
    }

    void etagListMatches_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the tag") << QByteArray("\"00ab\"") << true;
        // A weak W/ prefix still matches the strong tag.
        QTest::newRow("weak mark") << QByteArray("W/\"00ab\"") << true;
        QTest::newRow("in a list") << QByteArray("\"x\", \"00ab\"") << true;
        QTest::newRow("list without blanks") << QByteArray("\"x\",W/\"00ab\"") << true;
        QTest::newRow("any") << QByteArray("*") << true;
        QTest::newRow("another tag") << QByteArray("\"00ac\"") << false;
        QTest::newRow("unquoted") << QByteArray("00ab") << false;
        // A comma inside the quotes belongs to the tag, so this is another tag, not "00ab"
        // followed by a separator.
        QTest::newRow("comma inside a tag") << QByteArray("\"00ab,\"") << false;
        // A last tag whose closing quote is missing does not count, even though its text matches.
        QTest::newRow("unterminated") << QByteArray("\"x\", \"00ab") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void etagListMatches()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, matches);
        // The tag to compare against includes its quotes.
        QCOMPARE(ConditionalRequest::etagListMatches(list, "\"00ab\""), matches);
    }

    // The picture was sent with Last-Modified "Sat, 09 Mar 2024 14:05:06 GMT" and ETag "00ab".
    void holdsPicture_data()
    {
        QTest::addColumn<QByteArray>("ifModifiedSince");
        QTest::addColumn<QByteArray>("ifNoneMatch");
        QTest::addColumn<bool>("holds");
        QTest::newRow("no validator") << QByteArray() << QByteArray() << false;
        QTest::newRow("old date") << QByteArray("Mon, 01 Jan 2024 00:00:00 GMT") << QByteArray() << false;
        QTest::newRow("the picture's date") << QByteArray("Sat, 09 Mar 2024 14:05:06 GMT") << QByteArray() << true;
        QTest::newRow("a second later") << QByteArray("Sat, 09 Mar 2024 14:05:07 GMT") << QByteArray() << false;
        QTest::newRow("a future date") << QByteArray("Fri, 01 Jan 2100 00:00:00 GMT") << QByteArray() << false;
        // "0" is no date, so the condition is ignored rather than read as an early time that the
        // picture is newer than.
        QTest::newRow("no date") << QByteArray("0") << QByteArray() << false;
        QTest::newRow("matching tag") << QByteArray() << QByteArray("\"00ab\"") << true;
        QTest::newRow("stale tag") << QByteArray() << QByteArray("\"00aa\"") << false;
        // Once If-None-Match is present it decides alone, even when the date is an exact match.
        QTest::newRow("the tag decides over the date")
            << QByteArray("Sat, 09 Mar 2024 14:05:06 GMT") << QByteArray("\"00aa\"") << false;
        QTest::newRow("the tag decides over an old date")
            << QByteArray("Mon, 01 Jan 2024 00:00:00 GMT") << QByteArray("\"00ab\"") << true;
    }
    void holdsPicture()
    {
        QFETCH(QByteArray, ifModifiedSince);
        QFETCH(QByteArray, ifNoneMatch);
        QFETCH(bool, holds);
        // The first value is If-Modified-Since and the second If-None-Match, as in the columns.
        const Validators request{ifModifiedSince, ifNoneMatch};
        QCOMPARE(ConditionalRequest::holdsPicture(request, "Sat, 09 Mar 2024 14:05:06 GMT", "\"00ab\""), holds);
    }
};

QTEST_GUILESS_MAIN(TestConditionalRequest)
#include "tst_conditionalrequest.moc"
