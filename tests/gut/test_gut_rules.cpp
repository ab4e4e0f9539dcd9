// Rules of gut processing without a database: serials, the workers text, the consumable-until
// default, the dates of a foreign batch, batch states and the QR text.
#include "gut/gut_rules.h"

#include <QtTest>

using namespace vz::gut;

// Qt Test runs a slot once for each row of the slot of the same name ending in _data, and QFETCH
// reads a column of that row by name, so column names and variable names must agree. The slots
// without such a partner run once. The tests work on plain texts and dates, share no state and can
// run in any order.
class GutRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The serial is the number as given, a slash and the last two digits of the issue date's year:
    // 15 issued on 2021-02-23 gives 15/21.
    void serial_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("issueDate");
        QTest::addColumn<QString>("serial");
        QTest::newRow("counter and year") << "15"
                                          << "2021-02-23"
                                          << "15/21";
        // The issue date's year counts, not the year it is recorded in.
        QTest::newRow("issued on new year's eve") << "57"
                                                  << "2020-12-31"
                                                  << "57/20";
        QTest::newRow("typed by hand") << "200"
                                       << "2021-06-01"
                                       << "200/21";
        // The year part keeps its leading zero: 2000 taken modulo 100 and printed as a plain
        // number would give 3/0.
        QTest::newRow("turn of the century") << "3"
                                             << "2000-01-01"
                                             << "3/00";
    }
    void serial()
    {
        QFETCH(QString, number);
        QFETCH(QString, issueDate);
        QFETCH(QString, serial);
        QCOMPARE(batchSerial(number, issueDate), serial);
    }

    // Blanks at both ends and a separator after the last name go, while separators between names
    // stay. Nothing but blanks counts as no worker.
    void workers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // No separator stands at the end here, so cutting off two characters unconditionally would
        // store "An".
        QTest::newRow("typed by hand keeps its last letter") << "Anna"
                                                             << "Anna";
        QTest::newRow("one from the list") << "Anna, "
                                           << "Anna";
        QTest::newRow("two from the list") << "Anna, Béla, "
                                           << "Anna, Béla";
        QTest::newRow("list then typed") << "Anna, Béla"
                                         << "Anna, Béla";
        QTest::newRow("blanks around") << "  Anna,  "
                                       << "Anna";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
    }
    void workers()
    {
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QCOMPARE(workersText(box), stored);
    }

    void consumableUntil_data()
    {
        QTest::addColumn<QDate>("closed");
        QTest::addColumn<QDate>("until");
        // The span holds 29 February 2024, so adding 365 days instead of a calendar year would
        // give 2024-06-19.
        QTest::newRow("ordinary day") << QDate(2023, 6, 20) << QDate(2024, 6, 20);
        // 2025 has no 29 February, so the date falls back to the last day of that month instead of
        // running over into March.
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2025, 2, 28);
        QTest::newRow("into a leap year") << QDate(2023, 2, 28) << QDate(2024, 2, 28);
        QTest::newRow("new year's eve") << QDate(2023, 12, 31) << QDate(2024, 12, 31);
    }
    void consumableUntil()
    {
        QFETCH(QDate, closed);
        QFETCH(QDate, until);
        QCOMPARE(defaultConsumableUntil(closed), until);
    }

    void foreignDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("untouched mask") << emptyDateMask << false;
        // The blanks of the mask are gone here, so a comparison with emptyDateMask alone would
        // take this text for a date.
        QTest::newRow("mask as a line edit returns it") << "--" << false;
        QTest::newRow("half typed") << "2023-06-  " << false;
        // The shape is right but the day does not exist, so the check has to consult the calendar
        // and not just the pattern.
        QTest::newRow("no such day") << "2023-02-30" << false;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("leap day of a common year") << "2023-02-29" << false;
        QTest::newRow("ordinary") << "2023-06-20" << true;
    }
    void foreignDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidDateText(text), valid);
    }

    // The first text is the closing date and the second the delivery date. A closing date of
    // blanks counts as none, so the batch is still open.
    void states()
    {
        QCOMPARE(batchState("", ""), BatchState::Open);
        QCOMPARE(batchState(" ", ""), BatchState::Open);
        QCOMPARE(batchState("2023-06-20", ""), BatchState::InStock);
        QCOMPARE(batchState("2023-06-20", "2023-06-25"), BatchState::Delivered);
    }

    void qrTextLines()
    {
        // The values are matched by position: serial, content, container, start, closing and
        // consumable-until dates, slaughter days, quantity. Swapping two of them still compiles
        // and shows up only in the text.
        BatchLabelData l{
            "15/23", "vékonybél", "hordó", "2023-06-01", "2023-06-20", "2024-06-20", "2023-06-01, 2023-06-02", "120"};
        QCOMPARE(qrText(l),
                 QString("Kovaret-ZB Kft\r\nKod: 15/23\r\nTartalom: vékonybél\r\nTarolo: hordó\r\n"
                         "Megkezdes datuma: 2023-06-01\r\nLezaras datuma: 2023-06-20\r\n"
                         "Fogyaszthato: 2024-06-20\r\nVagasi napok: 2023-06-01, 2023-06-02\r\n"
                         "Mennyiség: 120"));
        // No days: line 8 ends after its label, and there is no line break after the last line.
        l.napok.clear();
        const QStringList lines = qrText(l).split("\r\n");
        // Nine lines mean eight breaks. A break after the quantity would make split() return a
        // tenth, empty element.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[7], QString("Vagasi napok: "));
        QCOMPARE(lines[8], QString("Mennyiség: 120"));
    }

    // What a serial field makes of a label's QR text, pasted whole or typed one line at a time.
    void labelLines_data()
    {
        // The two results are independent: a whole label has a serial and other lines, while a
        // serial typed by hand has neither and is left for the caller to take as it stands.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("serial"); // empty: none
        QTest::addColumn<bool>("otherLine");
        const QString label = qrText(
            {"15/23", "vékonybél", "hordó", "2023-06-01", "2023-06-20", "2024-06-20", "2023-06-01, 2023-06-02", "120"});
        QTest::newRow("whole label") << label << "15/23" << true;
        QTest::newRow("whole label, LF only") << QString(label).replace("\r\n", "\n") << "15/23" << true;
        QTest::newRow("its serial line") << "Kod: 15/23"
                                         << "15/23" << false;
        QTest::newRow("serial line with blanks") << "  Kod:   7/24 "
                                                 << "7/24" << false;
        // The line is recognised as the serial line even with nothing after its label, so it gives
        // no serial but is not another line either.
        QTest::newRow("serial line without a serial") << "Kod: "
                                                      << "" << false;
        QTest::newRow("first line") << "Kovaret-ZB Kft"
                                    << "" << true;
        QTest::newRow("content") << "Tartalom: vékonybél"
                                 << "" << true;
        QTest::newRow("days, none") << "Vagasi napok: "
                                    << "" << true;
        QTest::newRow("quantity") << "Mennyiség: 120"
                                  << "" << true;
        // The label prints this word with an accent. Text typed without it must still be
        // recognised as a label line.
        QTest::newRow("quantity typed without accent") << "Mennyiseg: 120"
                                                       << "" << true;
        // A scanner types after what the field holds.
        QTest::newRow("serial line after a serial") << "11/23Kod: 15/23"
                                                    << "15/23" << false;
        QTest::newRow("first line after a serial") << "11/23Kovaret-ZB Kft"
                                                   << "" << true;
        // Here the serial runs straight into the next label, "Kod: 15/23Tartalom: ...", so it has
        // to end where its digits end and not at a line break.
        QTest::newRow("typed without line breaks") << QString(label).remove("\r\n") << "15/23" << true;
        QTest::newRow("a serial typed by hand") << "15/23"
                                                << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void labelLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, serial);
        QFETCH(bool, otherLine);
        QCOMPARE(labelSerial(text).value_or(QString()), serial);
        QCOMPARE(isOtherLabelLine(text), otherLine);
    }
};

// Starts a QCoreApplication without a GUI, which is enough because no widget is created. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(GutRulesTest)
#include "test_gut_rules.moc"
