// Times the gut-processing statements that grow with the years: the issued-batches grid (reload
// and column fit), the recall chain of one batch and issuing one serial. See README.md.
#include "../bench_demo.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "gut/recall_pack.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace vz;
using namespace vz::gut;

namespace {

QTextStream out(stdout);
using vz::bench::median;

// Counts in nanoseconds and divides, because whole milliseconds would round a short statement to
// 0.
double timedMs(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// Pads the demo batches' days with copies under other serials until `target` items exist.
void padBatchItems(Database &db, int target)
{
    int round = 0;
    // Each round copies the original rows once, so the total passes the target by less than one
    // round: 30,000 originals and a target of 100,000 give 60,000, 90,000, then 120,000.
    while (db.scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel")).toInt() < target) {
        ++round;
        // Only serials without a hyphen are copied, which keeps copies from being copied again.
        // The round number keeps the new serials apart: 1/20 becomes 1/20-1, then 1/20-2.
        db.exec(QStringLiteral("INSERT INTO beltetel (sorszam, tdatum) SELECT CONCAT(sorszam, :psuffix), tdatum FROM "
                               "beltetel WHERE sorszam NOT LIKE '%-%'"),
                {{QStringLiteral("psuffix"), QStringLiteral("-%1").arg(round)}});
    }
    // The bulk insert changes the table's size, so the optimizer's statistics are renewed before
    // anything is timed.
    db.exec(QStringLiteral("ANALYZE TABLE beltetel, belsorsz"));
}

} // namespace

int main(int argc, char **argv)
{
    // The grid is a widget, so a QCoreApplication would not do, although the grid is not shown
    // here.
    QApplication app(argc, argv);
    vz::bench::DemoBenchOptions o{.database = QStringLiteral("vz_bench_gut"), .years = 10, .runs = 15};
    // Exit codes: 2 for wrong options or no private server, 1 for a missed target or an Error, 0
    // when the three parts meet their targets.
    if (!vz::bench::readDemoBenchOptions(app.arguments(), QStringLiteral("bench_gut"), o, out))
        return 2;
    const QString &database = o.database;
    const bool reuse = o.reuse;
    const int runs = o.runs;
    try {
        vz::bench::prepareDemoDatabase(database, o.years, reuse, out);
        Database db(QStringLiteral("bench"));
        db.open(vz::bench::benchServerSettings(database));
        // Runs on a reused database too, where it adds no rows once 100,000 items are there.
        padBatchItems(db, 100000);
        GutStore store(db);
        out << "batches: " << db.scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz")).toInt()
            << ", batch items: " << db.scalar(QStringLiteral("SELECT COUNT(*) FROM beltetel")).toInt() << "\n";
        bool allMet = true;

        // 1. The issued-batches grid: reload plus column fit, against the client's statement time.
        {
            ResultModel model;
            DataGrid grid;
            grid.setModel(&model);
            grid.resize(1000, 500);
            // A first load and fit outside the timing, so that the work done only once does not
            // fall on the first run.
            store.issuedBatches(model);
            grid.fitColumns();
            // Timed as the client is (bench::preciseMs), and also once per run, right after the
            // client's process, for comparison.
            std::vector<double> ours, once, client, fills;
            // The ratio means something only while this is the statement issuedBatches runs;
            // change the two together.
            const QByteArray statement =
                "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db, gyarto, "
                "gyartazon FROM belsorsz ORDER BY ID DESC;\n";
            for (int r = 0; r < runs; ++r) {
                client.push_back(vz::bench::preciseClientScriptMs(database, statement));
                // Has to stay between the client's process and the repeated timing below, since it
                // measures the first reload after that process.
                once.push_back(timedMs([&] {
                    store.issuedBatches(model);
                    grid.fitColumns();
                }));
                // The lambda below also counts the reloads apart from the fits. preciseMs leaves
                // its first trial out of its mean, but fillSum includes it: a 10 ms trial is
                // followed by 30 repeats, so fillRuns is 31.
                double fillSum = 0;
                int fillRuns = 0;
                ours.push_back(vz::bench::preciseMs([&] {
                    return timedMs([&] {
                        fillSum += timedMs([&] { store.issuedBatches(model); });
                        ++fillRuns;
                        grid.fitColumns();
                    });
                }));
                fills.push_back(fillSum / fillRuns);
            }
            const double mo = median(ours), mc = median(client);
            // Both limits apply. A client time of 40 ms allows 50 ms; one of 95 ms would allow
            // 104.5 ms, but the fixed limit stops it at 100.
            const bool met = bench::withinClientTarget(mo, mc) && mo < 100.0;
            allMet = allMet && met;
            out << QStringLiteral("issued-batches grid (%1 rows): ours %2 ms, client %3 ms, ratio %4: %5\n")
                       .arg(model.rowCount())
                       .arg(mo, 0, 'f', 2)
                       .arg(mc, 0, 'f', 2)
                       .arg(mc > 0 ? mo / mc : 0, 0, 'f', 2)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
            // The column fit is the difference of two medians over slightly different samples, so
            // it is an estimate and not a measurement of its own.
            out << QStringLiteral("  of which the reload %1 ms, the column fit %2 ms; timed once right after the "
                                  "client: %3 ms (ratio %4)\n")
                       .arg(median(fills), 0, 'f', 2)
                       .arg(mo - median(fills), 0, 'f', 2)
                       .arg(median(once), 0, 'f', 2)
                       .arg(mc > 0 ? median(once) / mc : 0, 0, 'f', 2);
        }

        // 2. The recall chain of the batch with the most days.
        {
            // The padding gives each copy as many days as its original, so ties are certain.
            // Ordering by the serial as well picks the same batch each time on the same data.
            const QString serial = db.scalar(QStringLiteral("SELECT sorszam FROM beltetel GROUP BY sorszam ORDER BY "
                                                            "COUNT(*) DESC, sorszam LIMIT 1"))
                                       .toString();
            RecallChain chain;
            // Read once untimed, so the runs below measure the chain with the server's caches
            // already filled.
            readRecallChain(store, serial, chain);
            std::vector<double> ms;
            for (int r = 0; r < runs; ++r)
                ms.push_back(timedMs([&] { readRecallChain(store, serial, chain); }));
            const double m = median(ms);
            // There is no client figure for the chain, so a fixed limit decides.
            const bool met = m < 200.0;
            allMet = allMet && met;
            out << QStringLiteral("recall chain of %1 (%2 days, %3 deliveries, %4 batches): %5 ms: %6\n")
                       .arg(serial)
                       .arg(chain.days.size())
                       .arg(chain.deliveries.rowCount())
                       .arg(chain.batches.rowCount())
                       .arg(m, 0, 'f', 2)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
        }

        // 3. Issuing a serial: the look-up of the serial uses its index (no scan).
        {
            // EXPLAIN only plans the look-up, so the serial need not exist. Its key column names
            // the chosen index; without a plan row, key stays empty and the target counts as not
            // met.
            QSqlQuery plan = db.select(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM belsorsz WHERE sorszam='1/20'"));
            QString key, type;
            if (plan.next()) {
                key = plan.value(QStringLiteral("key")).toString();
                type = plan.value(QStringLiteral("type")).toString();
            }
            const bool indexed = key == QLatin1String("ix_belsorsz_sorszam");
            // The plan alone decides this part; the time of issuing is printed for information.
            allMet = allMet && indexed;
            std::vector<double> ms;
            for (int r = 0; r < runs; ++r) {
                // Asked for again in each run and outside the timing, because the batch issued in
                // the run before may have moved the counter on.
                const QString proposal = store.counter();
                BatchIssue in;
                // Number and proposal are equal, as when the proposed serial is accepted
                // unchanged.
                in.number = in.proposed = proposal;
                // This date marks the benchmark's own batches; the DELETE after the loop finds
                // them by it, so both places must name the same day.
                in.kdatum = QStringLiteral("2030-01-01");
                in.tartalom = QStringLiteral("gyomor");
                in.tarolo = QStringLiteral("láda");
                in.gyarto = ownManufacturer;
                ms.push_back(timedMs([&] { store.issueBatch(in); }));
            }
            // Without this a reused database would gain a batch per run, 15 by default, and the
            // grid timed in the first part would grow with it.
            db.exec(QStringLiteral("DELETE FROM belsorsz WHERE kdatum = '2030-01-01'"));
            out << QStringLiteral("issue one serial: %1 ms; serial look-up by %2 (%3): %4\n")
                       .arg(median(ms), 0, 'f', 2)
                       .arg(key, type)
                       .arg(indexed ? QStringLiteral("met") : QStringLiteral("NOT met"));
        }
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        // clientScriptMs also throws when the client cannot be started or fails, so a broken setup
        // ends here instead of yielding a figure.
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
