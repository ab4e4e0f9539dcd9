// The .xls and .xlsx writers, checked by reading the files back with xlrd and openpyxl.
#include "data/errors.h"
#include "data/result_model.h"
#include "sheet_reader.h"
#include "spreadsheet/xls_writer.h"
#include "spreadsheet/xlsx_writer.h"
#include "support/test_db.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Used as the .xlsx sheet name. Its accented letter and full stop have to come back unchanged from
// the file.
const QString companySheet = QStringLiteral("Kovarét-ZB Kft.");
// Holds ő and ű, which lie outside Latin-1, so a writer that keeps one byte per character would
// lose them.
const QString accented = QStringLiteral("Árvíztűrő tükörfúrógép őű");

// Every value goes in as a string, so number and date cells in the exported files come from the
// writers' reading of the text. Each row should be as long as the header, because appendRow()
// widens the model for a longer one.
void fillModel(QStandardItemModel &model, const QStringList &header, const QList<QStringList> &rows)
{
    // clear() drops the old rows and titles as well, so one model can be filled again for a second
    // export, as xlsxPackageParts() does.
    model.clear();
    model.setColumnCount(static_cast<int>(header.size()));
    model.setHorizontalHeaderLabels(header);
    for (const QStringList &r : rows) {
        QList<QStandardItem *> items;
        for (const QString &v : r)
            items << new QStandardItem(v);
        // The model takes ownership of the items.
        model.appendRow(items);
    }
}

// The two writers take the sheet name in different places: writeXlsx() as an argument, writeXls()
// from options.sheetName, which the callers here leave at its default. Any format other than "xls"
// is written as .xlsx.
void writeAs(const QString &format, const QString &path, const QAbstractItemModel &model,
             const ExportOptions &options = {})
{
    if (format == QLatin1String("xls"))
        writeXls(path, model, options);
    else
        writeXlsx(path, model, companySheet, options);
}

// Must agree with writeAs(): .xls gets the default name, .xlsx the name passed in.
QString expectedSheetName(const QString &format)
{
    return format == QLatin1String("xls") ? QStringLiteral("Sheet") : companySheet;
}

// Shared by the _data() slots whose test runs once for each format. Qt Test calls such a slot
// first, then runs the test of the same name for each row, where QFETCH reads the column.
void addFormats()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("xls") << "xls";
    QTest::newRow("xlsx") << "xlsx";
}

// A model whose reading fails half-way, as a source that breaks during an export would.
class FailingModel : public QStandardItemModel {
public:
    // Rows 0 to 19 read normally, so the error comes when the export is already under way.
    // fillModel() is not affected, since it hands over items and does not read through data().
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.row() == 20)
            throw vz::Error(QStringLiteral("olvasási hiba"));
        return QStandardItemModel::data(index, role);
    }
};

} // namespace

// Each test writes a file into the shared temporary folder, reads it back with readSpreadsheet()
// and compares the cells. In the cell types checked here "s" is text, "n" a number, "d" a date or
// time and "e" an empty cell. The class has Q_OBJECT in a .cpp file, so the .moc file must be
// included at the end.
class SpreadsheetWritersTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Shared by all tests and removed with the object. File names carry the format, so the .xls
    // and .xlsx runs of a test do not overwrite each other.
    QTemporaryDir dir;

    QString file(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        env = new TestEnv(QStringLiteral("t_spreadsheet_writers"));
    }
    // If initTestCase() fails before env is set, this deletes a null pointer, which does nothing.
    void cleanupTestCase() { delete env; }
    // Qt Test calls this before each test and each data row, so both formats start from the same
    // database state. resultModelFromDatabase() relies on it, as it expects the IDs 1 to 3 in both
    // runs.
    void init() { env->reset(); }

    void typedCellsRoundTrip_data() { addFormats(); }
    // No column kinds are given, so this pins the types the writers choose by themselves. The
    // second row holds the edge cases: a zero count, a fraction below one, a day that does not
    // exist and an empty value.
    void typedCellsRoundTrip()
    {
        QFETCH(QString, format);
        QStandardItemModel model;
        fillModel(model, {"sorsz_intra", "tenyeszet", "db", "kg", "datum", "megj"},
                  {{"0012", accented, "12", "1250.5", "2024-05-17", "INTRA.EU.123"},
                   {"0457", "Kovács és Társa Kft.", "0", "0.25", "2024-02-30", ""}});
        const QString path = file("typed." + format);
        writeAs(format, path, model);

        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        const ReadSheet &s = book.sheets[0];
        QCOMPARE(s.name, expectedSheetName(format));
        // The title row counts too: one plus two rows of data.
        QCOMPARE(s.rowCount, 3);
        QCOMPARE(s.texts(0), QStringList({"sorsz_intra", "tenyeszet", "db", "kg", "datum", "megj"}));

        // Keys with leading zeros and codes stay text; counts and weights are numbers.
        QCOMPARE(s.cell(1, 0).type, QStringLiteral("s"));
        QCOMPARE(s.cell(1, 0).value.toString(), QStringLiteral("0012"));
        QCOMPARE(s.cell(1, 1).type, QStringLiteral("s"));
        QCOMPARE(s.cell(1, 1).value.toString(), accented);
        QCOMPARE(s.cell(1, 2).type, QStringLiteral("n"));
        QCOMPARE(s.cell(1, 2).value.toDouble(), 12.0);
        QCOMPARE(s.cell(1, 3).type, QStringLiteral("n"));
        QCOMPARE(s.cell(1, 3).value.toDouble(), 1250.5);
        QCOMPARE(s.cell(1, 4).type, QStringLiteral("d"));
        // The reader returns the date in ISO form; how the cell shows it is a separate property,
        // checked on the next line.
        QCOMPARE(s.cell(1, 4).value.toString(), QStringLiteral("2024-05-17"));
        QCOMPARE(s.cell(1, 4).format, QStringLiteral("yyyy.mm.dd."));
        QCOMPARE(s.cell(1, 5).type, QStringLiteral("s"));
        QCOMPARE(s.cell(1, 5).value.toString(), QStringLiteral("INTRA.EU.123"));

        QCOMPARE(s.texts(2), QStringList({"0457", "Kovács és Társa Kft.", "0", "0.25", "2024-02-30", ""}));
        QCOMPARE(s.cell(2, 2).type, QStringLiteral("n"));
        QCOMPARE(s.cell(2, 4).type, QStringLiteral("s")); // no such day: the text as it is
        QCOMPARE(s.cell(2, 5).type, QStringLiteral("e"));

        if (format == QLatin1String("xls")) {
            // A small workbook still keeps its stream out of the OLE mini-stream.
            QVERIFY(book.workbookStreamSize >= 4096);
            // Holds the stream against the limit the reader reports for this file too, not only
            // against the usual 4096 bytes.
            QVERIFY(book.workbookStreamSize >= book.miniStreamLimit);
            // The file holds exactly the workbook xlsFileBytes() makes in memory.
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // The workbook is built a second time here, so its bytes must depend on the model and
            // options alone. Anything that changes between runs, such as a time stamp, would break
            // this comparison.
            QCOMPARE(written.readAll(), xlsFileBytes(model));
        }
    }

    void resultModelFromDatabase_data() { addFormats(); }
    void resultModelFromDatabase()
    {
        QFETCH(QString, format);
        auto &db = env->db;
        // :pt1 stands twice in the statement but is bound once.
        db.exec("INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, db, sorszam) VALUES "
                "('2024-05-16', '101', '0457', :pt1, '12', '1 - 12'),"
                "('2024-05-17', '102', 'INTRA.EU.123', :pt2, '30', '13 - 42'),"
                "('2024-05-17', '101', '0458', :pt1, '8', '43 - 50')",
                {{"pt1", accented}, {"pt2", "Schwein GmbH"}});
        ResultModel list;
        // Newest day first, then by ID, so the inserted rows 2, 3 and 1 become sheet rows 1, 2 and
        // 3.
        db.fill(list, "SELECT ID, datum, sorsz_intra, tenyeszet, db, sorszam FROM vagas ORDER BY datum DESC, ID");
        const QString path = file("vagas." + format);
        writeAs(format, path, list);
        ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &s = book.sheets[0];
        QCOMPARE(s.rowCount, 4);
        QCOMPARE(s.texts(0), QStringList({"ID", "datum", "sorsz_intra", "tenyeszet", "db", "sorszam"}));
        QCOMPARE(s.texts(1), QStringList({"2", "2024-05-17", "INTRA.EU.123", "Schwein GmbH", "30", "13 - 42"}));
        QCOMPARE(s.texts(2), QStringList({"3", "2024-05-17", "0458", accented, "8", "43 - 50"}));
        QCOMPARE(s.texts(3), QStringList({"1", "2024-05-16", "0457", accented, "12", "1 - 12"}));
        QCOMPARE(s.cell(1, 0).type, QStringLiteral("n"));
        QCOMPARE(s.cell(3, 2).type, QStringLiteral("s"));

        // Sums come back from the server as numbers and stay numbers.
        ResultModel totals;
        // The two rows of 2024-05-17 add up to 30 + 8 = 38.
        db.fill(totals, "SELECT datum, SUM(db) AS osszesdb FROM vagas GROUP BY datum ORDER BY datum");
        writeAs(format, path, totals);
        book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // The sheet is fetched from book again because s referred into the earlier contents, which
        // the assignment above replaced.
        QCOMPARE(book.sheets[0].texts(0), QStringList({"datum", "osszesdb"}));
        QCOMPARE(book.sheets[0].texts(1), QStringList({"2024-05-16", "12"}));
        QCOMPARE(book.sheets[0].texts(2), QStringList({"2024-05-17", "38"}));
        QCOMPARE(book.sheets[0].cell(2, 1).type, QStringLiteral("n"));
    }

    void columnOptions_data() { addFormats(); }
    // Forced kinds override the writers' own choice: "123" stays text in kod, while "007" becomes
    // the number 7 in db. bdatum is left out of columnKinds on purpose of comparison: its date is
    // still recognised.
    void columnOptions()
    {
        QFETCH(QString, format);
        QStandardItemModel model;
        fillModel(model, {"kod", "db", "ora", "datum", "bdatum"},
                  {{"123", "007", "7:30", "2024.05.17", "2024-05-18"}, {"0123", "x", "nem tudom", "", "2024-02-30"}});
        ExportOptions opt;
        opt.columnKinds = {
            {"kod", CellKind::Text}, {"db", CellKind::Number}, {"ora", CellKind::Time}, {"datum", CellKind::Date}};
        opt.dateFormat = dateformats::spaced;
        const QString path = file("options." + format);
        writeAs(format, path, model, opt);
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &s = book.sheets[0];
        QCOMPARE(s.cell(1, 0).type, QStringLiteral("s"));
        QCOMPARE(s.cell(1, 0).value.toString(), QStringLiteral("123"));
        QCOMPARE(s.cell(1, 1).type, QStringLiteral("n"));
        QCOMPARE(s.cell(1, 1).value.toDouble(), 7.0);
        QCOMPARE(s.cell(1, 2).type, QStringLiteral("d"));
        // "7:30" is stored as a time of day, which reads back with seconds; the h:mm format
        // governs only what is shown.
        QCOMPARE(s.cell(1, 2).value.toString(), QStringLiteral("07:30:00"));
        QCOMPARE(s.cell(1, 2).format, QStringLiteral("h:mm"));
        QCOMPARE(s.cell(1, 3).type, QStringLiteral("d"));
        // A forced date column also takes the dotted form 2024.05.17.
        QCOMPARE(s.cell(1, 3).value.toString(), QStringLiteral("2024-05-17"));
        QCOMPARE(s.cell(1, 3).format, QStringLiteral("yyyy. mm. dd."));
        // The chosen date format applies to dates in columns without a forced kind as well.
        QCOMPARE(s.cell(1, 4).format, QStringLiteral("yyyy. mm. dd."));
        // Values that do not fit the forced kind are kept as text.
        QCOMPARE(s.texts(2), QStringList({"0123", "x", "nem tudom", "", "2024-02-30"}));
        QCOMPARE(s.cell(2, 1).type, QStringLiteral("s"));
        QCOMPARE(s.cell(2, 2).type, QStringLiteral("s"));
    }

    void twentyThousandRows_data() { addFormats(); }
    void twentyThousandRows()
    {
        QFETCH(QString, format);
        auto &db = env->db;
        // seq_1_to_20000 is a virtual table of MariaDB's Sequence engine, so the server makes the
        // rows itself. For seq 20000 the day is 20000 MOD 365 = 290 after 2023-01-01, which is
        // 2023-10-18, and db is 20000 MOD 90 + 1 = 21.
        db.exec("INSERT INTO vagas (datum, sorsz_intra, tenyeszet, db, sorszam) "
                "SELECT DATE_FORMAT('2023-01-01' + INTERVAL (seq MOD 365) DAY, '%Y-%m-%d'), LPAD(seq, 6, '0'), "
                "CONCAT('Tenyésztő ', seq MOD 500, ' őű'), seq MOD 90 + 1, CONCAT(seq, ' - ', seq + 5) "
                "FROM seq_1_to_20000");
        ResultModel list;
        db.fill(list, "SELECT sorsz_intra, tenyeszet, db, datum FROM vagas ORDER BY ID");
        QCOMPARE(list.rowCount(), 20000);
        const QString path = file("large." + format);
        int lastProgress = 0;
        ExportOptions opt;
        opt.progress = [&lastProgress](int done) { lastProgress = done; };
        writeAs(format, path, list, opt);
        // Progress counts rows of data without the title row, and the last call must report the
        // full number.
        QCOMPARE(lastProgress, 20000);

        const ReadBook book = readSpreadsheet(path, 2);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        const ReadSheet &s = book.sheets[0];
        QCOMPARE(s.rowCount, 20001);
        QCOMPARE(s.texts(0), QStringList({"sorsz_intra", "tenyeszet", "db", "datum"}));
        QCOMPARE(s.texts(1), QStringList({"000001", "Tenyésztő 1 őű", "2", "2023-01-02"}));
        QCOMPARE(s.texts(20000), QStringList({"020000", "Tenyésztő 0 őű", "21", "2023-10-18"}));
        QCOMPARE(s.cell(20000, 2).type, QStringLiteral("n"));
        QCOMPARE(s.cell(20000, 3).type, QStringLiteral("d"));
    }

    // Past the 65,536 rows of one .xls sheet the rows continue on a second sheet.
    void xlsContinuesOnSecondSheet()
    {
        auto &db = env->db;
        // The title row takes one of the 65,536 rows, so the first sheet holds 65,535 records. The
        // other 10 go to the second sheet, which repeats the titles and so has 11 rows.
        db.exec("INSERT INTO vagas (sorsz_intra, db) SELECT LPAD(seq, 6, '0'), seq FROM seq_1_to_65545");
        ResultModel list;
        db.fill(list, "SELECT sorsz_intra, db FROM vagas ORDER BY ID");
        const QString path = file("split.xls");
        writeXls(path, list);
        const ReadBook book = readSpreadsheet(path, 2);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 2);
        QCOMPARE(book.sheets[0].name, QStringLiteral("Sheet"));
        QCOMPARE(book.sheets[0].rowCount, 65536);
        QCOMPARE(book.sheets[0].texts(0), QStringList({"sorsz_intra", "db"}));
        QCOMPARE(book.sheets[0].texts(65535), QStringList({"065535", "65535"}));
        // A continuation sheet gets the first sheet's name with a number after it, as names must
        // differ within a workbook.
        QCOMPARE(book.sheets[1].name, QStringLiteral("Sheet (2)"));
        QCOMPARE(book.sheets[1].rowCount, 11);
        QCOMPARE(book.sheets[1].texts(0), QStringList({"sorsz_intra", "db"}));
        QCOMPARE(book.sheets[1].texts(1), QStringList({"065536", "65536"}));
        QCOMPARE(book.sheets[1].texts(10), QStringList({"065545", "65545"}));
    }

    // Thousands of distinct texts, Latin-1 and UTF-16, some longer than one BIFF record: the
    // shared string table spills into CONTINUE records, splitting texts at every kind of place.
    void largeStringTable_data() { addFormats(); }
    void largeStringTable()
    {
        QFETCH(QString, format);
        // The fixed seed gives the same texts in every run and for both formats, so a failure can
        // be repeated.
        QRandomGenerator rng(20240517);
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzáéíóöőúüű ÁÉÍÓÖŐÚÜŰ0123456789-.");
        QList<QStringList> rows;
        for (int i = 0; i < 4000; ++i) {
            // Two texts in three are kept within Latin-1, which BIFF can store with one byte per
            // character; the others may hold ő or ű and then need two.
            const bool latin1 = i % 3 != 0;
            // Lengths run from 1 to 300, and up to 9000 for every fiftieth text, which can exceed
            // the 8224 bytes of one BIFF record.
            const int len = 1 + static_cast<int>(rng.bounded(i % 50 == 0 ? 9000 : 300));
            // The row number in front makes each text distinct. It stays whole even when it is
            // longer than len, as the loop then adds nothing.
            QString s = QString::number(i) + QLatin1Char(':');
            while (s.size() < len) {
                QChar ch = letters[static_cast<int>(rng.bounded(static_cast<int>(letters.size())))];
                // Letters beyond 0xFF are replaced by é, which keeps the text accented but within
                // Latin-1.
                if (latin1 && ch.unicode() > 0xFF)
                    ch = QChar(0xE9);
                s.append(ch);
            }
            // Every seventh row repeats an earlier text, so the shared table must also serve
            // repeated strings: row 14 takes the text of row 7. For row 0 the list is still empty,
            // and value() gives an empty string.
            rows.push_back({s, i % 7 == 0 ? rows.value(i / 2).value(0) : QString::number(i)});
        }
        // As UTF-16 this text takes 40,000 bytes, so it spans several records by itself, yet it
        // stays below the 32,767 characters a cell may hold.
        rows.push_back({QString(20000, QChar(0x0171)), QStringLiteral("0007")});
        QStandardItemModel model;
        fillModel(model, {"szoveg", "masik"}, rows);
        const QString path = file("strings." + format);
        writeAs(format, path, model);
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &s = book.sheets[0];
        QCOMPARE(s.rowCount, rows.size() + 1);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(s.texts(i + 1), rows[i]);
    }

    void unwritableFile_data() { addFormats(); }
    void unwritableFile()
    {
        QFETCH(QString, format);
        QStandardItemModel model;
        fillModel(model, {"a"}, {{"1"}});
        // The folder does not exist, and the writer is expected to report that instead of creating
        // it.
        const QString path = file("nincs-ilyen-mappa/lista." + format);
        try {
            writeAs(format, path, model);
            QFAIL("no error for a file that cannot be written");
        } catch (const FileError &e) {
            // The message must name the file, so that the user can see which path failed.
            QVERIFY2(e.text().contains(path), qPrintable(e.text()));
        }
        QVERIFY(!QFile::exists(path));

        // A failed write leaves an earlier file as it was.
        const QString existing = file("meglevo." + format);
        writeAs(format, existing, model);
        // The lambda closes the file before the next export touches it. If opening fails it
        // returns an empty array, which the check below catches.
        const QByteArray before = [&] {
            QFile f(existing);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());
        FailingModel failing;
        // With 50 rows the model breaks at row 20, after some rows have been read. The value "2"
        // differs from the "1" in the earlier file, so a partial overwrite would show.
        fillModel(failing, {"a"}, QList<QStringList>(50, {"2"}));
        QVERIFY_THROWS_EXCEPTION(vz::Error, writeAs(format, existing, failing));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // No hidden temporary file may stay behind. The Hidden flag is needed to list names that
        // begin with a dot, and the finished file "meglevo.xls" does not match ".meglevo".
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".meglevo").size(), 0);
    }

    // The .xlsx package: the parts a reader looks for, [Content_Types].xml first; every entry's CRC
    // is checked by the reader (read_sheet.py).
    void xlsxPackageParts()
    {
        QStandardItemModel model;
        fillModel(model, {"kod", "db"}, {{"A1", "1"}});
        const QString path = file("csomag.xlsx");
        writeXlsx(path, model, companySheet);
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // The list is compared in order, so both a missing part and a changed sequence fail here.
        QCOMPARE(book.zipEntries,
                 QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/styles.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}));
        QCOMPARE(book.sheets.value(0).texts(1), QStringList({"A1", "1"}));

        // Without any text there is no shared string table; empty cells keep the others in place.
        fillModel(model, {"", "", ""}, {{"1", "", "3"}, {"", "", "6"}});
        writeXlsx(path, model, companySheet);
        const ReadBook numbers = readSpreadsheet(path);
        QVERIFY2(numbers.error.isEmpty(), qPrintable(numbers.error));
        QVERIFY(!numbers.zipEntries.contains("xl/sharedStrings.xml"));
        QCOMPARE(numbers.sheets.value(0).texts(1), QStringList({"1", "", "3"}));
        QCOMPARE(numbers.sheets.value(0).texts(2), QStringList({"", "", "6"}));
    }

    // Sheet names with characters XML must escape come back exactly; what no sheet name may hold
    // is replaced as before.
    void sheetNamesRoundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        for (const char *f : {"xls", "xlsx"}) {
            QTest::addRow("%s company", f) << f << companySheet << companySheet;
            QTest::addRow("%s xml specials", f) << f << "Kovács & Fiai <Bt> \"Kft\""
                                                << "Kovács & Fiai <Bt> \"Kft\"";
            // Apostrophes are dropped at the two ends, where a sheet name may not have them, and
            // kept inside.
            QTest::addRow("%s apostrophes", f) << f << "'O'Brien'"
                                               << "O'Brien";
            // Each forbidden character becomes one underscore, so the length stays the same and
            // the blank is kept.
            QTest::addRow("%s forbidden", f) << f << "2024/05: [a]*?"
                                             << "2024_05_ _a___";
        }
    }
    void sheetNamesRoundTrip()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QStandardItemModel model;
        fillModel(model, {"a"}, {{"x"}});
        const QString path = file("nevek." + format);
        // writeAs() cannot be used here, since it always names the .xlsx sheet after companySheet.
        if (format == QLatin1String("xls")) {
            ExportOptions opt;
            opt.sheetName = name;
            writeXls(path, model, opt);
        } else {
            writeXlsx(path, model, name);
        }
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // value(0) returns an empty sheet if there is none, so the comparison fails instead of the
        // test crashing.
        QCOMPARE(book.sheets.value(0).name, expected);
        QCOMPARE(book.sheets.value(0).texts(1), QStringList{"x"});
    }

    // Texts with XML specials, line breaks, blanks around, characters beyond 16 bits, and what
    // looks like markup come back as written, as titles and as cells. .xlsx leaves out what XML
    // cannot carry at all (most control characters, U+FFFE/U+FFFF) and turns a lone surrogate
    // into U+FFFD; .xls keeps them.
    void specialTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The pig is U+1F416, held in a QString as a surrogate pair that the writers must keep
        // together.
        const QString pig = QString::fromUtf8("Sertés \xF0\x9F\x90\x96 Ödön");
        for (const char *f : {"xls", "xlsx"}) {
            QTest::addRow("%s xml specials", f) << f << "a<b & c>\"d\" 'e' ]]>"
                                                << "a<b & c>\"d\" 'e' ]]>";
            QTest::addRow("%s entity lookalike", f) << f << "&amp; &#13; <t>"
                                                    << "&amp; &#13; <t>";
            // In .xlsx strings _x0041_ is the escape for "A", so the writer has to escape the text
            // itself to get it back literally.
            QTest::addRow("%s character code lookalike", f) << f << "_x0041_ és _x00e9_"
                                                            << "_x0041_ és _x00e9_";
            // An XML parser turns a bare CR or CR LF into LF, so the .xlsx writer must encode the
            // CR to preserve it.
            QTest::addRow("%s line breaks", f) << f << "sor1\r\nsor2\nsor3\rvége\tsok"
                                               << "sor1\r\nsor2\nsor3\rvége\tsok";
            QTest::addRow("%s blanks around", f) << f << "  Szőke Ödön  "
                                                 << "  Szőke Ödön  ";
            QTest::addRow("%s beyond 16 bits", f) << f << pig << pig;
            QTest::addRow("%s formula lookalike", f) << f << "=SUM(A1:A2)"
                                                     << "=SUM(A1:A2)";
        }
        const QString controls = QStringLiteral("x") + QChar(0x01) + "y" + QChar(0x1F) + "z" + QChar(0xFFFE);
        QTest::newRow("xls controls kept") << "xls" << controls << controls;
        QTest::newRow("xlsx controls left out") << "xlsx" << controls << "xyz";
        // Left out, a control character must not join what is around it into a character code.
        QTest::newRow("xlsx control inside a character code lookalike")
            << "xlsx" << QStringLiteral("_x00") + QChar(0x06) + "41_ és _" + QChar(0x01) + "x0042_"
            << "_x0041_ és _x0042_";
        QTest::newRow("xlsx lone surrogate")
            << "xlsx" << QStringLiteral("a") + QChar(0xD800) + "b" << QStringLiteral("a") + QChar(0xFFFD) + "b";
    }
    void specialTexts()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QStandardItemModel model;
        // The text is used as a title and as a cell, so both paths are covered; the numbers beside
        // it show that the neighbouring column stays in place.
        fillModel(model, {text, "db"}, {{text, "5"}, {"", "6"}});
        const QString path = file("szovegek." + format);
        writeAs(format, path, model);
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // value() returns a copy, and binding it to a const reference keeps it alive to the end of
        // the function.
        const ReadSheet &s = book.sheets.value(0);
        QCOMPARE(s.texts(0), QStringList({expected, "db"}));
        QCOMPARE(s.cell(1, 0).type, QStringLiteral("s"));
        QCOMPARE(s.cell(1, 0).value.toString(), expected);
        QCOMPARE(s.texts(2), QStringList({"", "6"}));
    }

    // LibreOffice, a reader of its own, opens both formats and shows the cells as typed and
    // formatted: keys with leading zeros as text, counts and weights as numbers, dates in the
    // export's date format, texts exact (blanks around them too).
    void libreOfficeReadsTheFiles_data() { addFormats(); }
    void libreOfficeReadsTheFiles()
    {
        QFETCH(QString, format);
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A missing LibreOffice fails the test; it is not skipped.
        QVERIFY2(!soffice.isEmpty(), "soffice is missing (scripts/setup installs libreoffice-calc-nogui)");
        QStandardItemModel model;
        fillModel(model, {"sorsz_intra", "tenyeszet", "db", "kg", "datum", "megj"},
                  {{"0012", accented, "12", "1250.5", "2024-05-17", "a<b & c>"},
                   {"INTRA.EU.123", "  Szőke Ödön  ", "0", "0.25", "2024-02-30", "_x0041_"}});
        const QString path = file("lo." + format);
        writeAs(format, path, model);

        // Both formats convert to lo.csv, so a fresh output folder keeps one run from reading the
        // other's result. A separate profile keeps the user's settings and any open LibreOffice
        // out of it.
        QTemporaryDir out, profile;
        QProcess p;
        // Error output is merged in, so the message for a missing CSV shows all that LibreOffice
        // printed.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice,
                {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", out.path(), path});
        QVERIFY2(p.waitForFinished(120000), "LibreOffice did not finish");
        QFile csv(out.filePath("lo.csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAll())));
        // No cell here contains a line break, so each line is one row; the empty piece after the
        // last line end is dropped.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Text cells are quoted, number and date cells are not.
        QCOMPARE(lines,
                 QStringList({R"("sorsz_intra","tenyeszet","db","kg","datum","megj")",
                              R"("0012",")" + accented + R"(",12,1250.5,2024.05.17.,"a<b & c>")",
                              R"("INTRA.EU.123","  Szőke Ödön  ",0,0.25,"2024-02-30","_x0041_")"}));
    }

    void xlsRefusesMoreThan256Columns()
    {
        // An .xls sheet has 256 columns, so 257 is the first width that must be refused. The
        // single row is empty: the column count alone is enough.
        QStandardItemModel model(1, 257);
        const QString path = file("szeles.xls");
        try {
            writeXls(path, model);
            QFAIL("no error for 257 columns");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("256"), qPrintable(e.text()));
        }
        // The refusal must leave no file behind, not even an empty one.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(SpreadsheetWritersTest)
#include "test_spreadsheet_writers.moc"
