#pragma once
// The private server the benchmarks run against (started by hand with scripts/local-db, found
// through VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT; root without password on loopback).
#include "data/database.h"

namespace vz::bench {

inline ConnectionSettings benchServerSettings(const QString &database)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = qEnvironmentVariable("VZ_BENCH_DB_PORT", QStringLiteral("3306"));
    s.unixSocket = qEnvironmentVariable("VZ_BENCH_DB_SOCKET");
    s.user = QStringLiteral("root");
    s.database = database;
    return s;
}

} // namespace vz::bench
