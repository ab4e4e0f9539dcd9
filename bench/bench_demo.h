#pragma once
// The demo database the benchmarks measure (needs vz_demo_data).
#include "bench_server.h"
#include "data/schema.h"
#include "demo_data.h"

#include <QElapsedTimer>
#include <QTextStream>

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

} // namespace vz::bench
