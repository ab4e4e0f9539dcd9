// Grids filled in the background: first rows while the statement still runs, a user interface
// that keeps answering, a new search replacing a running one, exports that wait for the complete
// result, and a failed fill that leaves the last complete search in the grid. Against the real
// server; slow statements are made with SLEEP, and rows wider than the server's network buffer
// make it send every row as soon as the next one is ready.
#include "../print/pdf_reader.h"
#include "../spreadsheet/sheet_reader.h"
#include "data/background_fill.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/grid_export.h"
#include "ui/report_preview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// `rows` rows numbered from 1 in the column `sorszam`, each `pause` seconds after the one before;
// a filler wider than the server's network buffer makes every row leave the server at once.
QString slowRows(int rows, const QString &pause, const QString &label = QStringLiteral("sor"))
{
    return QStringLiteral("SELECT seq AS sorszam, CONCAT('%1-', seq) AS nev, REPEAT('x', 17000) AS kitolto, "
                          "SLEEP(%2) AS varakozas FROM seq_1_to_%3 ORDER BY seq")
        .arg(label, pause)
        .arg(rows);
}

} // namespace

class BackgroundFillTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    ResultModel *model = nullptr;
    DataGrid *grid = nullptr;
    BackgroundFill *fill = nullptr;

    // The number of statements with SLEEP the server is running for other connections.
    int sleepingStatements()
    {
        return env->db
            .scalar("SELECT COUNT(*) FROM information_schema.processlist "
                    "WHERE info LIKE '%SLEEP(%' AND info NOT LIKE '%processlist%' AND id <> CONNECTION_ID()")
            .toInt();
    }

    QStringList column(int c)
    {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->text(r, c);
        return values;
    }

    static QStringList numbers(int from, int to, const QString &prefix = QString())
    {
        QStringList values;
        for (int i = from; i <= to; ++i)
            values << prefix + QString::number(i);
        return values;
    }

    void waitForEnd() { QTRY_VERIFY_WITH_TIMEOUT(!fill->isRunning(), 60000); }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_background_fill")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        model = new ResultModel;
        grid = new DataGrid;
        grid->setModel(model);
        grid->resize(600, 400);
        grid->loadInBackground(env->ctx);
        grid->show();
        fill = &BackgroundFill::of(*model);
        QVERIFY(fill);
    }
    void cleanup()
    {
        delete grid;
        delete model;
        // No statement of a test is left running into the next one.
        QTRY_COMPARE_WITH_TIMEOUT(sleepingStatements(), 0, 60000);
    }

    void slowStatementShowsFirstRowsWhileTheUserInterfaceAnswers()
    {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        bool finished = false;
        connect(grid, &DataGrid::fillFinished, this, [&] { finished = true; });
        timer.start();

        env->db.fill(grid->background(), slowRows(30, "0.1"));
        QVERIFY(fill->isRunning()); // fill() returned before the statement ended
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 1, 30000);
        QVERIFY2(!finished && fill->isRunning(), "the first rows came only with the last");
        QVERIFY(ticks > 0); // the timer ran while the statement did
        QCOMPARE(model->columns().value(0), QStringLiteral("sorszam"));
        QCOMPARE(grid->currentRowIndex(), 0);

        // A key press reaches the grid while the fill goes on.
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QTRY_COMPARE(grid->currentRowIndex(), 1);
        QVERIFY(fill->isRunning());

        QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
        QCOMPARE(column(0), numbers(1, 30));
        QCOMPARE(column(1), numbers(1, 30, "sor-"));
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void columnsFittedAsRowsArriveMatchFittingTheCompleteResult()
    {
        env->db.exec("INSERT INTO vagas (datum, tenyeszet, db) VALUES ('2024-03-01', 'Kis', '1234567'), "
                     "('2024-03-02', 'Nagyon hosszú tenyésztő neve Kft.', '3'), ('2024-03-03', 'Kis', '12'), "
                     "('2024-03-04', 'Őrség Zrt.', ''), ('2024-03-05', 'WWW Bt.', '-7')");
        // Many rows repeating a few texts, the widest far down, so several batches are measured.
        const QString sql = "SELECT v.tenyeszet, v.db, s.seq AS sorszam FROM vagas v JOIN seq_1_to_3000 s "
                            "ORDER BY s.seq, v.datum";
        env->db.fill(grid->background(), sql);
        waitForEnd();
        QCOMPARE(model->rowCount(), 15000);
        std::vector<int> background;
        for (int c = 0; c < model->columnCount(); ++c)
            background.push_back(grid->columnWidth(c));

        grid->fitColumns(); // no fill runs: every cell measured in this thread
        const QFontMetrics fm(grid->font());
        const QHeaderView *header = grid->horizontalHeader();
        QCOMPARE(grid->columnWidth(0), fm.horizontalAdvance("Nagyon hosszú tenyésztő neve Kft.") + 10);
        QCOMPARE(grid->columnWidth(1), std::max(header->sectionSizeHint(1), fm.horizontalAdvance("1234567") + 10));
        QCOMPARE(grid->columnWidth(2), std::max(header->sectionSizeHint(2), fm.horizontalAdvance("3000") + 10));
        for (int c = 0; c < model->columnCount(); ++c)
            QCOMPARE(background[static_cast<size_t>(c)], grid->columnWidth(c));

        // Texts are measured while rows are read, and in batches forced out by pauses: the widest
        // text is the first new one of the second batch.
        const QString widest = "Nagyon hosszú tenyésztő neve Kft.";
        env->db.fill(grid->background(),
                     QStringLiteral("SELECT seq AS sorszam, IF(seq = 72, '%1', CONCAT('k', MOD(seq, 10))) AS nev, "
                                    "REPEAT('x', 17000) AS kitolto, IF(seq IN (71, 141), SLEEP(0.2), 0) "
                                    "AS varakozas FROM seq_1_to_150 ORDER BY seq")
                         .arg(widest));
        int batches = 0;
        connect(fill, &BackgroundFill::rowsArrived, this, [&] { ++batches; });
        waitForEnd();
        QCOMPARE(model->rowCount(), 150);
        QVERIFY2(batches >= 2, qPrintable(QString::number(batches)));
        QCOMPARE(grid->columnWidth(1), fm.horizontalAdvance(widest) + 10);
    }

    void widthsKeptByTheFillsThreadFollowTheGridsFont()
    {
        // The fill's thread keeps the widths it measured from one fill to the next: the same texts
        // after the grid's font changed are measured in the new font, and in the old one again.
        env->db.exec("INSERT INTO vagas (datum, tenyeszet) VALUES ('2024-03-01', 'Nagyon hosszú tenyésztő neve Kft.'), "
                     "('2024-03-02', 'Kis'), ('2024-03-03', '2024/117')");
        QFont font = grid->font();
        const int size = font.pointSize() > 0 ? font.pointSize() : 9;
        for (int points : {size, 2 * size, size}) {
            font.setPointSize(points);
            grid->setFont(font);
            env->db.fill(grid->background(), QStringLiteral("SELECT tenyeszet FROM vagas ORDER BY datum"));
            waitForEnd();
            QCOMPARE(model->rowCount(), 3);
            QCOMPARE(grid->columnWidth(0),
                     QFontMetrics(font).horizontalAdvance("Nagyon hosszú tenyésztő neve Kft.") + 10);
        }
    }

    void fillStartedBeforeItsGridIsFittedWhenComplete()
    {
        // A screen starts its statements before it builds its grids: the grid that follows such a
        // fill fits its columns to every value once the fill is complete.
        ResultModel early;
        BackgroundFill &earlyFill = BackgroundFill::of(early);
        env->db.fill(earlyFill,
                     "SELECT CONCAT('Nagyon hosszú tenyésztő ', seq) AS nev, seq AS sorszam "
                     "FROM seq_1_to_300 ORDER BY seq");
        DataGrid late;
        late.setModel(&early);
        late.loadInBackground(env->ctx);
        late.show();
        QTRY_VERIFY_WITH_TIMEOUT(!earlyFill.isRunning(), 60000);
        QCOMPARE(early.rowCount(), 300);
        const QFontMetrics fm(late.font());
        for (int c = 0; c < early.columnCount(); ++c) {
            int widest = 0;
            for (int r = 0; r < early.rowCount(); ++r)
                widest = std::max(widest, fm.horizontalAdvance(early.text(r, c)));
            QCOMPARE(late.columnWidth(c), std::max(late.horizontalHeader()->sectionSizeHint(c), widest + 10));
        }
    }

    void secondSearchLeavesOnlyItsOwnRows()
    {
        env->db.fill(grid->background(), slowRows(30, "0.1", "első"));
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, 30000);
        QVERIFY(fill->isRunning());

        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('második-', seq) AS nev FROM seq_1_to_5");
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QCOMPARE(model->columns(), QStringList({"sorszam", "nev"}));
        QCOMPARE(column(1), numbers(1, 5, "második-"));

        // The first statement ends on the server; whatever it still sends never reaches the model.
        QTRY_COMPARE_WITH_TIMEOUT(sleepingStatements(), 0, 60000);
        QTest::qWait(200);
        QCOMPARE(model->columns(), QStringList({"sorszam", "nev"}));
        QCOMPARE(column(1), numbers(1, 5, "második-"));
        QVERIFY(!fill->isRunning());
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void aSearchStartedByTheRowsOfAnotherReplacesItsEnd()
    {
        // A small result's rows and its end come together. A handler of its rows that starts
        // another search (or cancels this one) leaves that end out: only the new search ends.
        int finished = 0;
        int ended = 0;
        connect(fill, &BackgroundFill::finished, this, [&] { ++finished; });
        connect(fill, &BackgroundFill::ended, this, [&] { ++ended; });
        bool restarted = false;
        const auto again = connect(fill, &BackgroundFill::rowsArrived, this, [&] {
            if (std::exchange(restarted, true))
                return;
            QCOMPARE(column(1), numbers(1, 3, "első-"));
            env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('második-', seq) AS nev FROM seq_1_to_4");
        });
        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('első-', seq) AS nev FROM seq_1_to_3");
        waitForEnd();
        QVERIFY(restarted);
        QCOMPARE(finished, 1);
        QCOMPARE(ended, 1);
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QCOMPARE(column(1), numbers(1, 4, "második-"));

        // Cancelled from the rows' handler: the last complete search is back, and nothing ends twice.
        disconnect(again);
        finished = ended = 0;
        const auto stop = connect(fill, &BackgroundFill::rowsArrived, this, [&] { fill->cancel(); });
        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('harmadik-', seq) AS nev FROM seq_1_to_2");
        waitForEnd();
        disconnect(stop);
        QTest::qWait(50);
        QCOMPARE(finished, 0);
        QCOMPARE(ended, 1);
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Cancelled);
        QCOMPARE(column(1), numbers(1, 4, "második-"));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void cancelPutsBackTheLastCompleteSearch()
    {
        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('régi-', seq) AS nev FROM seq_1_to_3");
        waitForEnd();
        int ended = 0;
        connect(fill, &BackgroundFill::ended, this, [&] { ++ended; });
        env->db.fill(grid->background(), slowRows(30, "0.1", "új"));
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0 && model->columns().contains("kitolto"), 30000);
        fill->cancel();
        QCOMPARE(ended, 1);
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Cancelled);
        QCOMPARE(model->columns(), QStringList({"sorszam", "nev"}));
        QCOMPARE(column(1), numbers(1, 3, "régi-"));
        // Whatever the cancelled statement still sends never reaches the model.
        QTRY_COMPARE_WITH_TIMEOUT(sleepingStatements(), 0, 60000);
        QTest::qWait(200);
        QCOMPARE(column(1), numbers(1, 3, "régi-"));
        QCOMPARE(ended, 1);
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void exportDuringFillWaitsForTheCompleteResult()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lista.xls");
        env->dialogs.saveNames.enqueue(path);
        // Narrow rows: the server sends them all at the end, so nothing has arrived yet.
        env->db.fill(grid->background(),
                     "SELECT seq AS sorszam, CONCAT('tétel ', seq) AS nev, SLEEP(0.05) AS varakozas "
                     "FROM seq_1_to_25 ORDER BY seq");
        QVERIFY(fill->isRunning());
        // The wait shows its progress window once it has lasted a while, and closes it at the end.
        QString progressShown;
        QTimer::singleShot(progressDelayMs + 400, grid, [&] {
            if (auto *p = grid->findChild<QProgressDialog *>("loadProgress"); p && p->isVisible())
                progressShown = p->labelText();
        });
        QVERIFY(exportGridToXls(env->ctx, grid, *model));
        QVERIFY(!fill->isRunning());
        QCOMPARE(progressShown, filltexts::loading);
        QVERIFY(!grid->findChild<QProgressDialog *>("loadProgress"));
        QCOMPARE(env->dialogs.messages, QStringList{exporttexts::saved});

        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.value(0);
        QCOMPARE(sheet.rowCount, 26);
        QCOMPARE(sheet.texts(0), QStringList({"sorszam", "nev", "varakozas"}));
        QCOMPARE(sheet.texts(1), QStringList({"1", "tétel 1", "0"}));
        QCOMPARE(sheet.texts(25), QStringList({"25", "tétel 25", "0"}));
    }

    void printDuringFillWaitsForTheCompleteResult()
    {
        QTemporaryDir programDir;
        QVERIFY(QDir(programDir.path()).mkpath("templates"));
        QFile list(programDir.filePath("templates/lista.lrf"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Lista">
  <page size="A4" orientation="portrait" margin="38"/>
  <band type="data" height="20">
    <text x="0" y="0" width="300" height="20">[nev]</text>
  </band>
  <band type="summary" height="20">
    <text x="0" y="0" width="300" height="20">Tételek: [COUNT()]</text>
  </band>
</report>
)");
        list.close();
        const QString savedProgramDir = env->config.programDir;
        env->config.programDir = programDir.path();
        env->ctx.applyConfig();
        const QString pdf = programDir.filePath("lista.pdf");
        env->db.fill(grid->background(),
                     "SELECT seq AS sorszam, CONCAT('tétel ', seq) AS nev, SLEEP(0.05) AS varakozas "
                     "FROM seq_1_to_25 ORDER BY seq");
        QVERIFY(fill->isRunning());
        const VariableProvider noVariables = [](const QString &) { return std::optional<QString>(); };
        saveReportPdf(env->ctx, "lista.lrf", *model, noVariables, pdf);
        env->config.programDir = savedProgramDir;
        env->ctx.applyConfig();
        QVERIFY(!fill->isRunning());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("tétel 1\n") && text.contains("tétel 25") && text.contains("Tételek: 25"),
                 qPrintable(text));
    }

    void failedFillIsShownOnceAndKeepsTheLastCompleteSearch()
    {
        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('régi-', seq) AS nev FROM seq_1_to_3");
        waitForEnd();
        QCOMPARE(column(1), numbers(1, 3, "régi-"));
        const int widthBefore = grid->columnWidth(1);

        // A statement the server refuses: nothing of it reaches the grid.
        env->db.fill(grid->background(), "SELECT nincs_ilyen_oszlop FROM seq_1_to_3");
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Failed);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors[0].contains("nincs_ilyen_oszlop"), qPrintable(env->dialogs.errors[0]));
        QCOMPARE(column(1), numbers(1, 3, "régi-"));

        // The connection is killed after the first rows of a slow statement have been shown.
        env->dialogs.clear();
        env->db.fill(grid->background(), slowRows(40, "0.1", "új"));
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0 && model->columns().contains("kitolto"), 30000);
        QVERIFY(fill->isRunning());
        const QVariant worker =
            env->db.scalar("SELECT id FROM information_schema.processlist WHERE info LIKE '%SLEEP(%' "
                           "AND info NOT LIKE '%processlist%' AND id <> CONNECTION_ID()");
        QVERIFY(worker.isValid());
        TestServer::adminExec(QStringLiteral("KILL CONNECTION %1").arg(worker.toLongLong()));
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Failed);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(model->columns(), QStringList({"sorszam", "nev"}));
        QCOMPARE(column(1), numbers(1, 3, "régi-"));
        QCOMPARE(grid->columnWidth(1), widthBefore);
        QTest::qWait(200); // nothing more arrives from the killed fill
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(model->rowCount(), 3);

        // An export now waits for nothing and writes the rows the grid shows.
        QTemporaryDir dir;
        env->dialogs.saveNames.enqueue(dir.filePath("regi.xls"));
        QVERIFY(exportGridToXls(env->ctx, grid, *model));
        QCOMPARE(readSpreadsheet(dir.filePath("regi.xls")).sheets.value(0).rowCount, 4);

        // The next search gets a working connection again.
        env->db.fill(grid->background(), "SELECT seq AS sorszam FROM seq_1_to_4");
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QCOMPARE(column(0), numbers(1, 4));
        QCOMPARE(env->dialogs.errors.size(), 1);
    }

    void parametersWorkedOutOnTheConnectionThatReadsTheRows()
    {
        // In the background the look-up runs on the fill's connection, not on the caller's.
        const qint64 caller = env->db.scalar("SELECT CONNECTION_ID()").toLongLong();
        const Database::ParamsOn lookUp = [](Database &db) {
            return Params{{"ptol", db.scalar("SELECT CONNECTION_ID()")}};
        };
        const QString sql = "SELECT :ptol AS kapcsolat, seq AS sorszam FROM seq_1_to_3 ORDER BY seq";
        env->db.fill(grid->background(), sql, lookUp);
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QCOMPARE(column(1), numbers(1, 3));
        const qint64 filler = model->text(0, 0).toLongLong();
        QVERIFY(filler > 0 && filler != caller);

        // Without a background fill the caller's own connection does both.
        ResultModel plain;
        env->db.fill(plain, sql, lookUp);
        QCOMPARE(plain.rowCount(), 3);
        QCOMPARE(plain.text(0, 0).toLongLong(), caller);

        // A look-up the server refuses is the fill's error: shown once, the last rows kept.
        env->db.fill(grid->background(), sql, [](Database &db) {
            return Params{{"ptol", db.scalar("SELECT nincs_ilyen_oszlop FROM seq_1_to_3")}};
        });
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Failed);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors[0].contains("nincs_ilyen_oszlop"), qPrintable(env->dialogs.errors[0]));
        QCOMPARE(column(1), numbers(1, 3));
    }

    // A result the server sorts at length shows the rows of a quick statement first; its own rows
    // then take their place, without a reset of the grid (a row chosen meanwhile stays chosen).
    void leadingRowsShowUntilTheResultsOwnTakeTheirPlace()
    {
        env->db.fill(grid->background(), "SELECT seq AS sorszam, CONCAT('régi-', seq) AS nev FROM seq_1_to_3");
        waitForEnd();
        const auto lead = [](const QString &sql) {
            return Database::LeadingRows{sql, [](Database &) { return Params{{"pig", 5}}; }};
        };
        const QString wideFive = "SELECT seq AS sorszam, CONCAT('sor-', seq) AS nev, REPEAT('x', 17000) AS kitolto, "
                                 "0 AS varakozas FROM seq_1_to_10 WHERE seq <= :pig ORDER BY seq";
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QStringList firstShown;
        connect(fill, &BackgroundFill::rowsArrived, this, [&] {
            if (firstShown.isEmpty())
                firstShown = column(1);
        });
        env->db.fill(grid->background(), slowRows(30, "0.05", "sor"), {}, lead(wideFive));
        QTRY_COMPARE_WITH_TIMEOUT(firstShown, numbers(1, 5, "sor-"), 30000);
        // The result's rows come one by one; the five shown stay until as many are there.
        QTRY_COMPARE_WITH_TIMEOUT(sleepingStatements(), 1, 30000);
        QVERIFY(fill->isRunning());
        QCOMPARE(column(1), numbers(1, 5, "sor-"));
        grid->selectRow(2);
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
        QCOMPARE(model->columns(), QStringList({"sorszam", "nev", "kitolto", "varakozas"}));
        QCOMPARE(column(1), numbers(1, 30, "sor-"));
        QCOMPARE(resets.size(), 1); // the titles, once
        QCOMPARE(grid->selectionModel()->selectedRows(), QModelIndexList({model->index(2, 0)}));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));

        // Whatever the leading rows were, the grid ends with the result's rows only.
        const QString leadEight = "SELECT seq AS sorszam, CONCAT('vezető-', seq) AS nev FROM seq_1_to_8";
        struct Case {
            const char *sql;
            QString leadSql;
            QStringList expected;
        };
        const QList<Case> cases = {
            {"SELECT seq AS sorszam, CONCAT('más-', seq) AS nev FROM seq_1_to_3", leadEight, numbers(1, 3, "más-")},
            {"SELECT seq AS sorszam, CONCAT('más-', seq) AS nev FROM seq_1_to_3 WHERE seq > 5", leadEight, {}},
            {"SELECT seq AS sorszam, CONCAT('más-', seq) AS nev FROM seq_1_to_150", leadEight, numbers(1, 150, "más-")},
            {"SELECT seq AS sorszam, CONCAT('más-', seq) AS nev FROM seq_1_to_3", "SELECT 1 AS egy",
             numbers(1, 3, "más-")},
        };
        for (const Case &c : cases) {
            firstShown.clear();
            env->db.fill(grid->background(), c.sql, {}, lead(c.leadSql));
            waitForEnd();
            QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Complete);
            QCOMPARE(model->columns(), QStringList({"sorszam", "nev"}));
            QCOMPARE(column(1), c.expected);
            QVERIFY(!firstShown.isEmpty()); // the leading rows were shown first
        }

        // A result that fails after its leading rows: once, and the last complete search again.
        env->db.fill(grid->background(), "SELECT nincs_ilyen_oszlop FROM seq_1_to_3", {}, lead(leadEight));
        waitForEnd();
        QCOMPARE(fill->lastOutcome(), BackgroundFill::Outcome::Failed);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(column(1), cases.last().expected);

        // Filled on the caller's thread, only the result's statement runs.
        env->dialogs.clear();
        ResultModel plain;
        env->db.fill(plain, "SELECT seq AS sorszam FROM seq_1_to_3", {},
                     lead("SELECT nincs_ilyen_oszlop FROM seq_1_to_3"));
        QCOMPARE(plain.rowCount(), 3);
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    void exportOfAFillThatFailsWritesNothing()
    {
        env->db.fill(grid->background(), "SELECT seq AS sorszam FROM seq_1_to_2");
        waitForEnd();
        QTemporaryDir dir;
        env->dialogs.saveNames.enqueue(dir.filePath("hibas.xls"));
        // Fails after a pause: 1/0 is NULL, but a subquery with several rows is an error.
        env->db.fill(grid->background(),
                     "SELECT seq, SLEEP(0.3), (SELECT seq FROM seq_1_to_2) AS hibas FROM seq_1_to_3");
        QVERIFY(fill->isRunning());
        QVERIFY(!exportGridToXls(env->ctx, grid, *model));
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("hibas.xls")));
        QCOMPARE(column(0), numbers(1, 2));
    }
};

QTEST_MAIN(BackgroundFillTest)
#include "test_background_fill.moc"
