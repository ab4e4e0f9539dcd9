// Which grid values become number, date, time or text cells in the exported spreadsheets.
#include "spreadsheet/cell_typing.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QtTest>

using namespace vz;

// Checks the pure conversion functions behind the spreadsheet export: value to cell, column titles
// to cell kinds, and sheet names. No file is written and no database is needed. Two tests are
// table-driven: QtTest runs the function ending in _data first, then calls the test of the same
// name once per row, which fetches its columns by name. The enum types are declared as metatypes
// because test-table columns store their values through Qt's type system.
Q_DECLARE_METATYPE(vz::CellKind)
Q_DECLARE_METATYPE(vz::SheetCell::Type)

class CellTypingTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives an input, the requested kind and the expected cell. A cell uses either number
    // or text, so the other column only holds a filler of 0.0 or "" that valueBecomesCell() does
    // not compare.
    void valueBecomesCell_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<CellKind>("kind");
        QTest::addColumn<SheetCell::Type>("type");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");

        const auto A = CellKind::Auto;
        // Counts and weights stored as text become numbers users can total.
        QTest::newRow("count") << QVariant("12") << A << SheetCell::Number << 12.0 << "";
        // A single zero is a number, and so is 0.25 below. A leading zero makes a value text only
        // when another digit follows it directly, as in "0012" or "00.5".
        QTest::newRow("zero") << QVariant("0") << A << SheetCell::Number << 0.0 << "";
        QTest::newRow("negative") << QVariant("-3") << A << SheetCell::Number << -3.0 << "";
        QTest::newRow("weight") << QVariant("1250.5") << A << SheetCell::Number << 1250.5 << "";
        QTest::newRow("fraction") << QVariant("0.25") << A << SheetCell::Number << 0.25 << "";
        // Nine digits still become a number, while the ten digits of "3630123456" further down
        // stay text.
        QTest::newRow("nine digits") << QVariant("123456789") << A << SheetCell::Number << 123456789.0 << "";
        // Keys and codes stay text exactly as typed.
        QTest::newRow("leading zero") << QVariant("0012") << A << SheetCell::Text << 0.0 << "0012";
        QTest::newRow("leading zero decimal") << QVariant("00.5") << A << SheetCell::Text << 0.0 << "00.5";
        QTest::newRow("intra key") << QVariant("INTRA.EU.123") << A << SheetCell::Text << 0.0 << "INTRA.EU.123";
        QTest::newRow("plate") << QVariant("ABC-123") << A << SheetCell::Text << 0.0 << "ABC-123";
        QTest::newRow("phone") << QVariant("06301234567") << A << SheetCell::Text << 0.0 << "06301234567";
        QTest::newRow("phone intl") << QVariant("+36 30 123 4567") << A << SheetCell::Text << 0.0 << "+36 30 123 4567";
        QTest::newRow("long digits") << QVariant("3630123456") << A << SheetCell::Text << 0.0 << "3630123456";
        QTest::newRow("plus sign") << QVariant("+5") << A << SheetCell::Text << 0.0 << "+5";
        // Blanks are not trimmed: the space makes the value text and is kept in it.
        QTest::newRow("blank around") << QVariant(" 12") << A << SheetCell::Text << 0.0 << " 12";
        // An ordinary string-to-double conversion would accept "1e5", "12.", ".5" and "+5", so
        // these rows pin down that the automatic rule is stricter than that.
        QTest::newRow("exponent") << QVariant("1e5") << A << SheetCell::Text << 0.0 << "1e5";
        QTest::newRow("trailing dot") << QVariant("12.") << A << SheetCell::Text << 0.0 << "12.";
        QTest::newRow("leading dot") << QVariant(".5") << A << SheetCell::Text << 0.0 << ".5";
        QTest::newRow("comma decimal") << QVariant("12,5") << A << SheetCell::Text << 0.0 << "12,5";
        // The same string becomes a date when the column is given CellKind::Date, as a later row
        // shows. The automatic rule takes only the form with hyphens.
        QTest::newRow("dotted date text") << QVariant("2024.05.17") << A << SheetCell::Text << 0.0 << "2024.05.17";
        QTest::newRow("serial range") << QVariant("1 - 12") << A << SheetCell::Text << 0.0 << "1 - 12";
        // Stored dates become date cells; impossible dates stay text.
        QTest::newRow("date") << QVariant("2024-05-17") << A << SheetCell::Date << 45429.0 << "";
        // Serials count days, and 1900-03-01 is 61 because spreadsheet serials include a 29
        // February 1900 that never existed.
        QTest::newRow("first serial date") << QVariant("1900-03-01") << A << SheetCell::Date << 61.0 << "";
        QTest::newRow("no such day") << QVariant("2024-02-30") << A << SheetCell::Text << 0.0 << "2024-02-30";
        QTest::newRow("too early") << QVariant("1899-01-01") << A << SheetCell::Text << 0.0 << "1899-01-01";
        QTest::newRow("empty") << QVariant(QString()) << A << SheetCell::Empty << 0.0 << "";
        QTest::newRow("null") << QVariant() << A << SheetCell::Empty << 0.0 << "";
        // Values the server returns as numbers or dates.
        QTest::newRow("int") << QVariant(42) << A << SheetCell::Number << 42.0 << "";
        QTest::newRow("sum") << QVariant(1234567.0) << A << SheetCell::Number << 1234567.0 << "";
        QTest::newRow("qdate") << QVariant(QDate(2024, 5, 17)) << A << SheetCell::Date << 45429.0 << "";
        // Times are fractions of a day: 6 of 24 hours is 0.25.
        QTest::newRow("qtime") << QVariant(QTime(6, 0)) << A << SheetCell::Time << 0.25 << "";
        // Date and time add up in one number: 45429 for the day plus 0.5 for noon.
        QTest::newRow("qdatetime") << QVariant(QDateTime(QDate(2024, 5, 17), QTime(12, 0))) << A << SheetCell::DateTime
                                   << 45429.5 << "";
        // Forced kinds.
        QTest::newRow("text keeps count") << QVariant("12") << CellKind::Text << SheetCell::Text << 0.0 << "12";
        QTest::newRow("text keeps date") << QVariant("2024-05-17") << CellKind::Text << SheetCell::Text << 0.0
                                         << "2024-05-17";
        QTest::newRow("text of int") << QVariant(5) << CellKind::Text << SheetCell::Text << 0.0 << "5";
        // The whole double must come out as plain digits, with neither a ".0" nor an exponent such
        // as 1.23457e+06.
        QTest::newRow("text of sum") << QVariant(1234567.0) << CellKind::Text << SheetCell::Text << 0.0 << "1234567";
        // A forced number overrides the leading-zero rule, so the zeros are lost here.
        QTest::newRow("number with zeros") << QVariant("0012") << CellKind::Number << SheetCell::Number << 12.0 << "";
        // When a forced kind does not fit, the value falls back to text unchanged instead of
        // becoming empty or zero. "holnap" as a date and "25:00" as a time behave the same.
        QTest::newRow("number not a number") << QVariant("abc") << CellKind::Number << SheetCell::Text << 0.0 << "abc";
        QTest::newRow("date spaced") << QVariant("2024. 05. 17.") << CellKind::Date << SheetCell::Date << 45429.0 << "";
        QTest::newRow("date dotted") << QVariant("2024.05.17") << CellKind::Date << SheetCell::Date << 45429.0 << "";
        QTest::newRow("date not a date") << QVariant("holnap") << CellKind::Date << SheetCell::Text << 0.0 << "holnap";
        // 7:30 is 7.5 hours, and 7.5 / 24 = 0.3125.
        QTest::newRow("time") << QVariant("7:30") << CellKind::Time << SheetCell::Time << 7.5 / 24 << "";
        QTest::newRow("time seconds") << QVariant("18:00:00") << CellKind::Time << SheetCell::Time << 0.75 << "";
        QTest::newRow("not a time") << QVariant("25:00") << CellKind::Time << SheetCell::Text << 0.0 << "25:00";
        // Times stored as text are not recognised automatically, so such a column needs
        // CellKind::Time to become time cells.
        QTest::newRow("auto time stays text") << QVariant("7:30") << A << SheetCell::Text << 0.0 << "7:30";
    }

    void valueBecomesCell()
    {
        QFETCH(QVariant, raw);
        QFETCH(CellKind, kind);
        QFETCH(SheetCell::Type, type);
        QFETCH(double, number);
        QFETCH(QString, text);
        const SheetCell cell = makeSheetCell(raw, kind);
        QCOMPARE(cell.type, type);
        // The type has already been compared, so the expected type decides which member holds the
        // value. An empty cell has nothing more to check.
        if (type == SheetCell::Text)
            QCOMPARE(cell.text, text);
        else if (type != SheetCell::Empty)
            QCOMPARE(cell.number, number);
    }

    void datesCanStayText()
    {
        // Passing false as the third argument switches off date recognition for automatic cells:
        // the same string gives a date cell in the table above.
        QCOMPARE(makeSheetCell(QVariant("2024-05-17"), CellKind::Auto, false).type, SheetCell::Text);
    }

    void overlongTextIsCut()
    {
        // The character takes two bytes in UTF-8 but one unit in a QString, so the limit is
        // checked in characters and not in encoded bytes. The input has to be longer than
        // maxCellTextLength for the test to mean anything.
        const SheetCell cell = makeSheetCell(QVariant(QString(40000, QChar(0x0151))), CellKind::Auto);
        QCOMPARE(cell.type, SheetCell::Text);
        QCOMPARE(cell.text.size(), maxCellTextLength);
    }

    void columnOverridesMatchTitlesWithoutCase()
    {
        // The model has no rows, since only the header titles matter here.
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({"sorsz_intra", "DB", "ora"});
        ExportOptions opt;
        // The first entry differs from the title in case and must still match. "nincs" names no
        // column and has no effect, and DB has no entry, so it keeps Auto. The result holds one
        // kind per column, in column order.
        opt.columnKinds = {{"SORSZ_intra", CellKind::Text}, {"ora", CellKind::Time}, {"nincs", CellKind::Date}};
        const QStringList header = sheetHeader(model);
        QCOMPARE(header, QStringList({"sorsz_intra", "DB", "ora"}));
        const std::vector<CellKind> kinds = sheetColumnKinds(header, opt);
        QCOMPARE(kinds, std::vector<CellKind>({CellKind::Text, CellKind::Auto, CellKind::Time}));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company") << "Kovarét-ZB Kft." << 0 << "Kovarét-ZB Kft.";
        // The index counts from 0 and the suffix from 1, so index 1 gives "(2)" and index 0 adds
        // nothing.
        QTest::newRow("second sheet") << "Sheet" << 1 << "Sheet (2)";
        // Each of / : [ ] * ? is replaced by one underscore, while the space and the letters stay.
        QTest::newRow("forbidden characters") << "2024/05: [a]*?" << 0 << "2024_05_ _a___";
        QTest::newRow("too long") << QString(40, 'x') << 0 << QString(31, 'x');
        // The suffix must fit within the 31 characters as well: " (3)" takes 4, so only 27 of the
        // name are kept.
        QTest::newRow("too long continued") << QString(40, 'x') << 2 << QString(27, 'x') + " (3)";
        QTest::newRow("empty") << "" << 0 << "Sheet";
    }

    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(continuationSheetName(name, index), expected);
    }
};

// A core application is enough because no widget is created here.
QTEST_GUILESS_MAIN(CellTypingTest)
#include "test_cell_typing.moc"
