// Times the delivery reports' statements through our data layer (DeliveryReportsStore into a
// ResultModel, complete) against the server-only time of the same statements run by the `mariadb`
// command-line client, on a private server filled with ten years of demo data: one keystroke of the
// delivery questions (deliveries and summary; the totals are taken from the fetched rows), the
// authority notification of a year, the slaughter traceability of a month, a year and every year;
// and the daily head-count balance of a year (target: under 200 ms). Then the traceability report's
// page layout (the template filled with a month, a year and every year): time, pages and the peak
// resident memory the layout added.
//
// See README.md in this folder for the commands.
#include "../bench_demo.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "intake/head_count_balance.h"
#include "print/report_engine.h"
#include "print/report_template.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <malloc.h>

using namespace vz;

namespace {

QTextStream out(stdout);
using vz::bench::median;

struct Options {
    QString database = QStringLiteral("vz_bench_reports");
    int years = 10;
    int runs = 5;
    bool reuse = false;
};

double timed(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// The statement with its parameters written in as quoted texts, for the client.
QString written(QString sql, const Params &params)
{
    // Longest names first, so :pdatum1 is not taken for :pdatum.
    auto items = params.items();
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[name, value] : items)
        sql.replace(QLatin1Char(':') + name, QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
    return sql + QStringLiteral(";\n");
}

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts a new peak of resident memory (VmHWM) at the present resident size.
void resetPeakMemory()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Case {
    QString name;
    std::function<void()> ours;
    QString clientStatements; // empty: an absolute target instead
    double absoluteTargetMs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the layout measures text with the GUI's fonts
    QGuiApplication app(argc, argv);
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
        else {
            out << "usage: bench_reports [--reuse] [--database NAME] [--years N] [--runs R]\n";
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
        db.open(bench::benchServerSettings(o.database));
        DeliveryReportsStore store(db);
        ResultModel rows, groups;
        const QString year = db.scalar(QStringLiteral("SELECT LEFT(MAX(datum), 4) FROM beszallitasok")).toString();
        const QString lastYear = QString::number(year.toInt() - 1);
        const QString month = lastYear + QStringLiteral("-06");

        QList<Case> cases;
        for (const QString &prefix : {QStringLiteral("20"), lastYear}) {
            const auto q = DeliveryQuestion::Plate;
            const Params p = DeliveryReportsStore::questionParams(q, QString(), prefix);
            cases.append({QStringLiteral("keystroke, \"Rendszám\", %1").arg(prefix == "20" ? "Teljes" : prefix),
                          [&store, &rows, &groups, q, prefix] {
                              store.questionSummary(groups, q, QString(), prefix, false);
                              store.questionDeliveries(rows, q, QString(), prefix, false);
                          },
                          written(DeliveryReportsStore::questionSummarySql(q, false), p) +
                              written(DeliveryReportsStore::questionDeliveriesSql(q, false), p)});
        }
        const Params yearRange{{QStringLiteral("pkezd"), lastYear + QStringLiteral("-01-01")},
                               {QStringLiteral("pveg"), lastYear + QStringLiteral("-12-31")}};
        cases.append({QStringLiteral("authority notification, %1").arg(lastYear),
                      [&] {
                          store.authorityNotification(rows, lastYear + QStringLiteral("-01-01"),
                                                      lastYear + QStringLiteral("-12-31"));
                      },
                      written(DeliveryReportsStore::authorityNotificationSql(), yearRange)});
        for (const QString &period : {month, lastYear, QString()}) {
            cases.append({QStringLiteral("slaughter traceability, %1").arg(period.isEmpty() ? "every year" : period),
                          [&store, &rows, period] { store.slaughterTrace(rows, period); },
                          written(DeliveryReportsStore::slaughterTraceSql(),
                                  {{QStringLiteral("pdatum"), periodParam(period)}})});
        }
        cases.append({QStringLiteral("daily balance, %1").arg(lastYear),
                      [&] {
                          const Balance b = computeBalance(store.balanceInput(lastYear + QStringLiteral("-01-01"),
                                                                              lastYear + QStringLiteral("-12-31")));
                          if (b.days.size() < 365)
                              throw Error(QStringLiteral("the balance of a year has too few days"));
                      },
                      QString(), 200.0});

        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(QStringLiteral("case"), -44)
                   .arg(QStringLiteral("ours ms"), 9)
                   .arg(QStringLiteral("client ms"), 9)
                   .arg(QStringLiteral("ratio"), 6)
                   .arg(QStringLiteral("target"));
        out.flush();
        bool allMet = true;
        for (const Case &c : cases) {
            c.ours(); // warm up
            std::vector<double> ours, client;
            for (int r = 0; r < o.runs; ++r) {
                ours.push_back(timed(c.ours));
                if (!c.clientStatements.isEmpty())
                    client.push_back(bench::clientScriptMs(o.database, c.clientStatements.toUtf8()));
            }
            const double mo = median(ours), mc = median(client);
            const double ratio = mc > 0 ? mo / mc : 0;
            const bool met = c.clientStatements.isEmpty() ? mo <= c.absoluteTargetMs : ratio <= 1.3;
            allMet = allMet && met;
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(c.name, -44)
                       .arg(mo, 9, 'f', 1)
                       .arg(c.clientStatements.isEmpty() ? QStringLiteral("-") : QString::number(mc, 'f', 1), 9)
                       .arg(c.clientStatements.isEmpty() ? QStringLiteral("-") : QString::number(ratio, 'f', 2), 6)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
            out.flush();
        }

        // The traceability report laid out from the rows its screen shows: time, pages, and the peak
        // resident memory above what the process held before (rows already read).
        // (the template of the slaughter traceability screen)
        const ReportTemplate trace =
            ReportTemplate::load(QDir(QStringLiteral(VZ_TEMPLATE_DIR)).filePath(QStringLiteral("nyom_vagas.lrf")));
        out << QStringLiteral("\n%1  %2  %3  %4  %5\n")
                   .arg(QStringLiteral("traceability report layout"), -44)
                   .arg(QStringLiteral("rows"), 9)
                   .arg(QStringLiteral("pages"), 9)
                   .arg(QStringLiteral("layout ms"), 9)
                   .arg(QStringLiteral("peak +MiB"));
        for (const QString &period : {month, lastYear, QString()}) {
            store.slaughterTrace(rows, period);
            ReportInput input;
            input.main = &rows;
            input.variables = [period](const QString &name) -> std::optional<QString> {
                if (name == QLatin1String("idoszak"))
                    return period;
                return std::nullopt;
            };
            std::vector<double> ms, peak;
            int pages = 0;
            for (int r = 0; r < o.runs; ++r) {
                resetPeakMemory();
                const double before = statusMiB("VmRSS");
                ms.push_back(timed([&] {
                    const PageList built = buildReport(trace, input);
                    pages = int(built.size());
                    peak.push_back(statusMiB("VmHWM") - before);
                }));
            }
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(period.isEmpty() ? QStringLiteral("every year") : period, -44)
                       .arg(rows.rowCount(), 9)
                       .arg(pages, 9)
                       .arg(median(ms), 9, 'f', 1)
                       .arg(median(peak), 0, 'f', 1);
            out.flush();
        }
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
