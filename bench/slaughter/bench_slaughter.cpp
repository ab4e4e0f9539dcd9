// Times the slaughter screens' heaviest statements through our data layer (SlaughterStore into a
// ResultModel, complete) against the server-only time of the same statements run by the `mariadb`
// command-line client, on a private server filled with ten years of deliveries and slaughter.
//
// See README.md in this folder for the commands.
#include "../bench_demo.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "demo_data.h"
#include "slaughter/slaughter_store.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <functional>

using namespace vz;
using namespace vz::slaughter;

namespace {

QTextStream out(stdout);
using vz::bench::median;

struct Options : vz::bench::DemoBenchOptions {
    int batchMs = 1000;
};

ConnectionSettings settings(const QString &database)
{
    return vz::bench::benchServerSettings(database);
}

// Milliseconds per run of fn, measured over about batchMs.
double perRun(const std::function<void()> &fn, int batchMs, int &k)
{
    // A k of 0 means not calibrated yet: fn is called for about 200 ms and the count is scaled to
    // batchMs. With 50 calls in 200 ms and a batchMs of 1000, k becomes 50 * 1000 / 200 = 250. The
    // lower bound of 3 keeps a slow statement from being timed on a single call. As k is a
    // reference, later runs skip this step and time the same number of calls.
    if (k == 0) {
        QElapsedTimer t;
        t.start();
        int n = 0;
        while (t.elapsed() < 200) {
            fn();
            ++n;
        }
        k = std::max(3, int(double(n) * batchMs / std::max<qint64>(1, t.elapsed())));
    }
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < k; ++i)
        fn();
    return double(t.nsecsElapsed()) / 1e6 / k;
}

// The client's time for the statements, k times in one client process, per run.
double clientRun(const QString &database, const QString &statements, int k)
{
    return bench::clientScriptMs(database, statements.toUtf8(), k);
}

// One row of the result table. The ours callbacks capture main's store, model and values by
// reference, so a Case must not outlive them.
struct Case {
    QString name;
    std::function<void()> ours;
    QString clientStatements; // the same statements with their values written in, each ending in ";\n"
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    o.database = QStringLiteral("vz_bench_slaughter");
    o.runs = 9;
    if (!vz::bench::readDemoBenchOptions(app.arguments(), QStringLiteral("bench_slaughter"), o, out,
                                         {{QStringLiteral("--batch-ms"), &o.batchMs}}))
        return 2;
    try {
        vz::bench::prepareDemoDatabase(o.database, o.years, o.reuse, out);

        Database db(QStringLiteral("bench"));
        db.open(settings(o.database));
        SlaughterStore store(db);
        ResultModel model;
        const QString key =
            db.scalar(QStringLiteral("SELECT sorsz_intra FROM vagas ORDER BY ID DESC LIMIT 1")).toString();
        const QString year = db.scalar(QStringLiteral("SELECT LEFT(MAX(datum), 4) FROM vagas")).toString();
        const QString yearBefore = QString::number(year.toInt() - 1);
        auto quoted = [](const QString &s) { return QStringLiteral("'") + s + QStringLiteral("'"); };
        QVariant statisticsTotal; // kept, so the summing is not optimised away

        const QList<Case> cases = {
            {QStringLiteral("open deliveries (recording)"), [&] { store.openDeliveries(model); },
             QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from beszallitasok WHERE "
                            "levagott= 'N' ORDER BY datum DESC, CAST(ora AS SIGNED) DESC, ora DESC;\n")},
            {QStringLiteral("handed-over sum of a delivery"), [&] { store.handedOverSum(key); },
             QStringLiteral("Select SUM(db) as kiadott from vagas Where sorsz_intra= %1;\n").arg(quoted(key))},
            {QStringLiteral("slaughter list of a year (list + total)"),
             [&] {
                 store.slaughterList(model, SlaughterList::YearlyItems, yearBefore);
                 store.slaughterListTotal(SlaughterList::YearlyItems, yearBefore);
             },
             QStringLiteral(
                 "Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE datum like %1 "
                 "ORDER BY datum ASC;\nSelect SUM(db) as napivagas from vagas WHERE datum like %1 ORDER BY "
                 "datum ASC;\n")
                 .arg(quoted(yearBefore + QStringLiteral("%")))},
            // The program sums the total from the listed rows (SlaughterStore::statisticsTotal), so the
            // list statement is the only statement it runs; the client runs that one too.
            {QStringLiteral("statistics, own slaughter of a year (list + total)"),
             [&] {
                 store.statisticsByPeriod(model, StatisticsClass::Own, yearBefore);
                 statisticsTotal = SlaughterStore::statisticsTotal(model);
             },
             QStringLiteral(
                 "SELECT v.datum, v.db, v.tenyeszet,v.cim, b.sorsz_intra, v.kod FROM vagas v, beszallitasok b "
                 "WHERE v.sorsz_intra=b.sorsz_intra AND v.datum LIKE %1 AND b.bervagas <> 'Bérvágás' ORDER "
                 "BY v.datum DESC;\n")
                 .arg(quoted(yearBefore + QStringLiteral("%")))},
        };

        {
            // The total summed from the listed rows equals the server's own SUM over the same join.
            store.statisticsByPeriod(model, StatisticsClass::Own, yearBefore);
            const QVariant server = db.scalar(
                QStringLiteral("SELECT SUM(v.db) FROM vagas v, beszallitasok b WHERE v.sorsz_intra=b.sorsz_intra AND "
                               "v.datum LIKE :pdatum AND b.bervagas <> :pbervagas"),
                {{QStringLiteral("pdatum"), periodParam(yearBefore)},
                 {QStringLiteral("pbervagas"), QStringLiteral("Bérvágás")}});
            const QVariant summed = SlaughterStore::statisticsTotal(model);
            out << "statistics total of " << yearBefore << ": summed " << displayText(summed) << ", server "
                << displayText(server) << "\n";
            if (displayText(summed) != displayText(server))
                throw Error(QStringLiteral("the summed statistics total differs from the server's"));
        }

        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(QStringLiteral("statement"), -52)
                   .arg(QStringLiteral("ours ms"), 9)
                   .arg(QStringLiteral("client ms"), 9)
                   .arg(QStringLiteral("ratio"), 6)
                   .arg(QStringLiteral("target"));
        out.flush();
        bool allMet = true;
        for (const Case &c : cases) {
            int k = 0;
            c.ours(); // warm up
            std::vector<double> ours, client;
            for (int r = 0; r < o.runs; ++r) {
                ours.push_back(perRun(c.ours, o.batchMs, k));
                client.push_back(clientRun(o.database, c.clientStatements, k));
            }
            const double mo = median(ours), mc = median(client);
            const double ratio = mc > 0 ? mo / mc : 0;
            const bool met = bench::withinClientTarget(mo, mc) && mo < 100.0;
            allMet = allMet && met;
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(c.name, -52)
                       .arg(mo, 9, 'f', 3)
                       .arg(mc, 9, 'f', 3)
                       .arg(ratio, 6, 'f', 2)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
            out.flush();
        }
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
