/*
 * Pins down the conversions between typed or stored text and numbers, dates and display text.
 * Numbers that cannot be read must raise ConversionError, while a date in the wrong form gives an
 * empty text. The functions are called directly, without files or a database, and the tests share
 * no state. Whole numbers and text cleaning run from tables of rows.
 */
#include "data/convert.h"
#include "data/errors.h"

#include <QtTest>

using namespace vz;

class ConvertTest : public QObject {
    Q_OBJECT
private slots:
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Failing rows carry 0 only to fill the column; it is not compared.
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "100" << true << 100;
        QTest::newRow("blanks around") << " 7 " << true << 7;
        QTest::newRow("signed") << "-3" << true << -3;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("decimal") << "1.5" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        // Above 2147483647, the largest 32-bit int, so it must be refused rather than wrapped
        // round.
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
            // Caught by hand because the message is checked too: it has to quote the refused text,
            // such as „12a”.
            try {
                toInt(text);
                QFAIL("no error");
            } catch (const ConversionError &e) {
                QVERIFY2(e.text().contains(QStringLiteral("„%1”").arg(text)), qPrintable(e.text()));
                QVERIFY(e.text().contains(QStringLiteral("nem érvényes egész szám")));
            }
        }
    }
    void decimals()
    {
        QCOMPARE(toDouble("11.5"), 11.5);
        QCOMPARE(toDouble("11.10"), toDouble("11.1"));
        // Compared as numbers, 11.10 is 11.1 and so less than 11.9, although 10 is more than 9.
        QVERIFY(toDouble("11.9") > toDouble("11.10"));
        // Only a point separates decimals; a comma is an error and does not cut the number to 11.
        QVERIFY_THROWS_EXCEPTION(ConversionError, toDouble("11,5"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, toDouble(""));
    }
    void displayWithoutExponent()
    {
        // With the usual six significant digits this would read 1.23457e+06.
        QCOMPARE(displayText(QVariant(1234567.0)), QStringLiteral("1234567"));
        QCOMPARE(displayText(QVariant(123456789012.0)), QStringLiteral("123456789012"));
        QCOMPARE(displayText(QVariant(2.5)), QStringLiteral("2.5"));
        QCOMPARE(displayText(QVariant(0.125)), QStringLiteral("0.125"));
        QCOMPARE(displayText(QVariant()), QString());
        // Text passes through untouched, so a code keeps its leading zeros.
        QCOMPARE(displayText(QVariant(QStringLiteral("0012"))), QStringLiteral("0012"));
    }
    void dates()
    {
        QCOMPARE(dateText(QDate(2023, 6, 5)), QStringLiteral("2023-06-05"));
        QCOMPARE(dateText(QDate()), QString());
        QCOMPARE(periodParam("2023-1"), QStringLiteral("2023-1%"));
        // An empty period becomes a bare %, which in LIKE matches any text.
        QCOMPARE(periodParam(""), QStringLiteral("%"));
        QCOMPARE(shortDateToStored("2023. 06. 05."), QStringLiteral("2023-06-05"));
        QCOMPARE(shortDateToStored("2023.06.05."), QStringLiteral("2023-06-05"));
        // A date already in the stored form is not passed through but gives an empty text.
        QCOMPARE(shortDateToStored("2023-06-05"), QString());
    }

    // Typed texts cleaned for storing and printing: blanks and control characters off both ends;
    // one line keeps the text but makes each inner line break (with the blanks around it) one blank.
    void typedTextCleaned_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("oneLine");
        QTest::newRow("plain") << "Fő utca 1"
                               << "Fő utca 1"
                               << "Fő utca 1";
        // Blanks and controls alternate at the end, so trimming one kind and then the other once
        // would leave some behind.
        QTest::newRow("blanks and controls at the ends") << " \t\r\nGyőr\x01 \n"
                                                         << "Győr"
                                                         << "Győr";
        QTest::newRow("pasted address of two lines") << "Fő utca 1\n2000 Szentendre\n"
                                                     << "Fő utca 1\n2000 Szentendre"
                                                     << "Fő utca 1 2000 Szentendre";
        // The five characters between the words, blank, CR, LF and two blanks, become a single
        // blank.
        QTest::newRow("Windows line break with blanks around it") << "Hlavná 12/3 \r\n  Nové Zámky"
                                                                  << "Hlavná 12/3 \r\n  Nové Zámky"
                                                                  << "Hlavná 12/3 Nové Zámky";
        const QString controls = QStringLiteral("A\tB\u001bC\u2028D\u0085E");
        QTest::newRow("tab, escape, line separator, NEL") << controls << controls << "A B C D E";
        // Double and triple blanks without a line break among them are kept.
        QTest::newRow("inner blanks stay") << "Kovács  és   Társa"
                                           << "Kovács  és   Társa"
                                           << "Kovács  és   Társa";
        QTest::newRow("only controls") << "\n\t \r"
                                       << ""
                                       << "";
    }
    void typedTextCleaned()
    {
        QFETCH(QString, typed);
        // QTEST fetches the expected value from the named column itself, so only `typed` needs a
        // QFETCH.
        QTEST(trimBlanksAndControls(typed), "trimmed");
        QTEST(oneLineText(typed), "oneLine");
    }
};

QTEST_GUILESS_MAIN(ConvertTest)
#include "test_convert.moc"
