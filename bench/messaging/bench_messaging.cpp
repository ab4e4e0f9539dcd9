// Times the messenger's refresh (the message list read every sixth second) through our data layer
// against the server-only time of the same statements run by the `mariadb` command-line client, on a
// private server holding 200,000 messages in `chatdb`.
//
// See README.md in this folder for the commands.
#include "bench_server.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/schema.h"
#include "messaging/chat_message_model.h"
#include "messaging/messenger_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

using namespace vz;
using namespace vz::messaging;

namespace {

QTextStream out(stdout);
using vz::bench::median;

double timeMs(const std::function<void()> &fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

void fill(Database &db, int messages)
{
    db.exec(QStringLiteral("TRUNCATE TABLE chatdb"));
    // 200,000 rows in a few statements: the sequence engine of MariaDB numbers them.
    const int batch = 50000;
    // Both ends of seq_X_to_Y are included, hence the - 1: the batches are 1 to 50000, 50001 to
    // 100000 and so on. The minimum cuts the last one short when the total is no multiple of
    // 50000.
    for (int from = 1; from <= messages; from += batch) {
        const int to = std::min(messages, from + batch - 1);
        // The sender changes with each row and the receiver after six, so 36 rows go through every
        // pair of the six names, a name with itself included. Row 7 is sent at 7:07:00, the hour
        // without a leading zero.
        db.exec(QStringLiteral("INSERT INTO chatdb (time, sender, delim, receiver, message) "
                               "SELECT CONCAT('2024. 05. 06. ', seq MOD 24, ':', LPAD(seq MOD 60, 2, '0'), ':00'), "
                               "ELT(1 + seq MOD 6, 'Iroda', 'Állatfelvét', 'Porta', 'Karbantartás', 'Bélüzem', "
                               "'Minőségügy'), '=>', ELT(1 + (seq DIV 6) MOD 6, 'Iroda', 'Állatfelvét', 'Porta', "
                               "'Karbantartás', 'Bélüzem', 'Minőségügy'), CONCAT('@  Üzenet száma ', seq, "
                               "', megérkezett a szállítmány') FROM seq_%1_to_%2")
                    .arg(from)
                    .arg(to));
    }
    db.exec(QStringLiteral("ANALYZE TABLE chatdb"));
}

// The insert names no id, so the server numbers the new rows; the refresh looks for them by a
// greater id.
void addMessages(Database &db, int n)
{
    for (int i = 0; i < n; ++i)
        db.exec(QStringLiteral("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES "
                               "('2024. 05. 07. 8:00:00', 'Iroda', '=>', 'Porta', '@  új')"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString database = QStringLiteral("vz_bench_messaging");
    const int messages = 200000;
    // An odd number, so the median is a time really measured: the fifth of nine.
    const int runs = 9;
    try {
        Database admin(QStringLiteral("bench_admin"));
        // Connected without a database, because the one to be used is dropped and created anew
        // here; the same connection removes it at the end.
        admin.open(bench::benchServerSettings(QString()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        admin.exec(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(database));
        Database db;
        db.open(bench::benchServerSettings(database));
        createSchema(db);
        fill(db, messages);
        out << "chatdb: " << db.scalar(QStringLiteral("SELECT COUNT(*) FROM chatdb")).toLongLong() << " messages\n";

        // 1. The first read when connecting: every message.
        std::vector<double> ours, server;
        // Model and store are new in each run: a model that already holds messages would read only
        // the newest ones.
        for (int r = 0; r < runs; ++r) {
            ChatMessageModel model;
            MessengerStore store(db);
            ours.push_back(timeMs([&] { model.refresh(store); }));
        }
        // An empty model starts from id 0. This script and the one for the idle refresh must
        // follow the statements of refresh, or the ratios compare different work.
        const QByteArray all = "START TRANSACTION;\nSELECT id,time,sender,delim,receiver,message FROM "
                               "chatdb WHERE id > 0 ORDER BY id ASC;\nSELECT COUNT(*) FROM chatdb;\nCOMMIT;\n";
        for (int r = 0; r < runs; ++r)
            server.push_back(bench::clientScriptMs(database, all));
        // The medians are taken now because both vectors are emptied and used again below.
        const double firstOurs = median(ours), firstServer = median(server);

        // 2. The refresh every sixth second, nothing new: the newest rows held are read again,
        // and the table's count.
        ChatMessageModel model;
        MessengerStore store(db);
        // Loads the whole table untimed; this model is kept for the rest of the benchmark, so the
        // later refreshes only look for news.
        model.refresh(store);
        // With the newest message in row 0, the rows above row kReread are those with a greater
        // id, which is what the client's script selects. The model must hold more than kReread
        // rows.
        const qint64 floor = model.rowAt(ChatMessageModel::kReread).id;
        ours.clear();
        server.clear();
        for (int r = 0; r < 101; ++r)
            ours.push_back(timeMs([&] { model.refresh(store); }));
        const QByteArray none = QStringLiteral("START TRANSACTION;\nSELECT id,time,sender,delim,receiver,"
                                               "message FROM chatdb WHERE id > %1 ORDER BY id ASC;\n"
                                               "SELECT COUNT(*) FROM chatdb;\nCOMMIT;\n")
                                    .arg(floor)
                                    .toUtf8();
        // One process runs the script 100 times and the time of a single run comes back, because
        // starting a process would outweigh so short a script.
        for (int r = 0; r < runs; ++r)
            server.push_back(bench::clientScriptMs(database, none, 100));
        const double idleOurs = median(ours), idleServer = median(server);

        // 3. The refresh with five new messages each time.
        ours.clear();
        for (int r = 0; r < 31; ++r) {
            // Added outside the timing, so each refresh finds exactly five new rows. After 31
            // rounds the table holds 200,000 + 155 messages.
            addMessages(db, 5);
            ours.push_back(timeMs([&] { model.refresh(store); }));
        }
        const double newOurs = median(ours);

        out << Qt::fixed;
        out.setRealNumberPrecision(2);
        out << "\ncase                                   ours ms   server ms   ratio\n";
        // The field width stays in force for each item until it is set back to 0; otherwise the
        // line end would be padded too. The row count in the label is fixed text and has to follow
        // `messages`. The 0.01 prevents a division by zero, as clientScriptMs can return 0.
        out << "first read (200,000 rows)           " << qSetFieldWidth(10) << firstOurs << firstServer
            << firstOurs / std::max(0.01, firstServer) << qSetFieldWidth(0) << "\n";
        out << "refresh, nothing new                " << qSetFieldWidth(10) << idleOurs << idleServer
            << idleOurs / std::max(0.01, idleServer) << qSetFieldWidth(0) << "\n";
        out << "refresh, 5 new messages             " << qSetFieldWidth(10) << newOurs << qSetFieldWidth(0) << "\n";
        out << "rows in the model: " << model.rowCount() << "\n";
        // Not reached after an Error; the database then remains until the next start drops it.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
    // No target is checked here: slow figures still end with 0, and only an Error gives 1.
    return 0;
}
