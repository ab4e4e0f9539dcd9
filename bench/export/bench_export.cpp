// Spreadsheet export speed: how long writing a large grid as .xls and .xlsx takes compared with
// reading the same rows from the database into the grid's model. Target: each export at most twice
// the reading time. Run by hand against a private server (README.md).
#include "../bench_server.h"
#include "data/database.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "spreadsheet/xls_writer.h"
#include "spreadsheet/xlsx_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vz;

namespace {

// Dropped and created again at the start of a run and dropped at its end, so this must not be the
// name of a database whose data matters.
const QString benchDatabase = QStringLiteral("vz_bench_export");

ConnectionSettings serverSettings(const QString &database)
{
    return vz::bench::benchServerSettings(database);
}

// Best of `runs` timings in milliseconds.
double bestOf(int runs, const std::function<void()> &work)
{
    // Larger than a real timing, so the first run replaces it. The minimum is kept rather than the
    // mean because other load on the machine can only lengthen a run.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Rows like the slaughter records of a busy plant: keys with leading zeros and intra-EU keys,
// a few hundred suppliers with accented names, head counts, dates, serial ranges.
void generateRows(Database &db, int rows)
{
    // seq_1_to_N is a table of MariaDB's sequence engine holding 1 to N, so one statement makes
    // the rows inside the server, the same ones for the same N. Row 10 gets key 1010, identifier
    // 0000010 and serial range "31 - 120" (10 * 3 MOD 900, plus 1 and plus 90), while row 9 gets
    // INTRA.EU.9. A date is shared by up to 60 rows, so 100000 rows span 1667 days. QString::arg
    // fills in just %1 and leaves the %Y, %m and %d of the date format alone.
    db.exec(
        QStringLiteral(
            "INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas) "
            "SELECT DATE_FORMAT('2020-01-01' + INTERVAL (seq DIV 60) DAY, '%Y-%m-%d'), "
            "       CAST(1000 + seq MOD 400 AS CHAR), "
            "       IF(seq MOD 9 = 0, CONCAT('INTRA.EU.', seq), LPAD(seq, 7, '0')), "
            "       CONCAT(ELT(1 + seq MOD 5, 'Kovács', 'Szőke', 'Tóth', 'Gyűrűs', 'Árvai'), ' ', "
            "              ELT(1 + seq MOD 7, 'István', 'Ödön', 'Júlia', 'Előd', 'Ágnes', 'Ürge', 'Béla'), "
            "              ' ', seq MOD 80), "
            "       ELT(1 + seq MOD 6, 'Ópusztaszer', 'Hódmezővásárhely', 'Szeged', 'Mórahalom', 'Kecskemét', 'Linz'), "
            "       CAST(1 + seq MOD 90 AS CHAR), "
            "       DATE_FORMAT('2020-01-01' + INTERVAL (seq DIV 60) DAY - INTERVAL 1 DAY, '%Y-%m-%d'), "
            "       CAST(1 + seq MOD 24 AS CHAR), "
            "       CONCAT(seq * 3 MOD 900 + 1, ' - ', seq * 3 MOD 900 + 90), "
            "       IF(seq MOD 11 = 0, 'Bérvágás', '') "
            "FROM seq_1_to_%1")
            .arg(rows));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rows = 100000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rows"));
    // An option given last, without its value, is ignored and the default stays; the same holds
    // for --only and --keep.
    if (at >= 0 && at + 1 < args.size())
        rows = args[at + 1].toInt();
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    const qsizetype keepAt = args.indexOf(QStringLiteral("--keep"));
    const QString keepDir = keepAt >= 0 && keepAt + 1 < args.size() ? args[keepAt + 1] : QString();
    // Without either variable benchServerSettings would fall back to port 3306 on loopback, and
    // this program drops a database on whatever server it reaches.
    if (qEnvironmentVariable("VZ_BENCH_DB_SOCKET").isEmpty() && qEnvironmentVariable("VZ_BENCH_DB_PORT").isEmpty()) {
        std::fprintf(stderr, "Set VZ_BENCH_DB_SOCKET and/or VZ_BENCH_DB_PORT to a private server (see README.md).\n");
        return 2;
    }

    try {
        {
            // Opened with no database selected, because the one to be measured is only being
            // created here.
            Database admin(QStringLiteral("bench_admin"));
            admin.open(serverSettings(QString()));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(benchDatabase));
            admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci")
                           .arg(benchDatabase));
        }
        Database db(QStringLiteral("bench"));
        db.open(serverSettings(benchDatabase));
        createSchema(db);
        QElapsedTimer fill;
        fill.start();
        generateRows(db, rows);
        std::printf("generated %d rows of vagas in %.0f ms\n", rows, static_cast<double>(fill.elapsed()));

        // The table's own order (slaughter records are kept by date), so the reading time is the
        // rows' transfer and conversion, not a sort.
        const QString sql = QStringLiteral("SELECT * FROM vagas ORDER BY datum, ID");
        // Filled again by each timed read; the exports below then write the rows the last read
        // left in it, so the reading has to come first.
        ResultModel model;
        const int runs = 3;
        const double readMs = bestOf(runs, [&] { db.fill(model, sql); });
        std::printf("rows read: %d, columns: %d\n", model.rowCount(), model.columnCount());

        // The temporary folder and its files are removed when this object goes out of scope. With
        // --keep the files are written to the given folder and stay there.
        QTemporaryDir tempDir;
        const QDir dir(keepDir.isEmpty() ? tempDir.path() : keepDir);
        const QString xls = dir.filePath(QStringLiteral("vagas.xls"));
        const QString xlsx = dir.filePath(QStringLiteral("vagas.xlsx"));
        // A format left out by --only keeps the time 0, so its ratio and target figures below say
        // nothing about it.
        const double xlsMs = only == QLatin1String("xlsx") ? 0 : bestOf(runs, [&] { writeXls(xls, model); });
        const double xlsxMs = only == QLatin1String("xls")
            ? 0
            : bestOf(runs, [&] { writeXlsx(xlsx, model, QStringLiteral("Kovarét-ZB Kft.")); });

        std::printf("best of %d runs\n", runs);
        std::printf("  read into ResultModel : %8.1f ms\n", readMs);
        std::printf("  write .xls            : %8.1f ms  ratio %.2f  (%lld bytes)\n", xlsMs, xlsMs / readMs,
                    static_cast<long long>(QFileInfo(xls).size()));
        std::printf("  write .xlsx           : %8.1f ms  ratio %.2f  (%lld bytes)\n", xlsxMs, xlsxMs / readMs,
                    static_cast<long long>(QFileInfo(xlsx).size()));
        // If reading took 400 ms, an export may take up to 800 ms. The outcome is only printed: a
        // missed target does not change the exit code.
        std::printf("target: ratio <= 2.00 -> xls %s, xlsx %s\n", xlsMs <= 2 * readMs ? "met" : "NOT met",
                    xlsxMs <= 2 * readMs ? "met" : "NOT met");
        // The benchmark's own connection is closed first, then a separate one with no database
        // selected drops the database. A run that ends in an error skips this, and the next run's
        // DROP at the start clears what it left.
        db.close();
        Database admin(QStringLiteral("bench_admin_drop"));
        admin.open(serverSettings(QString()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(benchDatabase));
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
