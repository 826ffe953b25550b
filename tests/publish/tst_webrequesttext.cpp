// The text rules of the web requests: the title rule, reading a page's title, and the "test"
// key of every address.

#include "publish/WebRequestText.h"

#include <QtTest>

// Each *_data slot fills a table of named rows, and QtTest runs the slot of the same name once per
// row, where QFETCH reads that row's columns by column name.
class TestWebRequestText : public QObject {
    Q_OBJECT
private slots:
    void titleRule_data();
    void titleRule();
    void extractTitle_data();
    void extractTitle();
    void ensureTestKey_data();
    void ensureTestKey();
    void randomNumberRange();
};

void TestWebRequestText::titleRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one character") << QStringLiteral("x") << false;
    QTest::newRow("two characters") << QStringLiteral("ok") << true;
    QTest::newRow("http address") << QStringLiteral("http://host/") << false;
    QTest::newRow("HTTP") << QStringLiteral("HTTP 1") << false;
    QTest::newRow("Http passes") << QStringLiteral("Http 1") << true;
    QTest::newRow("hTTP passes") << QStringLiteral("hTTP") << true;
    QTest::newRow("https is http") << QStringLiteral("https://x") << false;
    QTest::newRow("htt") << QStringLiteral("htt") << true;
    QTest::newRow("address") << QStringLiteral("192.0.2.1") << true;
}

void TestWebRequestText::titleRule()
{
    QFETCH(QString, name);
    QFETCH(bool, passes);
    QCOMPARE(WebRequestText::passesTitleRule(name), passes);
}

// An empty contentType column means no charset comes from a header, so the rows expect UTF-8. When
// the bytes are not valid UTF-8, "Gr\xfc\xdf" must still come out as "Grüße". A charset from the
// header or from a meta tag chooses the decoding instead.
void TestWebRequestText::extractTitle_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QByteArray("<html><head><title>Hello</title>") << QByteArray() << QStringLiteral("Hello");
    QTest::newRow("upper case tag") << QByteArray("<TITLE>Hi</TITLE>") << QByteArray() << QStringLiteral("Hi");
    QTest::newRow("attributes") << QByteArray("<title lang=\"en\">Hi</title >") << QByteArray() << QStringLiteral("Hi");
    QTest::newRow("not titlebar") << QByteArray("<titlebar>x</titlebar>") << QByteArray() << QString();
    QTest::newRow("first of two") << QByteArray("<title>A</title><title>B</title>") << QByteArray() << QStringLiteral("A");
    QTest::newRow("blanks collapse") << QByteArray("<title>\n  a \r\n b\t</title>") << QByteArray() << QStringLiteral("a b");
    // Named and numeric entities, decimal or hex, are decoded, but an unknown name such as
    // "&bogus;" is kept exactly as written.
    QTest::newRow("entities") << QByteArray("<title>&lt;x&gt; &quot;q&quot; &#65;&#x42; &bogus;</title>") << QByteArray()
                              << QStringLiteral("<x> \"q\" AB &bogus;");
    // A numeric entity for code point zero, or for a lone surrogate such as 0xD800, is kept as
    // literal text and is not decoded.
    QTest::newRow("bad numeric entity") << QByteArray("<title>&#0;&#xD800;</title>") << QByteArray()
                                        << QStringLiteral("&#0;&#xD800;");
    // A title that is never closed, and one that is empty, both give a null QString, so callers
    // cannot tell these two cases apart.
    QTest::newRow("unclosed") << QByteArray("<title>never closed") << QByteArray() << QString();
    QTest::newRow("empty") << QByteArray("<title></title>") << QByteArray() << QString();
    QTest::newRow("utf-8") << QByteArray("<title>Gr\xc3\xbc\xc3\x9f" "e</title>") << QByteArray() << QStringLiteral("Grüße");
    QTest::newRow("not utf-8 falls back") << QByteArray("<title>Gr\xfc\xdf" "e</title>") << QByteArray()
                                          << QStringLiteral("Grüße");
    QTest::newRow("header charset") << QByteArray("<title>\xe9t\xe9</title>") << QByteArray("text/html; charset=iso-8859-1")
                                    << QStringLiteral("été");
    QTest::newRow("meta charset") << QByteArray("<meta charset=\"iso-8859-1\"><title>\xe9</title>") << QByteArray()
                                  << QStringLiteral("é");
}

void TestWebRequestText::extractTitle()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, title);
    QCOMPARE(WebRequestText::extractTitle(body, contentType), title);
}

// Only a whole key counts: "contest=3" does not contain the key, so "test=17" is appended after
// '&' when a query exists and after '?' when it does not. An existing test key is left alone, and
// an empty address stays empty.
void TestWebRequestText::ensureTestKey_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("result");
    QTest::newRow("bare host") << QStringLiteral("http://h") << QStringLiteral("http://h?test=17");
    QTest::newRow("path") << QStringLiteral("http://h/ip.php4") << QStringLiteral("http://h/ip.php4?test=17");
    QTest::newRow("query") << QStringLiteral("http://h/a?x=1") << QStringLiteral("http://h/a?x=1&test=17");
    QTest::newRow("has test") << QStringLiteral("http://h/a?x=1&test=3") << QStringLiteral("http://h/a?x=1&test=3");
    QTest::newRow("other key") << QStringLiteral("http://h/a?contest=3") << QStringLiteral("http://h/a?contest=3&test=17");
    QTest::newRow("empty") << QString() << QString();
}

void TestWebRequestText::ensureTestKey()
{
    QFETCH(QString, address);
    QFETCH(QString, result);
    // The test number is fixed at 17 so that the expected addresses can be written out in full.
    QCOMPARE(WebRequestText::ensureTestKey(address, 17), result);
}

// Draws 200 numbers and checks only the inclusive bounds 0 to 99999, not how the numbers are
// spread.
void TestWebRequestText::randomNumberRange()
{
    for (int i = 0; i < 200; ++i) {
        const int n = WebRequestText::randomTestNumber();
        QVERIFY(n >= 0 && n <= 99999);
    }
}

QTEST_GUILESS_MAIN(TestWebRequestText)
#include "tst_webrequesttext.moc"
