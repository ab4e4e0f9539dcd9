/*
 * Pins down the conversions between text and the numbers, dates and LIKE patterns the program
 * works with, including the input they refuse. The number parsers throw ConversionError on bad
 * text, while shortDateToStored returns an empty text instead. The functions are called directly,
 * with no database or shared state, so the tests are independent of each other.
 */
#include "data/convert.h"
#include "data/errors.h"

#include <QtTest>

using namespace vz;

class ConvertTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs wholeNumbers() once for each row here, pairing the two by the _data suffix. In
    // rows with ok false the value is only a filler and is not compared.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "100" << true << 100;
        QTest::newRow("blanks around") << " 7 " << true << 7;
        QTest::newRow("signed") << "-3" << true << -3;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("decimal") << "1.5" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        // 99999999999 is above 2147483647, the largest 32-bit int, so it must be refused and not
        // wrapped or cut.
        QTest::newRow("overflow") << "99999999999" << false << 0;
    }
    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        if (ok) {
            QCOMPARE(toInt(text), value);
        } else {
            try {
                toInt(text);
                QFAIL("no error");
            } catch (const ConversionError &e) {
                // The message must quote the input exactly as given, so an empty text shows as an
                // empty pair of quotes.
                QVERIFY2(e.text().contains(QStringLiteral("„%1”").arg(text)), qPrintable(e.text()));
                QVERIFY(e.text().contains(QStringLiteral("nem érvényes egész szám")));
            }
        }
    }
    void decimals()
    {
        QCOMPARE(toDouble("11.5"), 11.5);
        QCOMPARE(toDouble("11.10"), toDouble("11.1"));
        // Values compare as decimals, not as version numbers: 11.10 equals 11.1 and so lies below
        // 11.9.
        QVERIFY(toDouble("11.9") > toDouble("11.10"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, toDouble("11,5"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, toDouble(""));
    }
    void displayWithoutExponent()
    {
        // Qt's default number formatting keeps six significant digits and would give 1.23457e+06
        // here.
        QCOMPARE(displayText(QVariant(1234567.0)), QStringLiteral("1234567"));
        QCOMPARE(displayText(QVariant(123456789012.0)), QStringLiteral("123456789012"));
        QCOMPARE(displayText(QVariant(2.5)), QStringLiteral("2.5"));
        QCOMPARE(displayText(QVariant(0.125)), QStringLiteral("0.125"));
        QCOMPARE(displayText(QVariant()), QString());
        QCOMPARE(displayText(QVariant(QStringLiteral("0012"))), QStringLiteral("0012"));
    }
    void dates()
    {
        QCOMPARE(dateText(QDate(2023, 6, 5)), QStringLiteral("2023-06-05"));
        QCOMPARE(dateText(QDate()), QString());
        // Months are stored with two digits, so 2023-1% matches 2023-10 to 2023-12 but not
        // 2023-01.
        QCOMPARE(periodParam("2023-1"), QStringLiteral("2023-1%"));
        QCOMPARE(periodParam(""), QStringLiteral("%"));
        QCOMPARE(shortDateToStored("2023. 06. 05."), QStringLiteral("2023-06-05"));
        QCOMPARE(shortDateToStored("2023.06.05."), QStringLiteral("2023-06-05"));
        // Text already in the stored form is not accepted as a short date and gives an empty
        // result, so callers can't pass a date through twice.
        QCOMPARE(shortDateToStored("2023-06-05"), QString());
    }
};

QTEST_GUILESS_MAIN(ConvertTest)
#include "test_convert.moc"
