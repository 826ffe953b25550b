// The date and time fields of the overlay text.

#include "capture/Overlays.h"

#include <QtTest>

namespace {

// A fixed moment and a fixed locale keep the expected strings independent of the clock and of the
// machine's locale.
const QDateTime kNow(QDate(2024, 3, 7), QTime(14, 5, 9));
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

class TestOverlaysText : public QObject {
    Q_OBJECT
private slots:
    void expandsTheFields_data();
    void expandsTheFields();
    void timeCarriesNoZone_data();
    void timeCarriesNoZone();
};

void TestOverlaysText::expandsTheFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The German short formats give a day.month.two-digit-year date and a 24-hour time with
    // seconds.
    QTest::newRow("date blank time") << QStringLiteral("%DATE% %TIME%") << QStringLiteral("07.03.24 14:05:09");
    // Only the upper-case spellings count as fields; any other casing passes through unchanged.
    QTest::newRow("lower case stays") << QStringLiteral("%date% %time%") << QStringLiteral("%date% %time%");
    QTest::newRow("mixed case stays") << QStringLiteral("%Date%") << QStringLiteral("%Date%");
    QTest::newRow("every occurrence") << QStringLiteral("%TIME%/%TIME%") << QStringLiteral("14:05:09/14:05:09");
    // Surrounding words and CR-LF line breaks are kept, and the fields are replaced wherever they
    // stand.
    QTest::newRow("inside words") << QStringLiteral("Cam1 %DATE%\r\nat %TIME% h")
                                  << QStringLiteral("Cam1 07.03.24\r\nat 14:05:09 h");
    QTest::newRow("no fields") << QStringLiteral("My webcam") << QStringLiteral("My webcam");
    // A field without its closing percent sign is left as written.
    QTest::newRow("half a field") << QStringLiteral("%DATE") << QStringLiteral("%DATE");
}

void TestOverlaysText::expandsTheFields()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExpandOverlayText(text, kNow, kGerman), expected);
}

void TestOverlaysText::timeCarriesNoZone_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::newRow("German") << kGerman << QStringLiteral("HH:mm:ss");
    // The US format uses a 12-hour clock with AM/PM, so the test moment shows as 2:05:09 PM; that
    // is why the check below looks only for minutes and seconds.
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("h:mm:ss AP");
    QTest::newRow("C") << QLocale::c() << QStringLiteral("HH:mm:ss");
}

void TestOverlaysText::timeCarriesNoZone()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    QCOMPARE(TimeFormatWithoutZone(locale), format);
    // The input carries an explicit UTC zone, and the expanded time must still show no zone name.
    const QDateTime utc(QDate(2024, 3, 7), QTime(14, 5, 9), Qt::UTC);
    const QString text = ExpandOverlayText(QStringLiteral("%TIME%"), utc, locale);
    QVERIFY2(!text.contains(QLatin1String("UTC")) && !text.contains(QLatin1String("GMT")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("05:09")));
}

// No GUI application is needed, since only dates, times and locales are used.
QTEST_GUILESS_MAIN(TestOverlaysText)
#include "tst_overlaystext.moc"
