#pragma once
#include <QDate>
#include <QString>

namespace vz {
class Database;

struct DemoDataOptions {
    int years = 3; // how many years back from `until`
    quint32 seed = 1; // the same seed gives the same data
    // Last day with data: today, so a fresh demo shows today's deliveries; a fixed date gives the
    // same rows on every run (benchmarks, tests).
    QDate until = QDate::currentDate();
};

// The last demo day of the benchmarks, so their measurements stay comparable from run to run.
inline const QDate kBenchDemoUntil{2026, 12, 15};

// Fills every table with realistic Hungarian demo data. Expects empty tables (init-db first).
// Returns a one-line summary of what was written.
QString generateDemoData(Database &db, const DemoDataOptions &options);

// The demo users (one per access level "0"-"5") and their passwords, as the README lists them.
struct DemoUser {
    const char *name;
    const char *password;
    const char *level;
};
extern const DemoUser demoUsers[6];
} // namespace vz
