// "XLS mentés" as the screens run it: the save dialog, the file written, the confirmation shown.
#include "data/errors.h"
#include "data/result_model.h"
#include "sheet_reader.h"
#include "support/test_db.h"
#include "ui/grid_export.h"
#include "ui/guard.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Runs the grid export with scripted dialogs: a test queues the file name and answers that a user
// would give, calls the export, then checks the recorded messages, questions and errors. Files
// that were written are read back with readSpreadsheet(), so the content is judged by a separate
// reader. Before each test init() resets the database and dialogs environment, makes a new
// temporary directory and refills the shared list with two deliveries, so that a test may change
// any of these. The metatype declaration lets the test tables carry the confirmation style.
Q_DECLARE_METATYPE(vz::ExportConfirmation)

class GridExportTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Replaced by init() before each test and deleted at the end. Deleting a QTemporaryDir also
    // removes the files in it, so each test starts with an empty directory.
    QTemporaryDir *dir = nullptr;
    // Parent widget for the exports, kept for the whole run. The progress window is later looked
    // up among its children.
    QWidget *screen = nullptr;
    ResultModel list;

    // Hidden files are listed too, so a temporary file left behind under a dotted name would make
    // the comparisons fail.
    QStringList filesWritten() const { return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_grid_export"));
        screen = new QWidget;
        screen->setObjectName("screen");
        screen->show();
    }
    void cleanupTestCase()
    {
        delete dir;
        delete screen;
        delete env;
    }
    void init()
    {
        env->reset();
        // The pointer is null before the first test, and deleting null does nothing.
        delete dir;
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        // The values are chosen for the checks that follow: accented letters, a key with a leading
        // zero that must stay text, a weight with a decimal, and an empty county.
        env->db.exec("INSERT INTO beszallitasok (datum, tenyeszet, cim, db, kg, sorsz_intra, megye) VALUES "
                     "('2024-05-17', :pt, 'Ópusztaszer', '120', '13250.5', '0457', 'Csongrád'),"
                     "('2024-05-18', 'Schwein GmbH', 'Linz', '300', '33000', 'INTRA.EU.123', '')",
                     {{"pt", "Árvíztűrő tükörfúrógép őű"}});
        // Refilling here undoes the longer list that longExportShowsProgress() leaves behind. The
        // sort by date puts the delivery of 2024-05-17 in sheet row 1, under the header.
        env->db.fill(list,
                     "SELECT datum, megye, CONCAT(tenyeszet, ' - ', cim) AS beszallito, db, kg, sorsz_intra "
                     "FROM beszallitasok ORDER BY datum");
    }

    // The suffix column is what the save dialog is expected to be given. It is empty for
    // AppendXlsToName, where the extension is added to the name after the dialog.
    void cancelWritesNothingAndShowsNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<ExportConfirmation>("style");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls plain") << "xls" << ExportConfirmation::Plain << "xls";
        QTest::newRow("xls with name") << "xls" << ExportConfirmation::WithFileName << "xls";
        QTest::newRow("xls appended") << "xls" << ExportConfirmation::AppendXlsToName << "";
        QTest::newRow("xlsx") << "xlsx" << ExportConfirmation::WithFileName << "xlsx";
    }
    void cancelWritesNothingAndShowsNothing()
    {
        QFETCH(QString, format);
        QFETCH(ExportConfirmation, style);
        QFETCH(QString, suffix);
        // No file name has been queued, and that is how these tests cancel the save dialog. The
        // export then has to return false.
        const bool written = format == QLatin1String("xls")
            ? exportGridToXls(env->ctx, screen, list, style)
            : exportGridToXlsx(env->ctx, screen, list, "Kovarét-ZB Kft.", style);
        QVERIFY(!written);
        // Comparing the whole list also shows that the dialog was opened exactly once.
        QCOMPARE(env->dialogs.saveSuffixes, QStringList{suffix});
        QVERIFY2(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(filesWritten(), QStringList());
    }

    void confirmationVariants_data()
    {
        QTest::addColumn<ExportConfirmation>("style");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("messageNamesFile");
        QTest::newRow("plain") << ExportConfirmation::Plain << "lista.xls"
                               << "lista.xls" << false;
        QTest::newRow("with file name") << ExportConfirmation::WithFileName << "vagas.xls"
                                        << "vagas.xls" << true;
        QTest::newRow("appended to bare name") << ExportConfirmation::AppendXlsToName << "maj"
                                               << "maj.xls" << true;
        // The extension is appended without looking at the name, so "maj.xls" ends up as
        // "maj.xls.xls".
        QTest::newRow("appended twice") << ExportConfirmation::AppendXlsToName << "maj.xls"
                                        << "maj.xls.xls" << true;
    }
    void confirmationVariants()
    {
        QFETCH(ExportConfirmation, style);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, messageNamesFile);
        env->dialogs.saveNames.enqueue(dir->filePath(typed));
        QVERIFY(exportGridToXls(env->ctx, screen, list, style));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        const QString path = dir->filePath(written);
        // The message must match exactly, including the space before the line break. The plain
        // style leaves out the path.
        const QString expected = messageNamesFile ? "XLS mentése sikerült! \n" + path : "XLS mentése sikerült!";
        QCOMPARE(env->dialogs.messages, QStringList{expected});
        QCOMPARE(filesWritten(), QStringList{written});

        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // If the sheet is missing, value(0) gives a default one, so the comparisons fail instead
        // of reading past the end. The const reference keeps that temporary alive until the end of
        // the function.
        const ReadSheet &s = book.sheets.value(0);
        // One header row and two deliveries.
        QCOMPARE(s.rowCount, 3);
        QCOMPARE(s.texts(0), QStringList({"datum", "megye", "beszallito", "db", "kg", "sorsz_intra"}));
        QCOMPARE(s.texts(1),
                 QStringList(
                     {"2024-05-17", "Csongrád", "Árvíztűrő tükörfúrógép őű - Ópusztaszer", "120", "13250.5", "0457"}));
        QCOMPARE(s.texts(2), QStringList({"2024-05-18", "", "Schwein GmbH - Linz", "300", "33000", "INTRA.EU.123"}));
        // texts() hides the cell types, so they are checked separately: the count "120" must be a
        // real number, while "0457" must be text to keep its zero.
        QCOMPARE(s.cell(1, 3).type, QStringLiteral("n"));
        QCOMPARE(s.cell(1, 5).type, QStringLiteral("s"));
    }

    // The save dialog asks before replacing the file it returns, but not about the name with the
    // extension added afterwards: that one is asked here. No leaves the old file as it was and shows
    // nothing.
    void appendedNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<ExportConfirmation>("style");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing"); // a file written beforehand, or none
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("written");
        // The question names only the file, not its full path.
        const QString question = QStringLiteral("A(z) %1 fájl már létezik. Felülírja?");
        QTest::newRow("no such file: no question") << ExportConfirmation::AppendXlsToName << "maj"
                                                   << "" << QList<bool>{} << QStringList{} << true;
        QTest::newRow("exists, Yes replaces it")
            << ExportConfirmation::AppendXlsToName << "maj"
            << "maj.xls" << QList<bool>{true} << QStringList{question.arg("maj.xls")} << true;
        QTest::newRow("exists, No keeps it")
            << ExportConfirmation::AppendXlsToName << "maj"
            << "maj.xls" << QList<bool>{false} << QStringList{question.arg("maj.xls")} << false;
        // The name to ask about is the one actually written, "maj.xls.xls", and not the one that
        // was typed.
        QTest::newRow("typed with the extension, the doubled name exists")
            << ExportConfirmation::AppendXlsToName << "maj.xls"
            << "maj.xls.xls" << QList<bool>{false} << QStringList{question.arg("maj.xls.xls")} << false;
        QTest::newRow("the dialog's own name: it asked already") << ExportConfirmation::WithFileName << "maj.xls"
                                                                 << "maj.xls" << QList<bool>{} << QStringList{} << true;
    }
    void appendedNameAsksBeforeReplacing()
    {
        QFETCH(ExportConfirmation, style);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, written);
        // Repeats the naming rule of the export to find the file to inspect afterwards. In the
        // rows that answer No, this is the same file as the existing one.
        const QString target = dir->filePath(style == ExportConfirmation::AppendXlsToName ? typed + ".xls" : typed);
        const QByteArray old("korábbi tartalom");
        // The old content is plain text and no workbook, so a replaced file and an untouched one
        // cannot be confused.
        if (!existing.isEmpty()) {
            QFile f(dir->filePath(existing));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Answers must be queued before the export, which asks while it runs. A row without
        // answers also expects no question.
        for (bool a : answers)
            env->dialogs.answers.enqueue(a);
        env->dialogs.saveNames.enqueue(dir->filePath(typed));

        QCOMPARE(exportGridToXls(env->ctx, screen, list, style), written);
        // QTEST compares with the "questions" column of the current row directly, which is why
        // that column is not fetched above.
        QTEST(env->dialogs.questions, "questions");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (written) {
            QCOMPARE(env->dialogs.messages, QStringList{"XLS mentése sikerült! \n" + target});
            // Reading the file as a workbook with three rows shows that the old text was replaced
            // as a whole.
            const ReadBook book = readSpreadsheet(target);
            QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
            QCOMPARE(book.sheets.value(0).rowCount, 3);
        } else {
            QCOMPARE(env->dialogs.messages, QStringList());
            QCOMPARE(f.readAll(), old);
            // After a No the old file must be the only one in the directory, with nothing
            // half-written beside it.
            QCOMPARE(filesWritten(), QStringList{existing});
        }
    }

    // A `SELECT *` of a table whose key the schema added: the sheet has the table's own columns, as
    // the grid shows them, and no "id".
    void addedKeyIsNotExported_data()
    {
        QTest::addColumn<QString>("sql");
        // The two statements return the same rows but are read in different ways, and the added
        // key has to be left out in both.
        QTest::newRow("read by Qt's driver") << "Select * from temp_hetvege";
        QTest::newRow("read by a native statement") << "Select * from temp_hetvege WHERE hkod LIKE :pkod";
    }
    void addedKeyIsNotExported()
    {
        QFETCH(QString, sql);
        env->db.exec("INSERT INTO temp_hetvege (hkod, htenyeszto, hcim, hdb, hbervagas) VALUES "
                     "('12', 'Kovács Állattartó Kft.', 'Mezőtúr', '15', 'Bérvágás'), ('7', 'Nagy', 'Szeged', '', '')");
        ResultModel carryOver;
        // The parameter is bound only if the statement contains it. "%" matches any code, so the
        // filter removes no row.
        env->db.fill(carryOver, sql, sql.contains(":pkod") ? Params{{"pkod", "%"}} : Params{});
        env->dialogs.saveNames.enqueue(dir->filePath("hetvege.xls"));
        QVERIFY(exportGridToXls(env->ctx, screen, carryOver));
        const ReadBook book = readSpreadsheet(dir->filePath("hetvege.xls"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &s = book.sheets.value(0);
        QCOMPARE(s.columnCount, 5);
        QCOMPARE(s.texts(0), QStringList({"hkod", "htenyeszto", "hcim", "hdb", "hbervagas"}));
        QCOMPARE(s.texts(1), QStringList({"12", "Kovács Állattartó Kft.", "Mezőtúr", "15", "Bérvágás"}));
        QCOMPARE(s.rowCount, 3);
    }

    void xlsxWithSheetNameAndSpacedDates()
    {
        env->dialogs.saveNames.enqueue(dir->filePath("nebih.xlsx"));
        ExportOptions opt;
        // The option changes only how the date is displayed. The cell stays a real date, so the
        // reader still reports 2024-05-18, along with the format "yyyy. mm. dd.".
        opt.dateFormat = dateformats::spaced;
        QVERIFY(exportGridToXlsx(env->ctx, screen, list, "Kovarét-ZB Kft.", ExportConfirmation::WithFileName, opt));
        QCOMPARE(env->dialogs.saveSuffixes, QStringList{"xlsx"});
        QCOMPARE(env->dialogs.messages, QStringList{"XLS mentése sikerült! \n" + dir->filePath("nebih.xlsx")});
        const ReadBook book = readSpreadsheet(dir->filePath("nebih.xlsx"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        // The name passed to the export arrives with its accent, hyphen and dot intact.
        QCOMPARE(book.sheets[0].name, QStringLiteral("Kovarét-ZB Kft."));
        QCOMPARE(book.sheets[0].rowCount, 3);
        QCOMPARE(book.sheets[0].cell(2, 0).value.toString(), QStringLiteral("2024-05-18"));
        QCOMPARE(book.sheets[0].cell(2, 0).format, QStringLiteral("yyyy. mm. dd."));
        QCOMPARE(book.sheets[0].texts(2).last(), QStringLiteral("INTRA.EU.123"));
    }

    // The rows go out in the order the grid shows them (a sorting proxy included).
    void followsTheGridsOrder()
    {
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&list);
        // The list itself is in ascending order, so a descending proxy gives the opposite order.
        // An export that went around the proxy to its source would put 2024-05-17 first.
        sorted.sort(0, Qt::DescendingOrder);
        env->dialogs.saveNames.enqueue(dir->filePath("rendezett.xls"));
        QVERIFY(exportGridToXls(env->ctx, screen, sorted));
        const ReadBook book = readSpreadsheet(dir->filePath("rendezett.xls"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets[0].cell(1, 0).value.toString(), QStringLiteral("2024-05-18"));
        QCOMPARE(book.sheets[0].cell(2, 0).value.toString(), QStringLiteral("2024-05-17"));
    }

    // Through the screens' error boundary: one error box naming the file, no confirmation.
    void unwritableFileShowsOneError()
    {
        // The subdirectory "nincs" is never created, so the file cannot be opened for writing.
        const QString path = dir->filePath("nincs/lista.xls");
        env->dialogs.saveNames.enqueue(path);
        // The lambda drops the result of the export, so the failure has to reach guard() as an
        // exception. guard() then shows the error and returns false.
        const bool ok = guard(env->ctx, screen, [&] { exportGridToXls(env->ctx, screen, list); });
        QVERIFY(!ok);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(env->dialogs.errors[0]));
        QVERIFY(env->dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // A long export shows a progress window with a Hungarian label while it writes.
    void longExportShowsProgress()
    {
        // seq_1_to_8000 is a virtual table of MariaDB's sequence engine that yields one row per
        // number. Padding the number to five digits gives keys with leading zeros, which have to
        // stay text.
        env->db.exec("INSERT INTO beszallitasok (datum, tenyeszet, db, sorsz_intra) "
                     "SELECT '2024-06-01', CONCAT('Gazda ', seq), seq MOD 50, LPAD(seq, 5, '0') FROM seq_1_to_8000");
        // Sorting by ID keeps the two deliveries from init() first and number 8000 last, which the
        // final check relies on.
        env->db.fill(list, "SELECT sorsz_intra, tenyeszet, db FROM beszallitasok ORDER BY ID");
        QCOMPARE(list.rowCount(), 8002);
        QString label;
        ExportOptions opt;
        // The label is copied during the export because the window is gone once the call returns.
        // If the window never appeared, label would stay empty and the comparison below would
        // fail.
        opt.progress = [&](int) {
            if (auto *p = screen->findChild<QProgressDialog *>("exportProgress"))
                label = p->labelText();
        };
        env->dialogs.saveNames.enqueue(dir->filePath("hosszu.xls"));
        QVERIFY(exportGridToXls(env->ctx, screen, list, ExportConfirmation::Plain, opt));
        QCOMPARE(label, QStringLiteral("Táblázat mentése folyamatban..."));
        // The progress window must not outlive the export.
        QVERIFY(!screen->findChild<QProgressDialog *>("exportProgress"));
        QCOMPARE(env->dialogs.messages, QStringList{"XLS mentése sikerült!"});
        // With a limit of 1 only the first and last rows are listed, which keeps the reader's
        // output small. rowCount still covers the whole sheet: one header and 8002 rows.
        const ReadBook book = readSpreadsheet(dir->filePath("hosszu.xls"), 1);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets[0].rowCount, 8003);
        // Rows count from 0, so 8002 is the last one. Its count is 8000 MOD 50 = 0, which must be
        // written as a zero and not as an empty cell.
        QCOMPARE(book.sheets[0].texts(8002), QStringList({"08000", "Gazda 8000", "0"}));
    }
};

// A full widget application is needed here, because the tests show a real window and a progress
// dialog.
QTEST_MAIN(GridExportTest)
#include "test_grid_export.moc"
