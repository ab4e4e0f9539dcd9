// Times the delivery reports' statements through our data layer (DeliveryReportsStore into a
// ResultModel, complete) against the server-only time of the same statements run by the `mariadb`
// command-line client, on a private server filled with ten years of demo data: one keystroke of the
// delivery questions (deliveries and summary; the totals are taken from the fetched rows), the
// authority notification of a year, the slaughter traceability of a month, a year and every year;
// and the daily head-count balance of a year (target: under 200 ms). Then the traceability report
// of a month, a year and every year as its preview makes it: the time and peak resident memory
// until page one is shown (target: under 1 s and 300 MiB), and building every page one at a time
// as a print does.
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
#include <memory>

using namespace vz;
using namespace vz::intake;

namespace {

QTextStream out(stdout);
using vz::bench::median;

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
    vz::bench::DemoBenchOptions o{.database = QStringLiteral("vz_bench_reports"), .years = 10, .runs = 5};
    if (!vz::bench::readDemoBenchOptions(app.arguments(), QStringLiteral("bench_reports"), o, out))
        return 2;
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
                      written(store.authorityNotificationSql(), yearRange)});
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
            const bool met =
                c.clientStatements.isEmpty() ? mo <= c.absoluteTargetMs : bench::withinClientTarget(mo, mc);
            allMet = allMet && met;
            out << QStringLiteral("%1  %2  %3  %4  %5\n")
                       .arg(c.name, -44)
                       .arg(mo, 9, 'f', 1)
                       .arg(c.clientStatements.isEmpty() ? QStringLiteral("-") : QString::number(mc, 'f', 1), 9)
                       .arg(c.clientStatements.isEmpty() ? QStringLiteral("-") : QString::number(ratio, 'f', 2), 6)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
            out.flush();
        }

        // The traceability report from the rows its screen shows, as the preview makes it: the
        // document (the printed columns copied, the pages counted) and page one, laid out and
        // painted into a picture of the screen's resolution; then every page
        // built one at a time and let go, as printing and PDF saving take them; then, for
        // comparison, every page held at once (buildReport). Times are medians of --runs runs (the
        // last, one run); peaks are the resident memory above what the process held before (the
        // rows already read), VmHWM after a reset through /proc/self/clear_refs.
        const ReportTemplate trace =
            ReportTemplate::load(QDir(QStringLiteral(VZ_TEMPLATE_DIR)).filePath(QStringLiteral("nyom_vagas.lrf")));
        out << QStringLiteral("\n%1  %2  %3  %4  %5  %6  %7  %8  %9  %10\n")
                   .arg(QStringLiteral("traceability report"), -12)
                   .arg(QStringLiteral("rows"), 7)
                   .arg(QStringLiteral("pages"), 6)
                   .arg(QStringLiteral("doc ms"), 7)
                   .arg(QStringLiteral("page 1 ms"), 9)
                   .arg(QStringLiteral("peak +MiB"), 9)
                   .arg(QStringLiteral("each page ms"), 12)
                   .arg(QStringLiteral("peak +MiB"), 9)
                   .arg(QStringLiteral("all held ms"), 11)
                   .arg(QStringLiteral("peak +MiB"), 9);
        out << QStringLiteral("(target: page one shown under 1000 ms, its peak under 300 MiB)\n");
        out.flush();
        for (const QString &period : {month, lastYear, QString()}) {
            store.slaughterTrace(rows, period);
            ReportInput input;
            input.main = &rows;
            input.variables = [period](const QString &name) -> std::optional<QString> {
                if (name == QLatin1String("idoszak"))
                    return period;
                return std::nullopt;
            };
            std::vector<double> documentMs, firstMs, firstPeak, everyMs, everyPeak;
            int pages = 0;
            for (int r = 0; r < o.runs; ++r) {
                resetPeakMemory();
                const double before = statusMiB("VmRSS");
                std::unique_ptr<ReportDocument> document;
                documentMs.push_back(timed([&] { document = std::make_unique<ReportDocument>(trace, input); }));
                // Page one laid out and painted as the preview's canvas paints it (96 dpi, 100%).
                firstMs.push_back(timed([&] {
                    if (PageRenderer::toImage(*document->page(0)).isNull())
                        throw Error(QStringLiteral("page one of the traceability report is not painted"));
                }));
                firstPeak.push_back(statusMiB("VmHWM") - before);
                pages = document->pageCount();
                document.reset();

                resetPeakMemory();
                const double beforeEvery = statusMiB("VmRSS");
                everyMs.push_back(timed([&] {
                    const ReportDocument all(trace, input);
                    size_t items = 0;
                    for (int i = 0; i < all.pageCount(); ++i)
                        items += all.page(i)->items().size();
                    if (items == 0)
                        throw Error(QStringLiteral("the traceability report has no items"));
                }));
                everyPeak.push_back(statusMiB("VmHWM") - beforeEvery);
            }
            resetPeakMemory();
            const double beforeHeld = statusMiB("VmRSS");
            double heldPeak = 0;
            const double heldMs = timed([&] {
                const PageList held = buildReport(trace, input);
                if (int(held.size()) != pages)
                    throw Error(QStringLiteral("buildReport and the document count different pages"));
                heldPeak = statusMiB("VmHWM") - beforeHeld;
            });

            const double shownMs = median(documentMs) + median(firstMs);
            const bool met = shownMs < 1000.0 && median(firstPeak) < 300.0;
            allMet = allMet && met;
            out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  %10  %11\n")
                       .arg(period.isEmpty() ? QStringLiteral("every year") : period, -12)
                       .arg(rows.rowCount(), 7)
                       .arg(pages, 6)
                       .arg(median(documentMs), 7, 'f', 1)
                       .arg(median(firstMs), 9, 'f', 1)
                       .arg(median(firstPeak), 9, 'f', 1)
                       .arg(median(everyMs), 12, 'f', 1)
                       .arg(median(everyPeak), 9, 'f', 1)
                       .arg(heldMs, 11, 'f', 1)
                       .arg(heldPeak, 9, 'f', 1)
                       .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met"));
            out.flush();
        }
        return allMet ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
