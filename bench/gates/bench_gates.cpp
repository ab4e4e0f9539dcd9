// Times the gate log screens on ten years of demo data with busy gates (about 300 log rows a day
// over the four logs): opening the dirty-zone screens (their deliveries list and their log), the
// two lists of that opening on their own, and a year's search of each log on the printing screen,
// against the `mariadb` command-line client running the same statements.
//
// See README.md in this folder for the commands and the targets.
#include "../bench_demo.h"
#include "../bench_dialogs.h"
#include "data/background_fill.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gates/dirty_zone_screen.h"
#include "gates/gates_store.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vz;
using namespace vz::gates;

namespace {

// Shared by the functions here and by PrintedDialogs, so results and dialog texts come out in
// order. The stream is buffered, which is why main flushes it after each case.
QTextStream out(stdout);
using vz::bench::median;
using vz::bench::PrintedDialogs;

// Taken from nanoseconds, since elapsed() would round a run of a few milliseconds to whole ones.
double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Tops the demo gate logs up to about 75 rows a day each (the demo generator writes a few).
void busyGates(Database &db)
{
    // Only the personnel log is looked at, because the inserts below fill the four logs together.
    // GREATEST keeps the divisor at least 1 when the log is empty.
    const int perDay = db.scalar(QStringLiteral("SELECT COUNT(*) / GREATEST(1, COUNT(DISTINCT datum)) FROM "
                                                "tszemelyek"))
                           .toInt();
    if (perDay >= 60)
        return;
    QElapsedTimer t;
    t.start();
    // Each date already in tisztaovezeti is paired with the numbers 1 to 72, giving 72 new rows a
    // day in each log. DISTINCT keeps a date with several entries from being multiplied by them.
    const QString days = QStringLiteral("(SELECT DISTINCT datum FROM tisztaovezeti) d CROSS JOIN seq_1_to_72 n");
    // Builds the SQL for a time of day from the row's number: for n.seq = 17 the hour is 5 + 17 %
    // 12 = 10 and the minutes are (17 % 6) * 10 = 50, so "10:50", or "13:50" with addHours 3.
    // Hours run from 5 to 16 before the addition, so a departure stays on the same day. LPAD keeps
    // two digits, which makes text order the order of time. The space after each SQL % keeps arg()
    // from taking it for a place marker.
    auto time = [&](int addHours) {
        return QStringLiteral("CONCAT(LPAD(5 + n.seq % 12 + %1, 2, '0'), ':', LPAD((n.seq % 6) * 10, 2, '0'))")
            .arg(addHours);
    };
    db.exec(QStringLiteral("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) SELECT d.datum, CONCAT('Látogató "
                           "', n.seq), %1, %2 FROM %3")
                .arg(time(0), time(3), days));
    // The two dirty-zone logs have the same columns, so one statement serves both.
    for (const char *table : {"szennyesbelfold", "szennyeskulfold"})
        db.exec(QStringLiteral("INSERT INTO %1 (datum, helyseg, rendszam, erkezes, tavozas) SELECT d.datum, "
                               "'Mezőtúr', CONCAT('ABC-', LPAD(n.seq, 3, '0')), %2, %3 FROM %4")
                    .arg(QString::fromLatin1(table), time(0), time(2), days));
    db.exec(QStringLiteral("INSERT INTO tisztaovezeti (datum, ceg, rendszam, erkezes, tavozas) SELECT d.datum, "
                           "'Frigo-Trans Kft.', CONCAT('FRI-', LPAD(n.seq, 3, '0')), %1, %2 FROM %3")
                .arg(time(0), time(1), days));
    // Refreshes the index statistics after the bulk inserts, so the server plans the measured
    // queries for the tables' new size.
    db.exec(QStringLiteral("ANALYZE TABLE tszemelyek, szennyesbelfold, szennyeskulfold, tisztaovezeti"));
    out << "gate logs topped up in " << ms(t) / 1000.0 << " s\n";
}

struct Result {
    double shown = 0; // ms until the window is built and shown (its lists are filling)
    double first = 0; // ms until every list shows its first rows
    double complete = 0; // ms until every list is complete
    int rows = 0;
};

// Waits until the grid's model has its first rows (or its fill has ended); returns the ms of `t`.
double waitForFirstRows(DataGrid &grid, const QElapsedTimer &t)
{
    BackgroundFill *fill = static_cast<ResultModel *>(grid.model())->backgroundFill();
    if (fill && fill->isRunning() && grid.model()->rowCount() == 0) {
        QEventLoop loop;
        QObject::connect(fill, &BackgroundFill::rowsArrived, &loop, &QEventLoop::quit);
        QObject::connect(fill, &BackgroundFill::ended, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ms(t);
}

Result openDirtyZone(ScreenContext &ctx, Origin origin)
{
    Result r;
    QElapsedTimer t;
    t.start();
    auto screen = std::make_unique<DirtyZoneScreen>(ctx, origin);
    screen->resize(1200, 850);
    screen->show();
    QCoreApplication::processEvents();
    r.shown = ms(t);
    for (const char *name : {"deliveryGrid", "logGrid"})
        if (auto *grid = screen->findChild<DataGrid *>(QString::fromLatin1(name)))
            r.first = std::max(r.first, waitForFirstRows(*grid, t));
    for (const char *name : {"deliveryGrid", "logGrid"}) {
        auto *grid = screen->findChild<DataGrid *>(QString::fromLatin1(name));
        if (!grid || !grid->waitUntilComplete())
            throw Error(QStringLiteral("the %1 did not fill").arg(QString::fromLatin1(name)));
        r.rows += grid->model()->rowCount();
    }
    r.complete = ms(t);
    return r;
}

// Waits for the grid's fill; returns the ms of `t` when it ended (the grid has taken the last rows
// and fitted its columns: its handler of ended() runs first), or the time now when it had ended
// before. A repaint the event loop does before returning is not part of it.
double waitForFill(DataGrid &grid, const QElapsedTimer &t)
{
    BackgroundFill *fill = static_cast<ResultModel *>(grid.model())->backgroundFill();
    double at = ms(t);
    if (fill && fill->isRunning()) {
        QEventLoop loop;
        QObject::connect(fill, &BackgroundFill::ended, &loop, [&] {
            at = ms(t);
            loop.quit();
        });
        loop.exec();
    }
    if (!fill || fill->lastOutcome() != BackgroundFill::Outcome::Complete)
        throw Error(QStringLiteral("a list did not fill"));
    return at;
}

// The lists the dirty-zone screen loads at its opening, the window aside: the same two store calls
// into two grids that follow their fills, until both are complete with their columns fitted. The
// client runs the same statements; building and painting the window has no counterpart there.
Result openingLists(ScreenContext &ctx, GatesStore &store, Origin origin)
{
    Result r;
    ResultModel deliveries, log;
    DataGrid deliveryGrid, logGrid;
    for (auto [grid, model] : {std::pair{&deliveryGrid, &deliveries}, std::pair{&logGrid, &log}}) {
        grid->setModel(model);
        grid->resize(1000, 300);
        grid->loadInBackground(ctx);
        grid->show();
    }
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    store.deliveries(deliveryGrid.background(), origin);
    store.entryLog(logGrid.background(), dirtyZoneLog(origin));
    r.shown = ms(t);
    for (DataGrid *grid : {&deliveryGrid, &logGrid})
        r.first = std::max(r.first, waitForFirstRows(*grid, t));
    for (DataGrid *grid : {&deliveryGrid, &logGrid}) {
        r.complete = std::max(r.complete, waitForFill(*grid, t));
        r.rows += grid->model()->rowCount();
    }
    return r;
}

Result searchYear(ScreenContext &ctx, GatesStore &store, GateLog log, const QString &year)
{
    Result r;
    ResultModel model;
    DataGrid grid;
    grid.setModel(&model);
    grid.resize(1200, 700);
    grid.loadInBackground(ctx);
    grid.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    store.searchLog(grid.background(), log, year);
    r.shown = ms(t);
    r.first = waitForFirstRows(grid, t);
    r.complete = waitForFill(grid, t);
    r.rows = model.rowCount();
    return r;
}

struct Case {
    QString name;
    std::function<Result()> run;
    QString clientScript;
    // The whole window is timed: only the time limit applies (the client builds no window); the
    // ratio to the client is that of the opening's lists.
    bool window = false;
    // An opening lists every row: its first rows are held to the time limit, the complete lists
    // (filled in the background) to the ratio only.
    bool whole = false;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vz::bench::DemoBenchOptions o{.database = QStringLiteral("vz_bench_screens"), .years = 10, .runs = 3};
    if (!vz::bench::readDemoBenchOptions(app.arguments(), QStringLiteral("bench_gates"), o, out))
        return 2;
    const QString &database = o.database;
    const int years = o.years, runs = o.runs;
    const bool reuse = o.reuse;
    try {
        vz::bench::prepareDemoDatabase(database, years, reuse, out);
        Database db(QStringLiteral("bench"));
        db.open(vz::bench::benchServerSettings(database));
        busyGates(db);
        PrintedDialogs dialogs(out);
        ScreenContext ctx{db, dialogs};
        GatesStore store(db);
        const QString year =
            QString::number(db.scalar(QStringLiteral("SELECT LEFT(MAX(datum), 4) FROM tszemelyek")).toInt() - 1);
        const QString like = QStringLiteral("'") + year + QStringLiteral("%'");

        // The screen's statements at opening: the newest hundred-odd deliveries of the origin (from
        // the hundredth date on, looked up first), every delivery of the origin, the whole log.
        auto opening = [&](const char *origin, const char *table) {
            const QString o = QString::fromLatin1(origin);
            const QString lookUp =
                QStringLiteral(
                    "SELECT datum FROM beszallitasok WHERE orszag='%1' ORDER BY datum DESC LIMIT 1 OFFSET 99")
                    .arg(o);
            return lookUp +
                QStringLiteral(";\nSelect datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                               "orszag='%1' AND datum>='%3' ORDER BY datum DESC;\n"
                               "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                               "orszag='%1' ORDER BY datum DESC;\n"
                               "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM %2 "
                               "ORDER BY datum DESC, erkezes DESC;\n")
                    .arg(o, QString::fromLatin1(table), db.scalar(lookUp).toString());
        };
        auto search = [&](const char *columns, const char *table) {
            return QStringLiteral("Select %1,id FROM %2 WHERE datum like %3 ORDER BY datum DESC, erkezes DESC;\n")
                .arg(QString::fromLatin1(columns), QString::fromLatin1(table), like);
        };
        const QList<Case> cases = {
            {QStringLiteral("dirty zone domestic: opening"), [&] { return openDirtyZone(ctx, Origin::Domestic); },
             opening("B", "szennyesbelfold"), true, true},
            {QStringLiteral("dirty zone domestic: its lists"),
             [&] { return openingLists(ctx, store, Origin::Domestic); }, opening("B", "szennyesbelfold"), false, true},
            {QStringLiteral("dirty zone foreign: opening"), [&] { return openDirtyZone(ctx, Origin::Foreign); },
             opening("K", "szennyeskulfold"), true, true},
            {QStringLiteral("dirty zone foreign: its lists"), [&] { return openingLists(ctx, store, Origin::Foreign); },
             opening("K", "szennyeskulfold"), false, true},
            {QStringLiteral("search a year: personnel"),
             [&] { return searchYear(ctx, store, GateLog::Personnel, year); },
             search("datum,nev,erkezes,tavozas", "tszemelyek")},
            {QStringLiteral("search a year: dirty domestic"),
             [&] { return searchYear(ctx, store, GateLog::DirtyDomestic, year); },
             search("datum,helyseg,rendszam,erkezes,tavozas", "szennyesbelfold")},
            {QStringLiteral("search a year: dirty foreign"),
             [&] { return searchYear(ctx, store, GateLog::DirtyForeign, year); },
             search("datum,helyseg,rendszam,erkezes,tavozas", "szennyeskulfold")},
            {QStringLiteral("search a year: clean zone"),
             [&] { return searchYear(ctx, store, GateLog::CleanZone, year); },
             search("datum,ceg,rendszam,erkezes,tavozas", "tisztaovezeti")},
        };
        for (const Case &c : cases) // warm-up: connections made, caches filled
            c.run();

        bool allMet = true;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(QStringLiteral("case"), -32)
                   .arg(QStringLiteral("rows"), 8)
                   .arg(QStringLiteral("shown ms"), 9)
                   .arg(QStringLiteral("first ms"), 9)
                   .arg(QStringLiteral("full ms"), 9)
                   .arg(QStringLiteral("client ms"), 10)
                   .arg(QStringLiteral("ratio"), 6)
                   .arg(QStringLiteral("once ms"), 8);
        for (const Case &c : cases) {
            std::vector<double> shown, first, full, client, once;
            int rows = 0;
            for (int r = 0; r < runs; ++r) {
                client.push_back(vz::bench::preciseClientScriptMs(database, c.clientScript.toUtf8()));
                // Timed as the client is; the first run, right after the client's process, also
                // on its own.
                double firstShown = 0, shownSum = 0, firstRows = 0, firstRowsSum = 0;
                int count = 0;
                full.push_back(vz::bench::preciseMs([&] {
                    const Result m = c.run();
                    if (count == 0) {
                        once.push_back(m.complete);
                        firstShown = m.shown;
                        firstRows = m.first;
                    } else {
                        shownSum += m.shown;
                        firstRowsSum += m.first;
                    }
                    ++count;
                    rows = m.rows;
                    return m.complete;
                }));
                shown.push_back(count > 1 ? shownSum / (count - 1) : firstShown);
                first.push_back(count > 1 ? firstRowsSum / (count - 1) : firstRows);
            }
            const double ratio = median(full) / std::max(0.001, median(client));
            const bool met = median(shown) < 100 && median(first) <= 50 &&
                (c.window || bench::withinClientTarget(median(full), median(client)));
            allMet = allMet && met;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                       .arg(c.name, -32)
                       .arg(rows, 8)
                       .arg(median(shown), 9, 'f', 1)
                       .arg(median(first), 9, 'f', 1)
                       .arg(median(full), 9, 'f', 1)
                       .arg(median(client), 10, 'f', 1)
                       .arg(ratio, 6, 'f', 2)
                       .arg(median(once), 8, 'f', 1)
                       .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED"));
            out.flush();
        }
        out << "targets: shown under 100 ms; first rows within 50 ms; complete " << bench::clientTargetText
            << ", except for the whole window of an opening (its lists are held to it)\n";
        if (!dialogs.errors.isEmpty())
            return 1;
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
