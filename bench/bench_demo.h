#pragma once
// The demo database the benchmarks measure (needs vz_demo_data).
#include "bench_server.h"
#include "data/schema.h"
#include "demo_data.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <map>

namespace vz::bench {

// Creates `database` on the private server and fills it with `years` of the program's demo data,
// unless `reuse` is set and it already holds the tables; prints what was loaded.
inline void prepareDemoDatabase(const QString &database, int years, bool reuse, QTextStream &out)
{
    Database admin(QStringLiteral("bench_admin"));
    admin.open(benchServerSettings(QString()));
    if (reuse) {
        const QVariant n = admin.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                                       "TABLE_SCHEMA = :pdb AND TABLE_NAME = 'vagas'"),
                                        {{QStringLiteral("pdb"), database}});
        if (n.toInt() == 1)
            return;
    }
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(database));
    Database db(QStringLiteral("bench_load"));
    db.open(benchServerSettings(database));
    createSchema(db);
    QElapsedTimer t;
    t.start();
    DemoDataOptions demo;
    demo.years = years;
    demo.until = kBenchDemoUntil;
    out << generateDemoData(db, demo) << "\n";
    db.exec(QStringLiteral("ANALYZE TABLE beszallitasok, vagas"));
    out << "data loaded in " << t.elapsed() / 1000.0 << " s\n";
    out.flush();
}

// The options of a benchmark on the demo database: --reuse, --database NAME, --years N, --runs R,
// and whole-number options of its own (`extra`: "--batch-ms" and the value it sets). On anything
// else, or without a private server (VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT), prints the usage or
// the reason and returns false.
struct DemoBenchOptions {
    QString database;
    int years = 10;
    int runs = 3;
    bool reuse = false;
};
inline bool readDemoBenchOptions(const QStringList &args, const QString &program, DemoBenchOptions &o, QTextStream &out,
                                 const std::map<QString, int *> &extra = {})
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool valued = i + 1 < args.size();
        if (a == QLatin1String("--reuse")) {
            o.reuse = true;
        } else if (a == QLatin1String("--database") && valued) {
            o.database = args[++i];
        } else if (a == QLatin1String("--years") && valued) {
            o.years = args[++i].toInt();
        } else if (a == QLatin1String("--runs") && valued) {
            o.runs = std::max(1, args[++i].toInt());
        } else if (extra.count(a) && valued) {
            *extra.at(a) = args[++i].toInt();
        } else {
            out << "usage: " << program << " [--reuse] [--database NAME] [--years N] [--runs R]";
            for (const auto &[name, value] : extra)
                out << " [" << name << " N]";
            out << "\n";
            return false;
        }
    }
    if (qEnvironmentVariable("VZ_BENCH_DB_SOCKET").isEmpty() && qEnvironmentVariable("VZ_BENCH_DB_PORT").isEmpty()) {
        out << "Set VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT to a private server (scripts/local-db), see README.md.\n";
        return false;
    }
    return true;
}

} // namespace vz::bench
