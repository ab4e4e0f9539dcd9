#pragma once
// The private server the benchmarks run against (started by hand with scripts/local-db, found
// through VZ_BENCH_DB_SOCKET / VZ_BENCH_DB_PORT; root without password on loopback).
#include "data/database.h"
#include "data/errors.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace vz::bench {

// The middle of the measured times (the upper one of an even count).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The target of every case timed against the `mariadb` client doing the same work: a case the
// client does in under 50 ms finishes within 50 ms (shorter is more than a user can tell apart),
// a longer one within 1.1 times the client.
inline bool withinClientTarget(double ms, double clientMs)
{
    return clientMs < 50 ? ms <= 50 : ms <= 1.1 * clientMs;
}
inline constexpr const char *clientTargetText =
    "within 50 ms where the client takes under 50 ms, else within 1.1x the client";

inline ConnectionSettings benchServerSettings(const QString &database)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = qEnvironmentVariable("VZ_BENCH_DB_PORT", QStringLiteral("3306"));
    s.unixSocket = qEnvironmentVariable("VZ_BENCH_DB_SOCKET");
    // A cluster: the nodes' host list, as `[db] sql_host` names it at a plant.
    const QString hosts = qEnvironmentVariable("VZ_BENCH_DB_HOSTS");
    if (!hosts.isEmpty()) {
        s.host = hosts;
        s.unixSocket.clear();
    }
    s.user = QStringLiteral("root");
    s.database = database;
    return s;
}

// The `mariadb` client's time in ms for a script read from its standard input (output discarded),
// less an empty client process started just before. With repeat > 1 one process runs the script
// that many times and the time of one run is returned: for a statement of a few milliseconds the
// jitter of starting a process would otherwise decide the figure.
inline double clientScriptMs(const QString &database, const QByteArray &script, int repeat = 1)
{
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-uroot"), QStringLiteral("--batch"),
                     QStringLiteral("--skip-column-names"), QStringLiteral("--quick")};
    const QString socket = qEnvironmentVariable("VZ_BENCH_DB_SOCKET");
    if (!socket.isEmpty())
        args << QStringLiteral("--socket=%1").arg(socket);
    else
        args << QStringLiteral("--host=127.0.0.1")
             << QStringLiteral("--port=%1").arg(qEnvironmentVariable("VZ_BENCH_DB_PORT", QStringLiteral("3306")));
    args << database;
    auto run = [&](const QByteArray &input) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("mariadb"), args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            throw Error(QStringLiteral("mariadb: %1").arg(QString::fromUtf8(p.readAllStandardError())));
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double empty = run(QByteArray());
    return std::max(0.0, run(script.repeated(std::max(1, repeat))) - empty) / std::max(1, repeat);
}

// How often a run that took onceMs is run again to be timed precisely: once for 30 ms and more,
// otherwise as often as fills about 300 ms (2 to 100 times).
inline int preciseRepeats(double onceMs)
{
    return onceMs >= 30 ? 1 : std::clamp(int(300 / std::max(onceMs, 1.0)), 2, 100);
}

// clientScriptMs for scripts of any length: a script that takes less than 30 ms is timed again,
// run by one process preciseRepeats times, and the time of one run is returned.
inline double preciseClientScriptMs(const QString &database, const QByteArray &script)
{
    const double once = clientScriptMs(database, script);
    const int repeat = preciseRepeats(once);
    return repeat == 1 ? once : clientScriptMs(database, script, repeat);
}

// The program's side timed as preciseClientScriptMs times the client's, so the two are compared
// alike: `run` does the work once and returns its ms; a run under 30 ms is run again preciseRepeats
// times right after each other and the mean of those is returned. (Timed once after a client
// process has run for 300 ms, the program's few milliseconds come out half again as long as
// within a series, the client's never: it is timed within a series.)
template <typename Run> double preciseMs(Run &&run)
{
    const double once = run();
    const int repeat = preciseRepeats(once);
    if (repeat == 1)
        return once;
    double sum = 0;
    for (int i = 0; i < repeat; ++i)
        sum += run();
    return sum / repeat;
}

} // namespace vz::bench
