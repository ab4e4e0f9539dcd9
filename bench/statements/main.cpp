// bench_statements: how fast our data layer runs the first screens' statements compared with
// the mariadb command-line client on the same server and the same data. See README.md.
#include "../bench_server.h"
#include "data/database.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "demo_data.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vz;

namespace {

QTextStream out(stdout);

struct Options {
    // A non-empty socket path wins over the port: clientRun then passes only --socket. Both
    // defaults are read from the environment when main creates its Options.
    QString socket = qEnvironmentVariable("VZ_BENCH_DB_SOCKET");
    // The fallback 3306 only comes up when a socket is set, because main stops when neither
    // variable has a value.
    QString port = qEnvironmentVariable("VZ_BENCH_DB_PORT", QStringLiteral("3306"));
    QString database = QStringLiteral("vz_bench");
    int years = 10;
    int runs = 9;
    double batchMs = 1500; // how long one client process should run the repeated statement
    bool reuse = false;
    bool detail = false; // also time the parts of our fill, to see where the time goes
};

// An empty database name is passed for the admin connection, which has to work before the
// benchmark database exists.
ConnectionSettings settings(const Options &o, const QString &database)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = o.port;
    s.unixSocket = o.socket;
    s.user = QStringLiteral("root");
    s.database = database;
    return s;
}

// Takes its own copy because sorting reorders the values. The list must not be empty; main ensures
// this by keeping runs at 1 or more. An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The statement with its parameters written in as quoted literals, as a user would type it.
QString substituted(QString sql, const Params &params)
{
    // The word boundary after the name keeps a parameter from matching the start of a longer one:
    // :pdatum would leave :pdatum2 alone.
    for (const auto &p : params.items()) {
        QString v = p.second.toString();
        // Backslashes are doubled first; the other way round, the backslash added before a quote
        // would itself be doubled and the quote would end the literal. A value a'b becomes a\'b.
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(p.first)),
                    QLatin1Char('\'') + v + QLatin1Char('\''));
    }
    return sql;
}

// Wall time in milliseconds of one mariadb client process that reads `script` (statements
// separated by ";") from its standard input; its output is discarded.
double clientRun(const Options &o, const QString &script)
{
    // --no-defaults has to be the first argument for the client to accept it; it keeps option
    // files on the machine from changing the measurement.
    QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("-uroot"), QStringLiteral("--batch")};
    if (!o.socket.isEmpty())
        args << QStringLiteral("--socket=") + o.socket;
    else
        args << QStringLiteral("-h127.0.0.1") << QStringLiteral("-P") + o.port;
    args << o.database;
    // Callers leave the last statement without its semicolon, so it is added here.
    const QByteArray input = script.toUtf8() + ";\n";
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    // The clock starts before the process does, so the result includes launching and connecting.
    // main subtracts that share with a paired "DO 0" run.
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("mariadb"), args);
    p.write(input);
    // End of input is what makes the client exit; with the channel left open it would wait for
    // more statements until the time-out below.
    p.closeWriteChannel();
    // Waits up to ten minutes. A client that could not be started also ends up here, as does one
    // that stopped at a failing statement with a non-zero exit code, so a broken run never counts
    // as a fast one.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("mariadb failed: ") + QString::fromUtf8(p.readAllStandardError()));
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Ours: the complete fill of a result model, as a screen's grid gets it.
double ourRun(Database &db, const QString &sql, const Params &params, int *rows = nullptr)
{
    // Each run fills a new model, and its construction and destruction fall outside the timed
    // part.
    ResultModel model;
    QElapsedTimer t;
    t.start();
    db.fill(model, sql, params);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (rows)
        *rows = model.rowCount();
    return ms;
}

// Returns the exit code 2, so that main can print the help and leave in one statement.
int usage()
{
    fprintf(stderr,
            "usage: bench_statements [--years N] [--runs R] [--batch-ms MS] [--database NAME] [--reuse] [--detail]\n"
            "  server: VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT (scripts/local-db start DIR)\n");
    return 2;
}

// One measured query. Our side runs sql with params bound to its :name placeholders; the client
// gets the text that substituted() makes from the same two.
struct Statement {
    QString title;
    QString sql;
    Params params;
};

} // namespace

// Exit codes: 0 when every statement met its target, 1 when one missed it or an error was thrown,
// 2 for wrong arguments or no server named.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // The two switches take no value, so they are handled before the check that another
        // argument follows.
        if (a == QLatin1String("--reuse") || a == QLatin1String("--detail")) {
            (a == QLatin1String("--reuse") ? o.reuse : o.detail) = true;
            continue;
        }
        if (!hasValue)
            return usage();
        // Advancing i here keeps the value from being read as the next option. Text that is not a
        // number converts to 0 and is raised to the minimum, so "--years abc" means 1 year.
        const QString value = args[++i];
        if (a == QLatin1String("--years"))
            o.years = std::max(1, value.toInt());
        else if (a == QLatin1String("--runs"))
            o.runs = std::max(1, value.toInt());
        else if (a == QLatin1String("--batch-ms"))
            o.batchMs = std::max(10, value.toInt());
        else if (a == QLatin1String("--database"))
            o.database = value;
        else
            return usage();
    }
    // Falling back to a default server is refused because the run may drop and recreate a database
    // there.
    if (o.socket.isEmpty() && qEnvironmentVariableIsEmpty("VZ_BENCH_DB_PORT")) {
        fprintf(stderr,
                "Set VZ_BENCH_DB_SOCKET and VZ_BENCH_DB_PORT to a private server "
                "(eval \"$(scripts/local-db env DIR)\"), never a production one.\n");
        return 2;
    }

    try {
        DemoDataOptions demo;
        demo.years = o.years;
        demo.seed = 1;
        demo.until = kBenchDemoUntil;
        {
            Database admin(QStringLiteral("bench_admin"));
            admin.open(settings(o, QString()));
            bool filled = false;
            if (o.reuse) {
                // The database and its tables must exist before the row count below can be asked
                // for, even on a first run with --reuse.
                admin.exec(QStringLiteral(
                               "CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci")
                               .arg(o.database));
                Database probe(QStringLiteral("bench_probe"));
                probe.open(settings(o, o.database));
                createSchema(probe);
                // Any delivery row counts as filled; --years is not compared with what the
                // database holds.
                filled = probe.scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")).toLongLong() > 0;
            }
            if (!filled) {
                // Reached without --reuse, or when the reused database turned out empty. Whatever
                // was stored under this name is lost.
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(o.database));
                admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci")
                               .arg(o.database));
                Database fill(QStringLiteral("bench_fill"));
                fill.open(settings(o, o.database));
                createSchema(fill);
                QElapsedTimer t;
                t.start();
                const QString summary = generateDemoData(fill, demo);
                out << "Demo data, " << o.years << " years, loaded in " << QString::number(t.elapsed() / 1000.0, 'f', 1)
                    << " s\n  " << summary << "\n\n";
                out.flush();
            } else {
                out << "Reusing the demo data already in " << o.database << "\n\n";
            }
        }

        Database db(QStringLiteral("bench"));
        db.open(settings(o, o.database));
        // The year comes from the end of the demo data, not from today's date, so the yearly query
        // finds rows whenever the benchmark is run.
        const QString year = QString::number(demo.until.year());
        const QString key =
            db.scalar(QStringLiteral("SELECT sorsz_intra FROM vagas ORDER BY ID DESC LIMIT 1")).toString();
        const std::vector<Statement> statements = {
            {QStringLiteral("deliveries of the year"),
             QStringLiteral("SELECT * FROM beszallitasok WHERE datum LIKE :pdatum"),
             {{QStringLiteral("pdatum"), year + QLatin1Char('%')}}},
            {QStringLiteral("open deliveries"),
             QStringLiteral("Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from beszallitasok "
                            "WHERE levagott= :plevagott ORDER BY datum DESC, ora DESC"),
             {{QStringLiteral("plevagott"), QStringLiteral("N")}}},
            {QStringLiteral("handed-over sum"),
             QStringLiteral("SELECT SUM(db) as kiadott FROM vagas WHERE sorsz_intra = :psorszi"),
             {{QStringLiteral("psorszi"), key}}},
        };

        out << "Median of " << o.runs
            << " runs. The client's time per statement: one process runs the statement "
               "K times (K chosen so the batch takes about "
            << o.batchMs
            << " ms), less the time of a process that runs none "
               "(started just before), divided by K; ours: K complete fills of a result model, divided by K.\n";
        // These start times are only printed for information; the results below use a fresh start
        // time for each batch.
        std::vector<double> startRuns;
        for (int r = 0; r < o.runs; ++r)
            startRuns.push_back(clientRun(o, QStringLiteral("DO 0")));
        out << "mariadb process start and connect: " << QString::number(median(startRuns), 'f', 2) << " ms\n\n";
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(QStringLiteral("statement"), -24)
                   .arg(QStringLiteral("rows"), 7)
                   .arg(QStringLiteral("K"), 5)
                   .arg(QStringLiteral("ours ms"), 10)
                   .arg(QStringLiteral("mariadb ms"), 11)
                   .arg(QStringLiteral("ratio"), 7)
                   .arg(QStringLiteral("target"), 11);
        bool allOk = true;
        for (const Statement &s : statements) {
            int rows = 0;
            const QString literal = substituted(s.sql, s.params);
            // Warm both paths up (server caches, the client library) and estimate the repeat count.
            clientRun(o, literal);
            // The floor of 0.01 ms keeps the division below away from zero. This fill also
            // supplies the row count for the table.
            const double estimate = std::max(0.01, ourRun(db, s.sql, s.params, &rows));
            // With 1500 ms per batch, an estimate of 3 ms gives 500 repeats. At 0.01 ms the 150000
            // is cut to 5000, and at 1000 ms the result 1 is raised to 3.
            const int repeat = std::clamp(static_cast<int>(o.batchMs / estimate), 3, 5000);
            QStringList many;
            for (int i = 0; i < repeat; ++i)
                many << literal;
            const QString batch = many.join(QStringLiteral(";\n"));
            // Alternate the two, so a change in the machine's load hits both alike.
            std::vector<double> ours, client;
            for (int r = 0; r < o.runs; ++r) {
                double total = 0;
                for (int i = 0; i < repeat; ++i)
                    total += ourRun(db, s.sql, s.params);
                ours.push_back(total / repeat);
                // Each client batch is paired with an empty process started right before it.
                const double start = clientRun(o, QStringLiteral("DO 0"));
                // With 500 repeats, a batch of 1520 ms and a start of 20 ms give 3 ms per
                // statement.
                client.push_back((clientRun(o, batch) - start) / repeat);
            }
            // Noise can make the start time as long as a short batch, leaving zero or less; the
            // floor keeps the ratio positive and finite.
            const double a = median(ours), b = std::max(median(client), 0.001);
            const double ratio = a / b;
            const bool met = bench::withinClientTarget(a, b);
            allOk = allOk && met;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                       .arg(s.title, -24)
                       .arg(rows, 7)
                       .arg(repeat, 5)
                       .arg(a, 10, 'f', 3)
                       .arg(b, 11, 'f', 3)
                       .arg(ratio, 7, 'f', 2)
                       .arg(met ? QStringLiteral("ok") : QStringLiteral("ABOVE"), 11);
            if (o.detail) {
                // The same fill with the values written into the text (the server's text protocol),
                // and through the Qt driver's own prepared statements (a reset before every run).
                std::vector<double> text, driver;
                // One untimed fill after switching modes keeps first-use costs out of the driver's
                // samples.
                ResultModel warm;
                db.setNativeStatements(false);
                db.fill(warm, s.sql, s.params);
                for (int r = 0; r < o.runs; ++r) {
                    ResultModel model;
                    QElapsedTimer t;
                    t.start();
                    db.fill(model, s.sql, s.params);
                    driver.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
                }
                // Must be switched back before the next statement, whose "ours" figures would
                // otherwise be measured through the Qt driver.
                db.setNativeStatements(true);
                for (int r = 0; r < o.runs; ++r) {
                    ResultModel model;
                    QElapsedTimer t;
                    t.start();
                    // The literal text carries its values, so no parameters are passed.
                    db.fill(model, literal);
                    text.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
                }
                out << QStringLiteral(
                           "    text protocol fill %1 ms, through the Qt driver's prepared statement %2 ms\n")
                           .arg(median(text), 0, 'f', 3)
                           .arg(median(driver), 0, 'f', 3);
            }
            out.flush();
        }
        out << (allOk ? "\nEvery statement met its target (" : "\nSome statements missed their target (")
            << bench::clientTargetText << ").\n";
        return allOk ? 0 : 1;
    } catch (const Error &e) {
        fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
