// The rules of the gate log screens without windows: the departure hour from the time spent on
// site, the stored form of a time and the arrival hour copied from a delivery.
#include "data/errors.h"
#include "gates/gate_rules.h"

#include <QtTest>

using namespace vz;
using namespace vz::gates;

// Checks the gate rules as plain functions: text and, where the clock matters, a fixed moment go
// in, and the result is compared. Tests with a table come in pairs: the function ending in _data
// fills the rows, and Qt Test runs the function of the same name once for each row, fetching the
// columns by name. The tests share no state, so their order does not matter. Between them they fix
// how a time is typed, stored, read back as a moment and used to tell who is still inside.
class GateRulesTest : public QObject {
    Q_OBJECT
private slots:
    void departureHourAddsTheStay_data()
    {
        QTest::addColumn<QString>("arrival");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("departure");
        QTest::newRow("07 + 2") << "07" << 2 << "09";
        QTest::newRow("one digit typed") << "7" << 2 << "09";
        QTest::newRow("blanks around") << " 8 " << 1 << "09";
        QTest::newRow("06 + 3") << "06" << 3 << "09";
        QTest::newRow("14 + 4") << "14" << 4 << "18";
        QTest::newRow("reaches midnight") << "20" << 4 << "24";
        // 22 + 4 gives 26, not 02, because the departure belongs to the date of arrival; wrapped,
        // it would lie before the arrival.
        QTest::newRow("past midnight, not wrapped") << "22" << 4 << "26";
        // Without an arrival there is nothing to add to: the result is empty and not "02", as
        // counting from zero would give.
        QTest::newRow("empty stays empty") << "" << 2 << "";
        QTest::newRow("blank stays empty") << "  " << 1 << "";
    }
    void departureHourAddsTheStay()
    {
        // The name and type must match a column added in the _data function, or the fetch fails.
        QFETCH(QString, arrival);
        QFETCH(int, hours);
        QFETCH(QString, departure);
        QCOMPARE(departureHour(arrival, hours), departure);
    }

    void departureHourRefusesText()
    {
        // Only a whole hour can be added to, so a time with minutes, a word and a decimal number
        // are all refused.
        for (const QString &bad : {QStringLiteral("7:30"), QStringLiteral("hét"), QStringLiteral("7.5")}) {
            try {
                departureHour(bad, 1);
                // Reached only when no exception came; it names the text that was let through.
                QFAIL(qPrintable("no error for " + bad));
            } catch (const ConversionError &e) {
                // The error must also carry a message, since an empty one would tell nobody what
                // was wrong.
                QVERIFY2(!e.text().isEmpty(), qPrintable(bad));
            }
        }
    }

    void clockTextIsZeroFilled_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("stored");
        QTest::newRow("as listed") << "08"
                                   << "20"
                                   << "08:20";
        QTest::newRow("typed one-digit hour") << "7"
                                              << "30"
                                              << "07:30";
        QTest::newRow("one-digit minute") << "9"
                                          << "5"
                                          << "09:05";
        QTest::newRow("blanks around") << " 7 "
                                       << " 30 "
                                       << "07:30";
        QTest::newRow("past midnight kept") << "26"
                                            << "40"
                                            << "26:40";
        // Both parts empty give an empty text, not ":" or "00:00", so a missing departure stays
        // recognisable.
        QTest::newRow("no departure yet") << ""
                                          << ""
                                          << "";
        // The minute is dropped when no hour goes with it; minuteWithoutHour() is the function
        // that detects this case.
        QTest::newRow("minute without hour") << ""
                                             << "30"
                                             << "";
        // The other way round the hour is enough: a missing minute becomes 00.
        QTest::newRow("hour without minute") << "7"
                                             << ""
                                             << "07:00";
        QTest::newRow("hour without minute, listed") << "16"
                                                     << ""
                                                     << "16:00";
        // What is not a number is neither refused nor padded here, unlike in departureHour(),
        // which throws.
        QTest::newRow("text kept as typed") << "du"
                                            << "30"
                                            << "du:30";
    }
    void clockTextIsZeroFilled()
    {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, stored);
        QCOMPARE(clockText(hour, minute), stored);
    }

    void minuteWithoutHourAndTypedParts()
    {
        // True only for a blank hour with a filled minute; a hour of blanks counts as empty.
        QVERIFY(minuteWithoutHour("", "30"));
        QVERIFY(minuteWithoutHour(" ", "5"));
        // An hour alone is no mistake, as clockText() completes it to 07:00.
        QVERIFY(!minuteWithoutHour("7", ""));
        QVERIFY(!minuteWithoutHour("", ""));
        QVERIFY(!minuteWithoutHour("16", "40"));
        // One part by itself follows the same rule as a whole time: blanks are cut and a single
        // digit gets a leading zero.
        QCOMPARE(clockPart("5"), QStringLiteral("05"));
        QCOMPARE(clockPart(" 9 "), QStringLiteral("09"));
        QCOMPARE(clockPart("50"), QStringLiteral("50"));
        // No upper limit is applied, so hours past midnight go through.
        QCOMPARE(clockPart("26"), QStringLiteral("26"));
        QCOMPARE(clockPart(""), QString());
        QCOMPARE(clockPart("du"), QStringLiteral("du"));
    }

    // Whether a stay goes on at 2024-03-05 08:30, and whether it has lasted over a day.
    void stillOnSite_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("erkezes");
        QTest::addColumn<QString>("tavozas");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("overADay");
        QTest::newRow("no departure") << "2024-03-05"
                                      << "08:00"
                                      << "" << true << false;
        // A colon alone holds no time and counts the same as an empty departure.
        QTest::newRow("stored without a time") << "2024-03-05"
                                               << "08:00"
                                               << ":" << true << false;
        QTest::newRow("left") << "2024-03-05"
                              << "07:00"
                              << "08:10" << false << false;
        // The limit belongs to those who left: a departure at 08:30 is over when the clock shows
        // 08:30.
        QTest::newRow("leaves at the minute") << "2024-03-05"
                                              << "07:00"
                                              << "08:30" << false << false;
        QTest::newRow("departure ahead") << "2024-03-05"
                                         << "07:00"
                                         << "09:00" << true << false;
        // The missing minute is read as 00, so "16:" is 16:00 and still ahead of 08:30.
        QTest::newRow("hour stored without minute ahead") << "2024-03-05"
                                                          << "07:00"
                                                          << "16:" << true << false;
        // 26:00 on 4 March is 02:00 on 5 March, six and a half hours before the fixed moment.
        QTest::newRow("past midnight, left") << "2024-03-04"
                                             << "22:00"
                                             << "26:00" << false << false;
        // 33:00 is 24 + 9, so 09:00 on 5 March, half an hour ahead.
        QTest::newRow("past midnight, ahead") << "2024-03-04"
                                              << "23:00"
                                              << "33:00" << true << false;
        QTest::newRow("two days ago, never left") << "2024-03-03"
                                                  << "08:00"
                                                  << "" << true << true;
        // From 08:29 the day before to 08:30 is 24 hours and one minute; the next row, from 08:31,
        // is one minute short of a day.
        QTest::newRow("just over a day") << "2024-03-04"
                                         << "08:29"
                                         << "" << true << true;
        QTest::newRow("just under a day") << "2024-03-04"
                                          << "08:31"
                                          << "" << true << false;
        // A departure that cannot be read does not prove that anyone left, so the person stays on
        // the list.
        QTest::newRow("unreadable departure") << "2024-03-05"
                                              << "07:00"
                                              << "du" << true << false;
        // The date alone decides here: even from the last minute of 3 March, more than 32 hours
        // have passed by 5 March 08:30.
        QTest::newRow("arrival time unreadable") << "2024-03-03"
                                                 << "reggel"
                                                 << "" << true << true;
        // Without a date the stay cannot be measured: the person remains listed but is not
        // flagged.
        QTest::newRow("no date") << "ismeretlen"
                                 << "08:00"
                                 << "" << true << false;
        QTest::newRow("future day") << "2024-03-06"
                                    << "08:00"
                                    << "" << true << false;
    }
    void stillOnSite()
    {
        QFETCH(QString, datum);
        QFETCH(QString, erkezes);
        QFETCH(QString, tavozas);
        QFETCH(bool, inside);
        QFETCH(bool, overADay);
        // The moment is passed in instead of read from the clock, so the rows around 08:30 give
        // the same result on every run.
        const QDateTime now(QDate(2024, 3, 5), QTime(8, 30));
        // The full name is needed because the test method of the same name hides the function.
        // Note that it takes the departure, while the next call takes the arrival.
        QCOMPARE(vz::gates::stillOnSite(datum, tavozas, now), inside);
        QCOMPARE(insideOverADay(datum, erkezes, now), overADay);
    }

    void clockMomentRunsIntoTheNextDay()
    {
        // The hours are counted from midnight of the given day: 26:30 is one full day and 2:30.
        QCOMPARE(clockMoment("2024-03-04", "26:30"), QDateTime(QDate(2024, 3, 5), QTime(2, 30)));
        // A one-digit hour is accepted when reading, though clockText() writes two digits.
        QCOMPARE(clockMoment("2024-03-04", "7:05"), QDateTime(QDate(2024, 3, 4), QTime(7, 5)));
        QCOMPARE(clockMoment("2024-03-04", "16:"), QDateTime(QDate(2024, 3, 4), QTime(16, 0)));
        // No time, a minute above 59 and a date with dots each give an invalid moment instead of a
        // guessed one.
        QVERIFY(!clockMoment("2024-03-04", "").isValid());
        QVERIFY(!clockMoment("2024-03-04", "07:75").isValid());
        QVERIFY(!clockMoment("2024.03.04", "07:00").isValid());
    }

    // Stored times sort as times: a typed 7:30 comes before 10:00.
    void storedTimesSortAsTimes()
    {
        // The sort below compares plain text, so the leading zeros decide: an unpadded "7:30"
        // would come after "23:50".
        QStringList times{clockText("10", "00"), clockText("7", "30"), clockText("9", "5"), clockText("23", "50")};
        times.sort();
        QCOMPARE(times, (QStringList{"07:30", "09:05", "10:00", "23:50"}));
    }

    void arrivalHourFromDelivery_data()
    {
        QTest::addColumn<QString>("ora");
        QTest::addColumn<QString>("field");
        QTest::newRow("one digit") << "7"
                                   << "07";
        QTest::newRow("two digits") << "14"
                                    << "14";
        QTest::newRow("blanks around") << " 9 "
                                       << "09";
        QTest::newRow("empty stays empty") << ""
                                           << "";
        // Only one or two digits are taken as an hour. Longer text is passed on unchanged, even
        // though departureHour() would refuse "7:30".
        QTest::newRow("other length copied") << "7:30"
                                             << "7:30";
        QTest::newRow("three digits copied") << "123"
                                             << "123";
    }
    void arrivalHourFromDelivery()
    {
        QFETCH(QString, ora);
        QFETCH(QString, field);
        // Qualified for the same reason as in stillOnSite(): the method's own name would be found
        // first.
        QCOMPARE(vz::gates::arrivalHourFromDelivery(ora), field);
    }

    void hungarianAlphabeticalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // Hungarian "cs" is a letter of its own after "c", while "cz" is just c and z; so Czakó
        // stands before Csonka, where a plain comparison would reverse them.
        QTest::newRow("cs after c and cz") << QStringList{"Csonka Géza", "Czakó Ede", "Cukor Béla"}
                                           << QStringList{"Cukor Béla", "Czakó Ede", "Csonka Géza"};
        QTest::newRow("ny after n, sz after s") << QStringList{"Nyári Éva", "Szabó Ida", "Nagy Éva", "Sós Ede"}
                                                << QStringList{"Nagy Éva", "Nyári Éva", "Sós Ede", "Szabó Ida"};
        QTest::newRow("ö and ő after o") << QStringList{"Őri Ottó", "Ördög Pál", "Orbán Pál"}
                                         << QStringList{"Orbán Pál", "Ördög Pál", "Őri Ottó"};
        // The accent counts only when the letters are otherwise equal: Eva comes before Éva, and
        // Eszter before both because s precedes v.
        QTest::newRow("accent only between equals")
            << QStringList{"Éva", "Eszter", "Eva"} << QStringList{"Eszter", "Eva", "Éva"};
        // Names differing only in case keep the order they came in, and a name given twice is
        // listed twice.
        QTest::newRow("case does not decide, twins stay")
            << QStringList{"kiss béla", "Kiss Béla", "Kiss Béla", "Ács Ádám"}
            << QStringList{"Ács Ádám", "kiss béla", "Kiss Béla", "Kiss Béla"};
        // Since case is ignored, the digits decide between abc-100 and ABC-123; a plain comparison
        // would put the small letters last.
        QTest::newRow("plates") << QStringList{"XYZ-999", "ABC-123", "abc-100"}
                                << QStringList{"abc-100", "ABC-123", "XYZ-999"};
    }
    void hungarianAlphabeticalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QCOMPARE(hungarianSorted(names), sorted);
    }

    void hourAndMinuteLists()
    {
        const QStringList hours = gateHours();
        // The list ends at 23, while hours such as 26 for a departure past midnight are still
        // valid elsewhere.
        QCOMPARE(hours.size(), 24);
        QCOMPARE(hours.first(), QStringLiteral("00"));
        QCOMPARE(hours.at(7), QStringLiteral("07"));
        QCOMPARE(hours.last(), QStringLiteral("23"));
        // Only full tens are offered; a typed minute such as 5 is still accepted and stored as 05.
        QCOMPARE(gateMinutes(), (QStringList{"00", "10", "20", "30", "40", "50"}));
    }
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(GateRulesTest)
#include "test_gate_rules.moc"
