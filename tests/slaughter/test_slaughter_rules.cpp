// Rules of the slaughter screens, without windows or database.
#include "slaughter/serial_range.h"
#include "slaughter/slaughter_rules.h"

#include <QStandardItemModel>
#include <QtTest>

using namespace vz;
using namespace vz::slaughter;

// Pins down the exact results of the serial counter, the head-count comparison, the message texts,
// the refresh countdown, the template choice, the year list and the chart bars. Most table-driven
// tests come in pairs: the function ending in _data fills named rows, and its namesake runs once
// per row, fetching the inputs and comparing with the column that QTEST names. The tests share no
// state, since each builds its own objects, so one can run alone. Texts and template names are
// compared character by character, so a change of wording has to be made here too.
class SlaughterRulesTest : public QObject {
    Q_OBJECT

private slots:
    void serialRangesRunOn()
    {
        SerialCounter c;
        QCOMPARE(c.rangeFor(25), QStringLiteral("1 - 25"));
        // The range is worked out from next() and the count alone: with next() at 1, 25 head give
        // 1 to 1 + 25 - 1. Only advance() moves the counter, so a caller may show a range
        // repeatedly before the record is made.
        QCOMPARE(c.next(), 1); // asking for a range does not use it up
        c.advance(25);
        QCOMPARE(c.rangeFor(10), QStringLiteral("26 - 35"));
        c.advance(10);
        // A single head still gets both ends written out, with the same number twice.
        QCOMPARE(c.rangeFor(1), QStringLiteral("36 - 36"));
        c.advance(1);
        QCOMPARE(c.next(), 37);
        c.reset();
        QCOMPARE(c.rangeFor(5), QStringLiteral("1 - 5"));
    }

    void availability_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("issued");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("remaining");
        QTest::newRow("nothing handed over") << 40 << 0 << true << 40;
        QTest::newRow("part handed over") << 40 << 25 << true << 15;
        QTest::newRow("one left") << 40 << 39 << true << 1;
        QTest::newRow("complete") << 40 << 40 << false << 0;
        // The remainder is not cut off at zero: 40 - 45 stays -5, so a screen can show by how much
        // the count was exceeded. The delivery counts as closed from a remainder of 0 downwards.
        QTest::newRow("over-counted") << 40 << 45 << false << -5;
    }
    void availability()
    {
        QFETCH(int, received);
        QFETCH(int, issued);
        const Availability a{received, issued};
        QTEST(a.open(), "open");
        QTEST(a.remaining(), "remaining");
    }

    void penCopyRule_data()
    {
        QTest::addColumn<QString>("szallas");
        QTest::addColumn<bool>("copied");
        QTest::newRow("one pen") << "3" << true;
        QTest::newRow("one pen with blanks") << " 7 " << true;
        // Blanks, tabs and line ends around the text do not count, so this is the one character
        // "5" and the pen is copied.
        QTest::newRow("one pen with a line end") << "5\r\n" << true;
        QTest::newRow("one pen, tab before") << "\t5" << true;
        QTest::newRow("two pens") << "3,4" << false;
        // The rule looks at the length of the trimmed text and not at the number of pens: "12" is
        // one pen but two characters, so it is not copied.
        QTest::newRow("two-digit pen") << "12" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        // A single letter passes too, so the rule does not ask for a digit. The accented letter
        // counts as one character because the length is that of the QString, not of its UTF-8
        // bytes.
        QTest::newRow("accented letter") << "É" << true;
    }
    void penCopyRule()
    {
        QFETCH(QString, szallas);
        QTEST(copiesPen(szallas), "copied");
    }

    void overPostingMessageText()
    {
        // The second count is passed twice, as text for display and as number for the sum, here 20
        // + 15 = 35. In the next call the typed blank survives in the message, while the sum uses
        // 31.
        QCOMPARE(overPostingMessage(20, QStringLiteral("15"), 15, 30),
                 QStringLiteral("A kiírás több, mint amennyi beérkezett: 20 + 15 = 35 Beérkezett: 30"));
        // The count appears as typed.
        QCOMPARE(overPostingMessage(0, QStringLiteral(" 31"), 31, 30),
                 QStringLiteral("A kiírás több, mint amennyi beérkezett: 0 +  31 = 31 Beérkezett: 30"));
    }

    void overCountQuestionNamesTheNumbers()
    {
        const QString q = overCountQuestion(40, 25, 20);
        QVERIFY(q.contains(QStringLiteral("Beérkezett: 40")));
        QVERIFY(q.contains(QStringLiteral("eddig kiadott: 25")));
        QVERIFY(q.contains(QStringLiteral("most kiadandó: 20")));
    }

    void countdownReloadsOnTheTickThatShowsZero()
    {
        RefreshCountdown c;
        // A tick reports the value before it counts down, so the first one shows 120 and the 120th
        // shows 1, none of them asking for a reload.
        for (int shown = 120; shown >= 1; --shown) {
            const auto step = c.tick();
            QCOMPARE(step.shown, QStringLiteral("%1 mp").arg(shown));
            QVERIFY(!step.reload);
        }
        const auto last = c.tick(); // the 121st tick
        QCOMPARE(last.shown, QStringLiteral("0 mp"));
        QVERIFY(last.reload);
        // The reloading tick has already refilled the countdown, so the caller need not call
        // restart() after it.
        QCOMPARE(c.left(), 120);
        QCOMPARE(c.tick().shown, QStringLiteral("120 mp"));
    }

    void countdownRestart()
    {
        RefreshCountdown c;
        for (int i = 0; i < 50; ++i)
            c.tick();
        c.restart();
        QCOMPARE(c.tick().shown, QStringLiteral("120 mp"));
    }

    void listTemplates_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("templateName");
        QTest::newRow("daily") << int(ListGroup::Daily) << false << "napivagas.lrf";
        QTest::newRow("daily, veterinary") << int(ListGroup::Daily) << true << "orvosinapivagas.lrf";
        QTest::newRow("monthly items") << int(ListGroup::Monthly) << false << "havitetelesvagas.lrf";
        QTest::newRow("monthly per day") << int(ListGroup::Monthly) << true << "haviosszvagas.lrf";
        QTest::newRow("yearly items") << int(ListGroup::Yearly) << false << "evesteteles.lrf";
        QTest::newRow("yearly per month") << int(ListGroup::Yearly) << true << "evesosszvagas.lrf";
        QTest::newRow("yearly per day") << int(ListGroup::YearlyPerDay) << false << "evesnaponta.lrf";
        // Only the daily, monthly and yearly groups have two templates; here both values of the
        // option lead to the same one.
        QTest::newRow("yearly per day, option ignored") << int(ListGroup::YearlyPerDay) << true << "evesnaponta.lrf";
    }
    void listTemplates()
    {
        QFETCH(int, group);
        QFETCH(bool, option);
        QTEST(listTemplate(static_cast<ListGroup>(group), option), "templateName");
    }

    // The year drop-downs run from 2018 to the current year, whatever year that is.
    void listYearsEndAtTheCurrentYear_data()
    {
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QStringList>("years");
        QTest::newRow("2025") << 2025 << QStringList{"2018", "2019", "2020", "2021", "2022", "2023", "2024", "2025"};
        QTest::newRow("2031, after the old last year")
            << 2031 << QStringList{"2018", "2019", "2020", "2021", "2022", "2023", "2024",
                                   "2025", "2026", "2027", "2028", "2029", "2030", "2031"};
        QTest::newRow("2018 alone") << 2018 << QStringList{"2018"};
        // The list holds at least 2018, so a drop-down filled from it is not empty even when the
        // clock is wrong.
        QTest::newRow("a clock set before 2018") << 2016 << QStringList{"2018"};
    }
    void listYearsEndAtTheCurrentYear()
    {
        QFETCH(int, currentYear);
        QTEST(listYears(currentYear), "years");
    }

    void workstationDate()
    {
        QCOMPARE(workstationDateText(QDate(2023, 6, 2)), QStringLiteral("2023. 06. 02."));
        // An invalid date gives an empty text.
        QCOMPARE(workstationDateText(QDate()), QString());
    }

    void chartBars()
    {
        QStandardItemModel m(0, 3);
        m.setHorizontalHeaderLabels({"datum", "db", "honap"});
        // The rows are unsorted, repeat two days and hold an empty and a non-numeric count, so
        // grouping, ordering and number reading are checked together.
        const QList<QStringList> rows = {{"2023-06-21", "10", "10"},
                                         {"2023-06-20", "5", "2"},
                                         {"2023-06-21", "7", "9"},
                                         {"2023-07-01", "", "1"},
                                         {"2023-06-20", "x", "1"}};
        for (const auto &r : rows) {
            QList<QStandardItem *> items;
            for (const auto &t : r)
                items << new QStandardItem(t);
            m.appendRow(items);
        }
        const auto days = statisticsBars(m);
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].label, QStringLiteral("2023-06-20"));
        QCOMPARE(days[0].count, 5.0); // "x" adds nothing
        QCOMPARE(days[1].count, 17.0);
        QCOMPARE(days[2].count, 0.0); // an empty count adds nothing
        // The second argument is the largest number of days still drawn singly. Three days exceed
        // 2, so June becomes 5 + 17 = 22 and July stays at 0.
        const auto months = statisticsBars(m, 2); // more than 2 days: one bar per month
        QCOMPARE(months.size(), 2);
        QCOMPARE(months[0].label, QStringLiteral("2023-06"));
        QCOMPARE(months[0].count, 22.0);
        // Month numbers order as numbers: 1, 2, 9, 10.
        const auto byMonth = headCountBars(m, QStringLiteral("honap"), QStringLiteral("db"));
        QStringList labels;
        for (const auto &b : byMonth)
            labels << b.label;
        // Sorted as text, "10" would come before "2".
        QCOMPARE(labels, (QStringList{"1", "2", "9", "10"}));
        QCOMPARE(byMonth[0].count, 0.0);
        QCOMPARE(byMonth[3].count, 10.0);
    }
};

// A QCoreApplication is enough here, as QStandardItemModel works without a display.
QTEST_GUILESS_MAIN(SlaughterRulesTest)
#include "test_slaughter_rules.moc"
