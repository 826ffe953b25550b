// File names as bytes: every name, UTF-8 or not, comes back byte for byte.
#include "viewer/FileNames.h"

#include <QFile>
#include <QtTest>

class TestFileNames : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
};

void TestFileNames::roundTrip_data()
{
    // Each row gives a name's raw bytes and whether they form valid UTF-8; the rows marked false
    // are byte sequences that a UTF-8 decoder has to reject, each of a different kind.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << QByteArray("2026-05-01 12.00.00.jpg") << true;
    QTest::newRow("umlauts") << QByteArray("Gr\xC3\xBC\xC3\x9F""e aus K\xC3\xB6ln.jpg") << true;
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x93\xB7.jpg") << true;
    QTest::newRow("Latin-1") << QByteArray("K\xF6ln.jpg") << false;
    QTest::newRow("stray bytes") << QByteArray("a\xFF\xFE""b.jpg") << false;
    QTest::newRow("cut sequence") << QByteArray("x\xC3") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF""b") << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xB3\xBF") << false;
}

void TestFileNames::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString name = filenames::decode(bytes);
    // Encoding the decoded name must give back every byte, for valid and invalid rows alike, so a
    // name read from disk can open the same file.
    QCOMPARE(filenames::encode(name), bytes);
    if (utf8)
        QCOMPARE(name, QFile::decodeName(bytes));
    // Only the display form shows the replacement character, and it shows one exactly when the
    // bytes are not valid UTF-8.
    QCOMPARE(filenames::forDisplay(name).contains(QChar::ReplacementCharacter), !utf8);
}

QTEST_APPLESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
