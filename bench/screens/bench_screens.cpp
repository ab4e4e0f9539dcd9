// Times the screens' largest grids filled in the background (ui/data_grid.h loadInBackground): a
// DataGrid on screen (offscreen), its ResultModel filled through the stores the screens use, on a
// private server with ten years of demo data, against the `mariadb` command-line client running
// the same statement.
//
// See README.md in this folder for the commands and the targets.
#include "../bench_demo.h"
#include "../bench_dialogs.h"
#include "data/background_fill.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "demo_data.h"
#include "foodsafety/foodsafety_store.h"
#include "gates/gates_store.h"
#include "gut/gut_store.h"
#include "intake/delivery_reports_store.h"
#include "intake/intake_store.h"
#include "slaughter/slaughter_store.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <utility>

using namespace vz;
using namespace vz::intake;
using namespace vz::slaughter;
using namespace vz::gates;
using namespace vz::foodsafety;

namespace {

QTextStream out(stdout);
using vz::bench::median;
using vz::bench::PrintedDialogs;

struct Options {
    QString database = QStringLiteral("vz_bench_screens");
    int years = 10;
    // Five: a large case is timed once per run, and a single 50 ms fill (or client run) comes out
    // 10-20 % slow now and then on a virtual machine: with three runs, two such made a miss.
    int runs = 5;
    bool reuse = false;
    QString only; // measure only the cases whose name contains this
    bool before = false; // also time the synchronous fill and fit the screens use today
};

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The client's time for one statement.
double clientRun(const QString &database, const QString &statement)
{
    return bench::preciseClientScriptMs(database, statement.toUtf8());
}

// The statement with its parameters written in as quoted texts, ending in ";\n" (longest names
// first, so :pdatum1 is not taken for :pdatum).
QString written(QString sql, const Params &params)
{
    auto items = params.items();
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, value] : items)
        sql.replace(QLatin1Char(':') + name, QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
    return sql + QStringLiteral(";\n");
}

struct Case {
    QString name;
    std::function<void(FillTarget)> fill; // through the screen's store
    QString clientStatement; // the same statement with its value written in, ending in ";\n"
    double memoryTarget = 0; // MiB added by the complete result; 0: not checked
};

struct Measurement {
    double firstRows = 0; // ms from the start to the first rows in the model
    double firstPaint = 0; // ms to the first paint of the grid showing rows
    double complete = 0; // ms to the complete result, columns fitted
    double longestBlock = 0; // ms the event loop was late at most
    double memory = 0; // MiB of resident memory the complete result added
    double fit = 0; // ms DataGrid::fitColumns() takes on the complete result
    int rows = 0;
};

// The fill as it was before: the whole result read on this thread, then every column fitted.
double synchronousFill(Database &db, const Case &c)
{
    ResultModel model;
    DataGrid grid;
    grid.setModel(&model);
    grid.resize(1200, 700);
    QElapsedTimer t;
    t.start();
    c.fill(model);
    grid.fitColumns();
    Q_UNUSED(db);
    return double(t.nsecsElapsed()) / 1e6;
}

// Watches the grid's viewport for its first paint after rows arrived.
class PaintWatch : public QObject {
public:
    std::function<void()> painted;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && painted)
            painted();
        return QObject::eventFilter(o, e);
    }
};

// A grid as a screen shows it, its model filled in the background, shown and painted empty.
struct ShownGrid {
    explicit ShownGrid(ScreenContext &ctx)
    {
        grid.setModel(&model);
        grid.resize(1200, 700);
        grid.loadInBackground(ctx);
        grid.show();
        QCoreApplication::processEvents();
        fill = &BackgroundFill::of(model);
    }
    ResultModel model;
    DataGrid grid; // destroyed before its model
    BackgroundFill *fill = nullptr;
};

// The first run of a case (first = true) gives the memory freed before back to the system, so the
// memory the result adds can be read (the fill then takes fresh pages), and times an exact fit of
// the complete result. The repeated runs of a precise time do neither: a fit reads every value on
// this thread, and the next fill, writing that memory again on its own thread, took a quarter
// longer for it (0.35 ms of gut's 1.4) - no screen fits its grid so between two fills.
Measurement measure(ScreenContext &ctx, const Case &c, bool first = true)
{
    Measurement m;
    if (first)
        malloc_trim(0);
    const double before = residentMiB();
    {
        ShownGrid shown(ctx);
        ResultModel &model = shown.model;
        DataGrid &grid = shown.grid;
        BackgroundFill *fill = shown.fill;

        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            m.longestBlock = std::max(m.longestBlock, double(sinceTick.nsecsElapsed()) / 1e6 - 1.0);
            sinceTick.restart();
        });
        bool haveRows = false;
        QObject::connect(fill, &BackgroundFill::rowsArrived, [&] {
            if (!haveRows && model.rowCount() > 0) {
                haveRows = true;
                m.firstRows = double(clock.nsecsElapsed()) / 1e6;
            }
        });
        PaintWatch watch;
        watch.painted = [&] {
            if (haveRows && m.firstPaint == 0)
                m.firstPaint = double(clock.nsecsElapsed()) / 1e6;
        };
        grid.viewport()->installEventFilter(&watch);
        // Complete when the fill ends: the grid has taken the last rows and fitted its columns
        // (its own handler of ended() runs first). A repaint the event loop does before it returns
        // is not part of it.
        QEventLoop loop;
        QObject::connect(fill, &BackgroundFill::ended, &loop, [&] {
            m.complete = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        });

        clock.start();
        sinceTick.start();
        ticker.start();
        c.fill(*fill);
        if (fill->isRunning())
            loop.exec();
        ticker.stop();
        if (fill->lastOutcome() != BackgroundFill::Outcome::Complete)
            throw Error(QStringLiteral("%1: the fill did not complete").arg(c.name));
        m.rows = model.rowCount();
        QCoreApplication::processEvents(); // the grid paints the complete result
        m.memory = residentMiB() - before;
        if (first) {
            QElapsedTimer fitting;
            fitting.start();
            grid.fitColumns(); // exact, every distinct value of every column, on this thread
            m.fit = double(fitting.nsecsElapsed()) / 1e6;
        }
    }
    return m;
}

// The same statement again into the same grid right after its complete fill, as a screen reloads
// its grid after a save: timed as the complete fill is (bench::preciseMs), the grid painted
// between the reloads. The last complete result is given up at each reload's end.
double reloadMs(ScreenContext &ctx, const Case &c)
{
    ShownGrid shown(ctx);
    BackgroundFill *fill = shown.fill;
    const auto fillOnce = [&] {
        QEventLoop loop;
        QElapsedTimer clock;
        double done = 0;
        const auto ended = QObject::connect(fill, &BackgroundFill::ended, &loop, [&] {
            done = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        clock.start();
        c.fill(*fill);
        if (fill->isRunning())
            loop.exec();
        QObject::disconnect(ended);
        if (fill->lastOutcome() != BackgroundFill::Outcome::Complete)
            throw Error(QStringLiteral("%1: the reload did not complete").arg(c.name));
        // Painted before the next reload, as a screen is long before its next save (a repaint can
        // post another one, for the scroll bars and the header: once is not enough).
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return done;
    };
    fillOnce(); // the grid's first fill, not a reload
    return bench::preciseMs(fillOnce);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options o;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--reuse"))
            o.reuse = true;
        else if (a[i] == QLatin1String("--database") && i + 1 < a.size())
            o.database = a[++i];
        else if (a[i] == QLatin1String("--years") && i + 1 < a.size())
            o.years = a[++i].toInt();
        else if (a[i] == QLatin1String("--runs") && i + 1 < a.size())
            o.runs = a[++i].toInt();
        else if (a[i] == QLatin1String("--before"))
            o.before = true;
        else if (a[i] == QLatin1String("--case") && i + 1 < a.size())
            o.only = a[++i];
        else {
            out << "usage: bench_screens [--reuse] [--database NAME] [--years N] [--runs R] [--case TEXT] [--before]\n";
            return 2;
        }
    }
    if (qEnvironmentVariable("VZ_BENCH_DB_SOCKET").isEmpty() && qEnvironmentVariable("VZ_BENCH_DB_PORT").isEmpty()) {
        out << "Set VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT to a private server (scripts/local-db), see README.md.\n";
        return 2;
    }
    try {
        vz::bench::prepareDemoDatabase(o.database, o.years, o.reuse, out);

        Database db(QStringLiteral("bench"));
        db.open(vz::bench::benchServerSettings(o.database));
        PrintedDialogs dialogs(out);
        ScreenContext ctx{db, dialogs};
        IntakeStore intake(db);
        SlaughterStore slaughter(db);
        const QString year =
            QString::number(db.scalar(QStringLiteral("SELECT LEFT(MAX(datum), 4) FROM vagas")).toInt() - 1);
        const QString like = QStringLiteral("'") + year + QStringLiteral("%'");
        const QString dateDesc = QStringLiteral(" ORDER BY datum DESC, CAST(ora AS SIGNED) DESC, ora DESC;\n");

        DeliveryReportsStore reports(db);
        GatesStore gates(db);
        gut::GutStore gutStore(db);
        FoodSafetyStore foodSafety(db);
        const QString domesticHundredth =
            QStringLiteral("SELECT datum FROM beszallitasok WHERE orszag='B' ORDER BY datum DESC LIMIT 1 OFFSET 99");
        const QString newestHundredth =
            QStringLiteral("SELECT datum FROM beszallitasok ORDER BY datum DESC LIMIT 1 OFFSET 99");
        const Params yearQuestion = DeliveryReportsStore::questionParams(DeliveryQuestion::Plate, QString(), year);

        const QList<Case> cases = {
            {QStringLiteral("intake: deliveries of a year"), [&](FillTarget m) { intake.deliveriesOfYear(m, year); },
             QStringLiteral("Select * from beszallitasok Where datum like %1").arg(like) + dateDesc},
            // Every delivery: the newest hundred-odd are read first, from the hundredth date on;
            // the client runs that look-up and those rows too.
            {QStringLiteral("delivery browser: Összes"),
             [&](FillTarget m) { intake.browseDeliveries(m, QString(), DeliveryOrder::DateDesc); },
             newestHundredth +
                 QStringLiteral(";\nSelect * from beszallitasok WHERE datum >= '%1'")
                     .arg(db.scalar(newestHundredth).toString()) +
                 dateDesc + QStringLiteral("Select * from beszallitasok") + dateDesc,
             120},
            {QStringLiteral("delivery browser: a year"),
             [&](FillTarget m) { intake.browseDeliveries(m, year, DeliveryOrder::DateDesc); },
             QStringLiteral("Select * from beszallitasok WHERE datum like %1").arg(like) + dateDesc},
            {QStringLiteral("slaughter list of a year"),
             [&](FillTarget m) { slaughter.slaughterList(m, SlaughterList::YearlyItems, year); },
             QStringLiteral("Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE datum like "
                            "%1 ORDER BY datum ASC;\n")
                 .arg(like)},
            {QStringLiteral("slaughter statistics of a year"),
             [&](FillTarget m) { slaughter.statisticsByPeriod(m, StatisticsClass::Own, year); },
             QStringLiteral("SELECT v.datum, v.db, v.tenyeszet,v.cim, b.sorsz_intra, v.kod FROM vagas v, "
                            "beszallitasok b WHERE v.sorsz_intra=b.sorsz_intra AND v.datum LIKE %1 AND b.bervagas <> "
                            "'Bérvágás' ORDER BY v.datum DESC;\n")
                 .arg(like)},
            // The delivery queries: one keystroke's deliveries grid of a year ("Rendszám", every plate).
            {QStringLiteral("delivery query: a year"),
             [&](FillTarget m) { reports.questionDeliveries(m, DeliveryQuestion::Plate, QString(), year, false); },
             written(DeliveryReportsStore::questionDeliveriesSql(DeliveryQuestion::Plate, false), yearQuestion)},
            {QStringLiteral("authority report of a year"),
             [&](FillTarget m) {
                 reports.authorityNotification(m, year + QStringLiteral("-01-01"), year + QStringLiteral("-12-31"));
             },
             written(reports.authorityNotificationSql(),
                     {{QStringLiteral("pkezd"), year + QStringLiteral("-01-01")},
                      {QStringLiteral("pveg"), year + QStringLiteral("-12-31")}})},
            // The gate screens: the dirty-zone screen's two lists at opening, the whole logs the
            // personnel entrance and clean-zone gate open with, a year's search on the printing screen.
            // The newest hundred-odd are read first, from the hundredth date on; the client runs
            // that look-up and those rows too.
            {QStringLiteral("dirty zone: deliveries"), [&](FillTarget m) { gates.deliveries(m, Origin::Domestic); },
             domesticHundredth +
                 QStringLiteral(";\nSelect datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                "orszag='B' AND datum>='%1' ORDER BY datum DESC;\n"
                                "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                "orszag='B' ORDER BY datum DESC;\n")
                     .arg(db.scalar(domesticHundredth).toString())},
            {QStringLiteral("dirty zone: log"), [&](FillTarget m) { gates.entryLog(m, GateLog::DirtyDomestic); },
             QStringLiteral("Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold "
                            "ORDER BY datum DESC, erkezes DESC;\n")},
            {QStringLiteral("personnel entrance: log"), [&](FillTarget m) { gates.entryLog(m, GateLog::Personnel); },
             QStringLiteral(
                 "Select datum,nev,erkezes,tavozas,id FROM tszemelyek ORDER BY datum DESC, erkezes DESC;\n")},
            {QStringLiteral("clean-zone gate: log"), [&](FillTarget m) { gates.entryLog(m, GateLog::CleanZone); },
             QStringLiteral("Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti "
                            "ORDER BY datum DESC, erkezes DESC;\n")},
            {QStringLiteral("gate printing: a year"),
             [&](FillTarget m) { gates.searchLog(m, GateLog::DirtyDomestic, year); },
             QStringLiteral("Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold WHERE datum like %1 "
                            "ORDER BY datum DESC, erkezes DESC;\n")
                 .arg(like)},
            // Gut processing: the issued-batches grid of the serial screen (every batch).
            {QStringLiteral("gut: issued batches"), [&](FillTarget m) { gutStore.issuedBatches(m); },
             QStringLiteral("Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db, "
                            "gyarto, gyartazon FROM belsorsz ORDER BY ID DESC;\n")},
            // Food safety: the confiscations screen opens with every confiscation.
            {QStringLiteral("confiscations"), [&](FillTarget m) { foodSafety.confiscations(m); },
             QStringLiteral("Select datum,okod,sorintra,leiras,db from kobzas ORDER BY datum DESC;\n")},
        };

        // One fill before measuring: the worker's connection is made and the server's caches warm.
        {
            ResultModel warm;
            DataGrid grid;
            grid.setModel(&warm);
            grid.loadInBackground(ctx);
            for (const Case &c : cases) {
                c.fill(grid.background());
                grid.waitUntilComplete();
            }
        }

        bool allMet = true;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13\n")
                   .arg(QStringLiteral("case"), -32)
                   .arg(QStringLiteral("rows"), 7)
                   .arg(QStringLiteral("first ms"), 9)
                   .arg(QStringLiteral("paint ms"), 9)
                   .arg(QStringLiteral("block ms"), 9)
                   .arg(QStringLiteral("full ms"), 9)
                   .arg(QStringLiteral("once ms"), 8)
                   .arg(QStringLiteral("reload ms"), 10)
                   .arg(QStringLiteral("client ms"), 10)
                   .arg(QStringLiteral("ratio"), 6)
                   .arg(QStringLiteral("+MiB"), 7)
                   .arg(QStringLiteral("fit ms"), 7)
                   .arg(QStringLiteral("before ms"), 10);
        for (const Case &c : cases) {
            if (!c.name.contains(o.only))
                continue;
            std::vector<double> first, paint, block, full, once, reload, client, memory, before;
            double fit = 0; // the slowest fit: the first, before the grid's font has kept any width
            int rows = 0;
            for (int r = 0; r < o.runs; ++r) {
                const Measurement m = measure(ctx, c);
                first.push_back(m.firstRows);
                paint.push_back(m.firstPaint);
                block.push_back(m.longestBlock);
                // The complete fill timed as the client is (bench::preciseMs): a fill under 30 ms
                // again, as often as fills about 300 ms, the mean of those.
                once.push_back(m.complete);
                bool measured = false; // the first run is the one above
                full.push_back(bench::preciseMs(
                    [&] { return std::exchange(measured, true) ? measure(ctx, c, false).complete : m.complete; }));
                memory.push_back(m.memory);
                reload.push_back(reloadMs(ctx, c));
                fit = std::max(fit, m.fit);
                rows = m.rows;
                client.push_back(clientRun(o.database, c.clientStatement));
                if (o.before)
                    before.push_back(bench::preciseMs([&] { return synchronousFill(db, c); }));
            }
            const double ratio = median(full) / std::max(0.001, median(client));
            const double mem = median(memory);
            const bool met = median(first) <= 50 && median(paint) <= 50 && median(block) <= 50 &&
                bench::withinClientTarget(median(full), median(client)) &&
                (c.memoryTarget == 0 || mem <= c.memoryTarget);
            allMet = allMet && met;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14\n")
                       .arg(c.name, -32)
                       .arg(rows, 7)
                       .arg(median(first), 9, 'f', 1)
                       .arg(median(paint), 9, 'f', 1)
                       .arg(median(block), 9, 'f', 1)
                       .arg(median(full), 9, 'f', 1)
                       .arg(median(once), 8, 'f', 1)
                       .arg(median(reload), 10, 'f', 1)
                       .arg(median(client), 10, 'f', 1)
                       .arg(ratio, 6, 'f', 2)
                       .arg(mem, 7, 'f', 0)
                       .arg(fit, 7, 'f', 1)
                       .arg(o.before ? QString::number(median(before), 'f', 1) : QStringLiteral("-"), 10)
                       .arg(met ? QStringLiteral("ok") : QStringLiteral("MISSED"));
            out.flush();
        }
        out << "targets: first rows and first paint <= 50 ms, longest block <= 50 ms, complete "
            << bench::clientTargetText << ", Összes <= 120 MiB\n";
        if (!dialogs.errors.isEmpty())
            return 1;
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
