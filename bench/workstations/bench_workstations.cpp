// Many workstations at once against one private server, optionally with the server killed and
// restarted in the middle; afterwards the database is checked against what every workstation
// reported. See README.md.
#include "bench_demo.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/schema.h"
#include "gut/gut_store.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/maintenance_store.h"
#include "reports.h"
#include "workstation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace vz::bench {

using namespace vz::maintenance;
namespace {

QTextStream out(stdout);
bool g_quiet = false; // the checks' lines are not printed (the tamper runs)

// One run's settings, filled by main from the command line. drive takes a copy, because it
// replaces the directories with absolute paths or with a temporary directory of its own.
struct DriverOptions {
    int workstations = 20;
    int operations = 1000;
    // Zero means the run is measured in operations. Any value above zero makes it a timed run, and
    // then operations no longer decides when the server is killed or how many reports are
    // expected.
    int seconds = 0;
    quint32 seed = 1;
    bool killRestart = false;
    int downMs = 2000; // how long the server stays down
    int thinkMs = 0;
    // Strictly between 0 and 1, checked in main. It is a share of all operations of all
    // workstations together, or of the time in a timed run: 0.4 of 20 x 1000 operations is a kill
    // after 8000 report lines.
    double killAt = 0.4; // share of the run done when the server is killed
    QString serverDir; // the private server's directory (needed to kill it)
    bool ownServer = false; // start a server in a temporary directory and remove it at the end
    QString database = QStringLiteral("vz_workstations");
    int demoYears = 0;
    bool tamper = false; // afterwards, prove that the checks see faults planted in the database
    QString localDb = QStringLiteral(VZ_LOCAL_DB_SCRIPT);
    // A three-node cluster in this folder (scripts/local-cluster) in place of one server: the
    // workstations are spread over the nodes and node killNode is killed and restarted.
    QString clusterDir;
    // Counted from 1. main accepts 1 to 3, and the number is passed on as it stands to the
    // script's kill and restart commands.
    int killNode = 2;
    bool skipSingle = false; // with a cluster: no run on one server for comparison
    QString localCluster = QStringLiteral(VZ_LOCAL_CLUSTER_SCRIPT);
};

// Exit code 2 is shared with errors caught in main, so a script can tell a run that could not be
// made from one that found violations (1). Being noreturn, it can be called in the middle of a
// value-returning lambda.
[[noreturn]] void usage()
{
    QTextStream(stderr)
        << "usage: bench_workstations [--workstations N] [--operations M | --seconds S] [--kill-restart]\n"
           "         [--down-ms MS] [--kill-at SHARE] [--server-dir DIR | --own-server] [--database NAME]\n"
           "         [--demo-years Y] [--seed S] [--think-ms MS] [--tamper]\n"
           "         [--cluster DIR [--kill-node N] [--skip-single]]\n";
    std::exit(2);
}

QString loadAverage()
{
    // Only Linux has this file. Elsewhere the figure prints as "?" and the run goes on, since the
    // load is only there to help read the timings.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/467
    // 12345" becomes "0.52 0.58 0.59".
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Runs scripts/local-cluster; returns what it printed.
QString localCluster(const DriverOptions &o, const QStringList &args)
{
    QProcess p;
    // Only stderr goes through to the terminal. Standard output must stay captured, because drive
    // reads the host list from what the env command prints.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The directory goes in between the command and its remaining arguments: {"kill", "2"} is run
    // as "kill DIR 2". args must therefore hold at least the command, as front() is called on it
    // unchecked.
    p.start(o.localCluster, QStringList{args.front(), o.clusterDir} + args.mid(1));
    // waitForFinished is also false when the script could not be started, so a wrong path ends up
    // here as well as a run of more than five minutes. The exit status is tested before the code
    // because the code means nothing after a crash.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("%1 %2 %3 failed").arg(o.localCluster, args.join(QLatin1Char(' ')), o.clusterDir));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The host list with its first `shift` nodes moved to the end: workstation i starts at node i.
QString rotatedHosts(const QString &hosts, int shift)
{
    QStringList list = hosts.split(QLatin1Char(','));
    // Only the remainder of the shift counts: with three hosts a shift of 4 works like 1 and turns
    // "a,b,c" into "b,c,a", and a shift of 3 leaves the list as it was. The max keeps the modulo
    // from dividing by zero. No host is dropped, so each workstation still knows all nodes.
    for (int i = 0; i < shift % std::max<qsizetype>(1, list.size()); ++i)
        list.append(list.takeFirst());
    return list.join(QLatin1Char(','));
}

// Runs the single-server script on the private directory and waits for it to end, three minutes at
// most. Both output channels go to the terminal because no caller needs the text; drive reads the
// port from a file instead.
void localDb(const DriverOptions &o, const QString &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(o.localDb, {command, o.serverDir});
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("%1 %2 %3 failed").arg(o.localDb, command, o.serverDir));
}

// --- what the database should hold -------------------------------------------------------------

// How many times one thing was reported stored, stored-or-not, and not stored.
struct Expectation {
    int stored = 0;
    int unknown = 0;
    int notStored = 0;
};

// The state just before the workstations start. The demo data may already hold batches and batch
// days, so the checks on these two compare against it instead of expecting empty tables.
struct Baseline {
    QString counter; // the batch serial counter before the run
    qint64 maxBatchId = 0;
    std::map<std::pair<QString, QString>, int> days; // beltetel rows per (serial, day) of the run's days
    QString firstDay; // the earliest day a workstation attaches
};

// Collects the result of one pass of checks: it counts violations, prints them unless g_quiet is
// set, and offers the comparison most checks share. A new one is made for each pass, so the counts
// of one planted fault do not run into the next.
class Checker {
public:
    explicit Checker(Database &db) : m_db(db) {}

    int violations() const { return m_violations; }

    void violation(const QString &text)
    {
        // Counted before the print test, so the total is right even when nothing is shown. At most
        // 40 are written out, which keeps a badly broken run readable; the summary lines still
        // carry the full number of each check.
        ++m_violations;
        if (!g_quiet && m_printed++ < 40)
            out << "  VIOLATION: " << text << "\n";
    }

    void line(const QString &name, int count)
    {
        // Printed for a count of zero too, so the output shows that a check was run and not just
        // that it was silent.
        if (!g_quiet)
            out << QStringLiteral("  %1: %2\n").arg(name, -62).arg(count);
    }

    // Compares what the database holds per identity with what was reported for it; rows of the
    // run that no report explains are violations too.
    void compare(const QString &what, const std::map<QString, Expectation> &expected,
                 const std::map<QString, int> &found)
    {
        int bad = 0;
        for (const auto &[id, e] : expected) {
            const auto it = found.find(id);
            const int n = it == found.end() ? 0 : it->second;
            // An operation of unknown outcome may or may not have reached the table, so both are
            // accepted. With 1 stored and 1 unknown, 1 or 2 rows pass, while 0 means a loss and 3
            // a duplicate. An identity with nothing stored and nothing unknown must have no row at
            // all.
            if (n < e.stored || n > e.stored + e.unknown) {
                ++bad;
                violation(
                    QStringLiteral("%1 %2: %3 in the database, reported %4 stored, %5 outcome unknown, %6 not stored")
                        .arg(what, id)
                        .arg(n)
                        .arg(e.stored)
                        .arg(e.unknown)
                        .arg(e.notStored));
            }
        }
        // The other direction: rows whose identity appears in no report. The loop above goes by
        // the reports and would not meet them.
        for (const auto &[id, n] : found)
            if (!expected.count(id)) {
                ++bad;
                violation(QStringLiteral("%1 %2: %3 in the database, never reported").arg(what, id).arg(n));
            }
        line(QStringLiteral("%1 not stored exactly as reported").arg(what), bad);
    }

    std::map<QString, int> countRows(const QString &sql, const Params &params = {})
    {
        std::map<QString, int> m;
        QSqlQuery q = m_db.select(sql, params);
        // The query must give the identity first and the count second. Counts are added up, so two
        // result rows that read as the same text are summed and do not overwrite each other.
        while (q.next())
            m[q.value(0).toString()] += q.value(1).toInt();
        return m;
    }

private:
    Database &m_db;
    int m_violations = 0;
    int m_printed = 0;
};

void add(std::map<QString, Expectation> &m, const QString &id, Outcome o)
{
    // The entry is created whatever the outcome. A refused operation raises none of the three
    // counts, but its identity is then known with an expectation of zero rows, so a row stored for
    // it is reported as a mismatch.
    Expectation &e = m[id];
    if (o == Outcome::Stored)
        ++e.stored;
    else if (o == Outcome::Unknown)
        ++e.unknown;
    else if (o == Outcome::NotStored)
        ++e.notStored;
}

// "12 - 30" -> {12, 30}; {0, -1} for anything else.
std::pair<int, int> parseRange(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+) - (\\d+)$"));
    const auto m = re.match(text);
    // {0, -1} is a range of length 0 (-1 - 0 + 1), so unreadable text fails the head count test
    // for any record with animals in it and needs no case of its own.
    if (!m.hasMatch())
        return {0, -1};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// Compares the database with the reports and returns the number of violations. It only reads, and
// it must run after all workstations have ended. tamperAndCheck calls it again inside open
// transactions, so it has to go through the db passed in: another connection would not see the
// uncommitted fault.
int checkDatabase(Database &db, const std::vector<OpReport> &reports, const Baseline &base)
{
    Checker c(db);
    // The run's own deliveries have serials that begin with WS. The filter keeps demo deliveries
    // out of the checks, as no report would explain them.
    const QString like = QStringLiteral("WS%");
    const Params pLike{{QStringLiteral("plike"), like}};
    if (!g_quiet)
        out << "invariants:\n";

    // No batch serial twice.
    {
        // MAX(ID) > :pmax keeps a group when at least one of its rows is newer than the baseline.
        // A new batch that repeats an old serial is caught, while duplicates that were there
        // before the run are left out.
        QSqlQuery q =
            db.select(QStringLiteral("SELECT sorszam, COUNT(*) FROM belsorsz GROUP BY sorszam HAVING COUNT(*) > 1 "
                                     "AND MAX(ID) > :pmax"),
                      {{QStringLiteral("pmax"), base.maxBatchId}});
        int n = 0;
        while (q.next()) {
            ++n;
            c.violation(
                QStringLiteral("batch serial %1 stored %2 times").arg(q.value(0).toString(), q.value(1).toString()));
        }
        c.line(QStringLiteral("duplicate batch serials"), n);
    }

    // The fully-slaughtered flag agrees with the handed-over total.
    {
        // The LEFT JOIN keeps deliveries with nothing handed over yet. Their SUM is NULL, which is
        // read as 0 below; an inner join would drop them and a wrongly set flag on them would go
        // unseen.
        QSqlQuery q = db.select(
            QStringLiteral(
                "SELECT b.sorsz_intra, b.db, b.levagott, SUM(v.db), COUNT(v.ID) FROM beszallitasok b LEFT JOIN "
                "vagas v ON v.sorsz_intra = b.sorsz_intra WHERE b.sorsz_intra LIKE :plike GROUP BY b.ID, "
                "b.sorsz_intra, b.db, b.levagott"),
            pLike);
        int n = 0;
        while (q.next()) {
            const int received = q.value(1).toInt();
            const int total = q.value(3).isNull() ? 0 : q.value(3).toInt();
            const bool flagged = q.value(2).toString() == QLatin1String("Y");
            // The flag must be Y exactly when the total has reached the received head count. With
            // 30 received, records of 12 and 18 need Y, 12 alone must not have it. Both directions
            // count as violations.
            if (flagged != (total >= received)) {
                ++n;
                c.violation(QStringLiteral("delivery %1: flag %2, received %3, handed over %4 in %5 records")
                                .arg(q.value(0).toString(), q.value(2).toString())
                                .arg(received)
                                .arg(total)
                                .arg(q.value(4).toInt()));
            }
        }
        c.line(QStringLiteral("deliveries whose flag disagrees with the handed-over total"), n);
    }

    // Serial ranges within a delivery: well formed, as long as the head count, never overlapping.
    {
        QSqlQuery q = db.select(
            QStringLiteral(
                "SELECT sorsz_intra, sorszam, db FROM vagas WHERE sorsz_intra LIKE :plike ORDER BY sorsz_intra"),
            pLike);
        std::map<QString, std::vector<std::pair<int, int>>> ranges;
        int malformed = 0;
        while (q.next()) {
            const auto r = parseRange(q.value(1).toString());
            // Both ends belong to the range, hence the + 1: "12 - 30" stands for 19 head.
            if (r.second - r.first + 1 != q.value(2).toInt()) {
                ++malformed;
                c.violation(QStringLiteral("delivery %1: serial range '%2' for %3 head")
                                .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
            }
            // Malformed ranges go in as well. An unreadable one is {0, -1}, which ends before it
            // starts, so it does not raise the overlap count on top of the malformed count.
            ranges[q.value(0).toString()].push_back(r);
        }
        int overlaps = 0;
        for (auto &[key, list] : ranges) {
            // Once sorted by first number, it is enough to compare neighbours to find out whether
            // a delivery has an overlap. 1 - 12 and 13 - 30 are fine, 1 - 12 and 12 - 30 share
            // number 12. The figure counts neighbouring pairs, not every pair that overlaps.
            std::sort(list.begin(), list.end());
            for (size_t i = 1; i < list.size(); ++i)
                if (list[i].first <= list[i - 1].second) {
                    ++overlaps;
                    c.violation(QStringLiteral("delivery %1: serial ranges %2 - %3 and %4 - %5 overlap")
                                    .arg(key)
                                    .arg(list[i - 1].first)
                                    .arg(list[i - 1].second)
                                    .arg(list[i].first)
                                    .arg(list[i].second));
                }
        }
        c.line(QStringLiteral("serial ranges that do not match their head count"), malformed);
        c.line(QStringLiteral("overlapping serial ranges within a delivery"), overlaps);
    }

    // Every operation stored once, or reported as not stored / outcome unknown.
    std::map<OpKind, std::map<QString, Expectation>> expected;
    int unknownIssues = 0;
    std::set<QString> issued;
    std::map<QString, QString> workLogTicket; // token -> ticket id
    std::vector<QString> closedSerials;
    // Turns each report into the identity under which its row can be found again. The text built
    // here must match the text the queries below produce character for character, including the "
    // | " between two parts, or each row would show up as both lost and unexplained.
    for (const OpReport &r : reports) {
        const QString id = r.fields.join(QLatin1Char(' '));
        switch (r.kind) {
        case OpKind::Delivery:
        case OpKind::Ticket:
        case OpKind::Message:
            add(expected[r.kind], r.fields.value(0), r.outcome);
            break;
        case OpKind::Slaughter:
        case OpKind::Posting:
        case OpKind::BatchDay:
            // These rows are identified by two fields together, since one delivery has several
            // slaughter records and postings, and one batch several days.
            add(expected[r.kind], r.fields.mid(0, 2).join(QStringLiteral(" | ")), r.outcome);
            break;
        case OpKind::WorkLog:
            // The second field is the token written into the text, the first the ticket it was
            // written to. The pair is remembered so that an entry that landed in the wrong ticket
            // can be told from one that was lost.
            add(expected[r.kind], r.fields.value(1), r.outcome);
            workLogTicket[r.fields.value(1)] = r.fields.value(0);
            break;
        case OpKind::BatchIssue:
            // Only a stored issue is matched by its serial. Issues of unknown outcome are just
            // counted, and further down that count limits how many batches without a report are
            // tolerated.
            if (r.outcome == Outcome::Stored)
                add(expected[r.kind], r.fields.value(0), r.outcome);
            else if (r.outcome == Outcome::Unknown)
                ++unknownIssues;
            break;
        case OpKind::BatchClose:
            // Only closes reported as stored say something definite: after any other outcome the
            // batch may rightly be open, so there is nothing to check.
            if (r.outcome == Outcome::Stored)
                closedSerials.push_back(r.fields.value(0));
            break;
        }
    }

    c.compare(
        QStringLiteral("delivery"), expected[OpKind::Delivery],
        c.countRows(QStringLiteral("SELECT sorsz_intra, COUNT(*) FROM beszallitasok WHERE sorsz_intra LIKE :plike "
                                   "GROUP BY sorsz_intra"),
                    pLike));
    c.compare(
        QStringLiteral("slaughter record"), expected[OpKind::Slaughter],
        c.countRows(QStringLiteral("SELECT CONCAT(sorsz_intra, ' | ', sorszam), COUNT(*) FROM vagas WHERE sorsz_intra "
                                   "LIKE :plike GROUP BY sorsz_intra, sorszam"),
                    pLike));
    c.compare(QStringLiteral("posting"), expected[OpKind::Posting],
              c.countRows(QStringLiteral("SELECT CONCAT(sorsz_intra, ' | ', sorszam), COUNT(*) FROM temp_kiir WHERE "
                                         "sorsz_intra LIKE :plike GROUP BY sorsz_intra, sorszam"),
                          pLike));
    {
        std::map<QString, int> days;
        QSqlQuery q = db.select(QStringLiteral("SELECT sorszam, tdatum, COUNT(*) FROM beltetel WHERE tdatum >= :pday "
                                               "GROUP BY sorszam, tdatum"),
                                {{QStringLiteral("pday"), base.firstDay}});
        while (q.next()) {
            const auto k = std::make_pair(q.value(0).toString(), q.value(1).toString());
            const auto b = base.days.find(k);
            // Only what the run added is compared. If a serial had 3 rows for a day before and has
            // 4 now, n is 1. Differences of zero are left out, since compare would call them rows
            // nobody reported; a negative one is kept and fails there.
            const int n = q.value(2).toInt() - (b == base.days.end() ? 0 : b->second);
            if (n != 0)
                days[k.first + QStringLiteral(" | ") + k.second] = n;
        }
        c.compare(QStringLiteral("batch day"), expected[OpKind::BatchDay], days);
    }
    // Tokens in texts: the work log of every ticket, new tickets and messages.
    static const QRegularExpression tokenRe(QStringLiteral("\\[WS\\d+-\\d{6}\\]"));
    // Counts tokens, not rows: one ticket's work log holds the entries of many operations in a
    // single text, so an entry written twice into the same row gives 2. LIKE only narrows the rows
    // down, the expression decides. where, if given, receives the ID of the last row seen with the
    // token, so the query must select text and ID in that order.
    auto tokens = [&](const QString &sql, std::map<QString, QString> *where) {
        std::map<QString, int> m;
        QSqlQuery q = db.select(sql, {{QStringLiteral("plike"), QStringLiteral("%[WS%")}});
        while (q.next()) {
            auto it = tokenRe.globalMatch(q.value(0).toString());
            while (it.hasNext()) {
                const QString t = it.next().captured(0);
                ++m[t];
                if (where)
                    (*where)[t] = q.value(1).toString();
            }
        }
        return m;
    };
    std::map<QString, QString> foundInTicket;
    c.compare(QStringLiteral("work-log entry"), expected[OpKind::WorkLog],
              tokens(QStringLiteral("SELECT muvelet, ID FROM karbantartas WHERE muvelet LIKE :plike"), &foundInTicket));
    {
        int n = 0;
        for (const auto &[token, ticket] : foundInTicket) {
            const auto it = workLogTicket.find(token);
            // A token that is not in workLogTicket is skipped here, because compare has already
            // reported it as found without a report.
            if (it != workLogTicket.end() && it->second != ticket) {
                ++n;
                c.violation(
                    QStringLiteral("work-log entry %1 in ticket %2, written to %3").arg(token, ticket, it->second));
            }
        }
        c.line(QStringLiteral("work-log entries in another ticket"), n);
    }
    c.compare(QStringLiteral("fault ticket"), expected[OpKind::Ticket],
              tokens(QStringLiteral("SELECT hiba, ID FROM karbantartas WHERE hiba LIKE :plike"), nullptr));
    c.compare(QStringLiteral("message"), expected[OpKind::Message],
              tokens(QStringLiteral("SELECT message, ID FROM chatdb WHERE message LIKE :plike"), nullptr));

    // Batches: the reported ones once each; the others only as many as issues of unknown outcome.
    {
        std::map<QString, int> found;
        std::map<QString, int> unreported;
        QSqlQuery q = db.select(QStringLiteral("SELECT sorszam FROM belsorsz WHERE ID > :pmax"),
                                {{QStringLiteral("pmax"), base.maxBatchId}});
        int newBatches = 0;
        while (q.next()) {
            ++newBatches;
            const QString s = q.value(0).toString();
            // Splits the new batches into those with a reported serial and the rest. Only the
            // first group goes to compare; the second would fail there, although an issue whose
            // answer was lost may well have stored its batch.
            if (expected[OpKind::BatchIssue].count(s))
                ++found[s];
            else
                ++unreported[s];
        }
        c.compare(QStringLiteral("batch"), expected[OpKind::BatchIssue], found);
        int extra = 0;
        for (const auto &kv : unreported)
            extra += kv.second;
        // With 2 issues of unknown outcome, 2 unexplained batches are accepted and a third is a
        // violation. Fewer are fine too, because an unknown issue may have stored nothing.
        if (extra > unknownIssues)
            c.violation(QStringLiteral("%1 batches stored without a report, only %2 issues of unknown outcome")
                            .arg(extra)
                            .arg(unknownIssues));
        c.line(QStringLiteral("batches stored beyond the issues of unknown outcome"),
               std::max(0, extra - unknownIssues));

        // The counter moved on by exactly one per batch issued.
        const QString counter = db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toString().trimmed();
        // newBatches counts all rows added since the baseline, reported or not, so lost answers do
        // not upset the sum: from 1040 with 12 new batches the counter must read 1052. A higher
        // value means a number was used up without a batch, a lower one that a number was handed
        // out twice.
        const bool ok = counter.toLongLong() == base.counter.toLongLong() + newBatches;
        if (!ok)
            c.violation(
                QStringLiteral("batch counter %1 -> %2 for %3 new batches").arg(base.counter, counter).arg(newBatches));
        c.line(QStringLiteral("batch counter inconsistent with the batches issued"), ok ? 0 : 1);
    }
    {
        int n = 0;
        for (const QString &s : closedSerials) {
            // An empty lezarva means the batch is open. The newest row is taken because an older
            // batch may carry the same serial.
            const QString closed =
                db.scalar(QStringLiteral("SELECT lezarva FROM belsorsz WHERE sorszam = :ps ORDER BY ID "
                                         "DESC LIMIT 1"),
                          {{QStringLiteral("ps"), s}})
                    .toString()
                    .trimmed();
            if (closed.isEmpty()) {
                ++n;
                c.violation(QStringLiteral("batch %1 reported closed is open").arg(s));
            }
        }
        c.line(QStringLiteral("batches reported closed that are open"), n);
    }
    return c.violations();
}

// Plants one fault at a time in the checked database (each in a transaction rolled back after the
// check) and counts the faults the checks did not see.
int tamperAndCheck(Database &db, const std::vector<OpReport> &reports, const Baseline &base)
{
    // Thrown at the end of each transaction body to leave it by an exception, so that the planted
    // change is not committed. It is a type of its own so that the catch below lets real errors
    // through.
    struct Rollback {};
    // The copy made from this batch gets a new ID above the baseline, so the duplicate check looks
    // at it even if the copied batch is older than the run.
    const QString newBatch = QStringLiteral("(SELECT MAX(ID) FROM belsorsz)");
    // Each fault aims at one rule of checkDatabase: a second row for one identity, a missing row,
    // a flag that contradicts the total, a counter that is off. When a check is added there, a
    // fault for it belongs here, otherwise nothing shows that the check can fail.
    const std::vector<std::pair<QString, QString>> faults{
        {QStringLiteral("a batch serial issued twice"),
         QStringLiteral(
             "INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db,"
             "gyarto,gyartazon) SELECT sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,"
             "db,gyarto,gyartazon FROM belsorsz WHERE ID = %1")
             .arg(newBatch)},
        {QStringLiteral("the batch counter not advanced"),
         QStringLiteral("UPDATE belsor SET sor = sor - 1 WHERE ID = 1")},
        {QStringLiteral("a slaughter record stored twice"),
         QStringLiteral(
             "INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas) SELECT "
             "datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas FROM vagas WHERE sorsz_intra "
             "LIKE 'WS%' ORDER BY ID DESC LIMIT 1")},
        {QStringLiteral("a delivery flag turned"),
         QStringLiteral("UPDATE beszallitasok SET levagott = IF(levagott = 'Y', 'N', 'Y') WHERE sorsz_intra LIKE 'WS%' "
                        "ORDER BY ID LIMIT 1")},
        {QStringLiteral("a delivery lost"),
         QStringLiteral("DELETE FROM beszallitasok WHERE sorsz_intra LIKE 'WS%' ORDER BY ID DESC LIMIT 1")},
        {QStringLiteral("a posting stored twice"),
         QStringLiteral(
             "INSERT INTO temp_kiir (ktenyeszto,kcim,kdb,bervagas,sorsz_intra,kod,sorszam) SELECT ktenyeszto,kcim,"
             "kdb,bervagas,sorsz_intra,kod,sorszam FROM temp_kiir WHERE sorsz_intra LIKE 'WS%' LIMIT 1")},
        {QStringLiteral("a batch day lost"),
         QStringLiteral("DELETE FROM beltetel WHERE tdatum >= '%1' LIMIT 1").arg(base.firstDay)},
        {QStringLiteral("a work-log entry lost"),
         QStringLiteral(
             "UPDATE karbantartas SET muvelet = REGEXP_REPLACE(muvelet, '[[]WS[0-9]+-[0-9]{6}[]]', '') WHERE "
             "muvelet LIKE '%[WS%' ORDER BY ID LIMIT 1")},
        {QStringLiteral("a message stored twice"),
         QStringLiteral(
             "INSERT INTO chatdb (`time`,sender,delim,receiver,message) SELECT `time`,sender,delim,receiver,message "
             "FROM chatdb WHERE message LIKE '%[WS%' LIMIT 1")},
    };
    int unseen = 0;
    out << "planted faults:\n";
    for (const auto &[name, sql] : faults) {
        int found = 0;
        int changed = 0;
        // Without this, each planted fault would print its full list of violations, and they would
        // look like faults of the run itself. It is switched back before the result line is
        // written.
        g_quiet = true;
        try {
            db.transaction([&] {
                // The number of rows changed is kept because a statement may find nothing to work
                // on, for example when the run issued no posting. Such a fault tells nothing about
                // the checks, so it is shown as not planted and also counts as unseen.
                changed = db.exec(sql);
                found = checkDatabase(db, reports, base);
                throw Rollback{};
            });
        } catch (const Rollback &) {
        }
        g_quiet = false;
        const bool seen = changed > 0 && found > 0;
        if (!seen)
            ++unseen;
        out << QStringLiteral("  %1: %2\n")
                   .arg(name, -40)
                   .arg(changed == 0 ? QStringLiteral("NOT PLANTED (no row to change)")
                            : seen   ? QStringLiteral("seen (%1 violations)").arg(found)
                                     : QStringLiteral("NOT SEEN"));
    }
    out.flush();
    return unseen;
}

// --- the run -----------------------------------------------------------------------------------

void prepare(const DriverOptions &o, Baseline &base)
{
    if (o.demoYears > 0) {
        prepareDemoDatabase(o.database, o.demoYears, false, out);
    } else {
        Database admin(QStringLiteral("ws_admin"));
        // Opened without a database name, since the database named in the options is about to be
        // dropped and may not exist yet. Whatever was stored under that name on the server is
        // lost.
        admin.open(benchServerSettings(QString()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(o.database));
        admin.exec(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(o.database));
        Database db(QStringLiteral("ws_schema"));
        db.open(benchServerSettings(o.database));
        createSchema(db);
    }
    Database db(QStringLiteral("ws_prepare"));
    db.open(benchServerSettings(o.database));
    gut::GutStore gut(db);
    // Names are added only when there are none, so workers that came with the demo data stay as
    // they are.
    if (gut.workerNames().isEmpty())
        for (const QString &name : {QStringLiteral("Balogh Erzsébet"), QStringLiteral("Nagy István"),
                                    QStringLiteral("Tóth Gábor"), QStringLiteral("Varga Zsófia")})
            gut.addWorker(name);
    MaintenanceStore maintenance(db);
    const auto &devices = maintenance::plantDevices();
    // The eight tickets go round the device list, so a shorter list is used again from the start:
    // with 5 devices the sixth ticket takes the first device.
    for (int i = 0; i < 8; ++i) {
        NewFaultTicket t;
        t.kod = devices.at(size_t(i) % devices.size()).code;
        t.megnev = devices.at(size_t(i) % devices.size()).name;
        t.hiba = maintenance::faultDescriptions().value(i);
        t.bdatum = QDate::currentDate().toString(Qt::ISODate);
        maintenance.addTicket(t);
    }
    base.counter = gut.counter();
    base.maxBatchId = db.scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM belsorsz")).toLongLong();
    // Yesterday as ISO text, which sorts in date order, so the queries can use >= on it. The same
    // text is used for the baseline below, for the batch day check and for the planted loss of a
    // batch day; all three must cover the same days.
    base.firstDay = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    QSqlQuery q =
        db.select(QStringLiteral("SELECT sorszam, tdatum, COUNT(*) FROM beltetel WHERE tdatum >= :pday GROUP BY "
                                 "sorszam, tdatum"),
                  {{QStringLiteral("pday"), base.firstDay}});
    while (q.next())
        base.days[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toInt();
}

// Counts the report lines written so far.
class Progress {
public:
    explicit Progress(QStringList paths) : m_paths(std::move(paths)), m_offsets(size_t(m_paths.size()), 0) {}
    qint64 lines()
    {
        for (int i = 0; i < m_paths.size(); ++i) {
            QFile f(m_paths[i]);
            // A workstation that has not created its report yet is passed over. Its offset stays
            // at 0, so nothing is missed once the file appears.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            f.seek(m_offsets[size_t(i)]);
            const QByteArray more = f.readAll();
            m_offsets[size_t(i)] += more.size();
            // Counts line ends, so a line that is only half written is not counted until its end
            // arrives. The offset has moved past the first half by then, but the line end is still
            // ahead and is counted once.
            m_lines += more.count('\n');
        }
        return m_lines;
    }

private:
    QStringList m_paths;
    std::vector<qint64> m_offsets;
    qint64 m_lines = 0;
};

// One complete run: start or find the server, prepare the database, start one process per
// workstation, kill and restart the server on the way if asked, then print the figures and check
// the database. Returns 0 only without violations and without unseen planted faults, otherwise 1;
// throws Error when the run cannot be carried out.
int drive(DriverOptions o)
{
    // Declared before stopServer on purpose. Locals are destroyed in reverse order, so the server
    // is stopped first and its directory removed afterwards.
    std::unique_ptr<QTemporaryDir> ownDir;
    if (o.ownServer) {
        ownDir = std::make_unique<QTemporaryDir>();
        o.serverDir = ownDir->path();
    }
    if (!o.clusterDir.isEmpty()) {
        o.clusterDir = QDir(o.clusterDir).absolutePath();
        localCluster(o, {QStringLiteral("start")});
        const QStringList env = localCluster(o, {QStringLiteral("env")}).split(QLatin1Char('\n'));
        for (const QString &line : env)
            if (line.startsWith(QLatin1String("VZ_CLUSTER_HOSTS=")))
                qputenv("VZ_BENCH_DB_HOSTS", line.section(QLatin1Char('='), 1).toUtf8());
        if (qEnvironmentVariable("VZ_BENCH_DB_HOSTS").isEmpty())
            throw Error(QStringLiteral("local-cluster env named no hosts"));
    } else if (!o.serverDir.isEmpty()) {
        o.serverDir = QDir(o.serverDir).absolutePath();
        localDb(o, QStringLiteral("start"));
        QFile port(o.serverDir + QStringLiteral("/port"));
        if (!port.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("no port file in %1").arg(o.serverDir));
        // Set in the environment of this process because the workstation processes inherit it.
        // Socket and port must therefore be in place before the first of them is started.
        qputenv("VZ_BENCH_DB_SOCKET", (o.serverDir + QStringLiteral("/mysqld.sock")).toUtf8());
        qputenv("VZ_BENCH_DB_PORT", port.readAll().trimmed());
    } else if (o.killRestart) {
        throw Error(QStringLiteral("--kill-restart needs --server-dir or --own-server"));
    }
    // Stops the server on every way out of drive, exceptions included, but only one that was
    // started for this run; a server from --server-dir keeps running. It refers to o, which as a
    // parameter outlives it.
    struct StopServer {
        const DriverOptions &o;
        bool own;
        ~StopServer()
        {
            if (own)
                try {
                    localDb(o, QStringLiteral("stop"));
                } catch (const Error &e) {
                    QTextStream(stderr) << e.text() << "\n";
                }
        }
    } stopServer{o, o.ownServer};

    Baseline base;
    prepare(o, base);

    QTemporaryDir reportDir;
    const QString marker = reportDir.filePath(QStringLiteral("server-killed"));
    // Workstations hold before this operation until the server has been killed.
    const int holdAt = o.killRestart && o.seconds == 0 ? std::max(2, int(o.operations * (o.killAt + 0.2)) + 1) : 0;
    QStringList paths;
    std::vector<std::unique_ptr<QProcess>> procs;
    out << QStringLiteral("%1 workstations x %2, %3; load average %4\n")
               .arg(o.workstations)
               .arg(o.seconds > 0 ? QStringLiteral("%1 s").arg(o.seconds)
                                  : QStringLiteral("%1 operations").arg(o.operations))
               .arg(!o.clusterDir.isEmpty()
                        ? QStringLiteral("three-node cluster, node %1 killed and restarted").arg(o.killNode)
                        : o.killRestart ? QStringLiteral("server killed and restarted")
                                        : QStringLiteral("server left alone"))
               .arg(loadAverage());
    out.flush();
    QElapsedTimer wall;
    wall.start();
    for (int i = 1; i <= o.workstations; ++i) {
        const QString path = reportDir.filePath(QStringLiteral("ws%1.tsv").arg(i));
        paths << path;
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Standard output is thrown away so that the children cannot mix their lines with the
        // driver's report. Their results come back through the report files, their errors through
        // stderr.
        p->setStandardOutputFile(QProcess::nullDevice());
        if (!o.clusterDir.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VZ_BENCH_DB_HOSTS"), rotatedHosts(qEnvironmentVariable("VZ_BENCH_DB_HOSTS"), i));
            p->setProcessEnvironment(env);
        }
        // Starts this same program again; --workstation makes main hand over to runWorkstation.
        // Each workstation is a process of its own, as on separate machines. An option that
        // concerns workstations must be passed on here, because a child sees only these arguments
        // and the environment.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--workstation"), QString::number(i), QStringLiteral("--operations"),
                  QString::number(o.operations), QStringLiteral("--seconds"), QString::number(o.seconds),
                  QStringLiteral("--seed"), QString::number(o.seed), QStringLiteral("--database"), o.database,
                  QStringLiteral("--report"), path, QStringLiteral("--think-ms"), QString::number(o.thinkMs),
                  QStringLiteral("--hold-at"), QString::number(holdAt), QStringLiteral("--hold-marker"), marker});
        procs.push_back(std::move(p));
    }

    Progress progress(paths);
    // Widened before the multiplication, so that large runs do not overflow an int.
    const qint64 total = qint64(o.workstations) * o.operations;
    // Starting as true when no kill is wanted, it keeps such a run out of the kill branch
    // altogether.
    bool killed = !o.killRestart;
    qint64 killedAt = 0;
    double downSeconds = 0;
    auto allDone = [&] {
        // A process that could not be started is NotRunning too, so the loop does not wait for it;
        // its missing reports and exit state are dealt with after the loop.
        return std::all_of(procs.begin(), procs.end(),
                           [](const auto &p) { return p->state() == QProcess::NotRunning; });
    };
    while (!allDone()) {
        for (auto &p : procs)
            p->waitForFinished(20);
        if (killed)
            continue;
        const bool due = o.seconds > 0 ? wall.elapsed() >= o.seconds * 1000.0 * o.killAt
                                       : double(progress.lines()) >= double(total) * o.killAt;
        if (!due)
            continue;
        // Set before the work starts, so that the server is killed once per run.
        killed = true;
        QElapsedTimer down;
        down.start();
        if (!o.clusterDir.isEmpty())
            localCluster(o, {QStringLiteral("kill"), QString::number(o.killNode)});
        else
            localDb(o, QStringLiteral("kill"));
        // Taken after the kill command has returned. A time taken earlier would let an operation
        // stored by the dying server pass as proof that its workstation carried on after the
        // restart. It is wall-clock time because it is compared with start times written by other
        // processes.
        killedAt = QDateTime::currentMSecsSinceEpoch();
        out << QStringLiteral("server killed after %1 operations (%2 s)\n")
                   .arg(progress.lines())
                   .arg(wall.elapsed() / 1000.0, 0, 'f', 1);
        out.flush();
        // The file stays empty; that it exists is the signal. It is created only after the kill,
        // so that the held workstations go on while the server is down and meet the failure.
        QFile killedMarker(marker);
        if (!killedMarker.open(QIODevice::WriteOnly))
            throw FileError(QStringLiteral("cannot write %1").arg(marker));
        killedMarker.close();
        QThread::msleep(ulong(o.downMs));
        if (!o.clusterDir.isEmpty()) {
            localCluster(o, {QStringLiteral("restart"), QString::number(o.killNode)});
        } else {
            localDb(o, QStringLiteral("start"));
            QFile port(o.serverDir + QStringLiteral("/port"));
            // The workstations got the port in their environment when they started and cannot be
            // told of a new one. A server on another port would make them all fail for a reason
            // that has nothing to do with recovery, so the run is given up.
            if (!port.open(QIODevice::ReadOnly) || port.readAll().trimmed() != qgetenv("VZ_BENCH_DB_PORT"))
                throw Error(QStringLiteral("the server came back on another port: the workstations cannot reach it"));
        }
        // Runs from before the kill command until the start command has returned, so it is longer
        // than downMs: it includes the time both scripts take.
        downSeconds = down.elapsed() / 1000.0;
        out << QStringLiteral("server back after %1 s\n").arg(downSeconds, 0, 'f', 1);
        out.flush();
    }
    const double seconds = wall.elapsed() / 1000.0;
    const QString loadAfter = loadAverage();

    int failures = 0;
    std::vector<OpReport> reports;
    for (int i = 0; i < o.workstations; ++i) {
        const QProcess &p = *procs[size_t(i)];
        // Counted as a violation and not thrown, so that the other workstations' reports and the
        // database are still evaluated.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ++failures;
            out << QStringLiteral("  VIOLATION: workstation %1 ended with exit code %2\n").arg(i + 1).arg(p.exitCode());
        }
        std::vector<OpReport> r = readReports(paths[i]);
        // Only a run by operations has a known number of reports. In a timed run each workstation
        // gets as far as it can, so any number is accepted.
        if (o.seconds == 0 && int(r.size()) != o.operations) {
            ++failures;
            out << QStringLiteral("  VIOLATION: workstation %1 reported %2 operations\n").arg(i + 1).arg(r.size());
        }
        reports.insert(reports.end(), r.begin(), r.end());
    }

    // Figures.
    struct Figures {
        int n = 0;
        std::map<Outcome, int> outcomes;
        double sumMs = 0, maxMs = 0;
    };
    std::map<OpKind, Figures> byKind;
    // Points into reports, which must not grow or be reordered from here on.
    const OpReport *slowest = nullptr;
    std::map<QString, int> errors;
    for (const OpReport &r : reports) {
        Figures &f = byKind[r.kind];
        ++f.n;
        ++f.outcomes[r.outcome];
        f.sumMs += r.durationMs;
        f.maxMs = std::max(f.maxMs, r.durationMs);
        if (!slowest || r.durationMs > slowest->durationMs)
            slowest = &r;
        // Texts are cut to 120 characters and grouped together with their outcome, so that a
        // failure that hit many operations takes one line with a count. The same text under two
        // outcomes gives two lines.
        if (!r.error.isEmpty())
            ++errors[QStringLiteral("%1: %2").arg(outcomeName(r.outcome), r.error.left(120))];
    }
    out << QStringLiteral("%1 operations in %2 s: %3 operations per second; load average %4 after\n")
               .arg(reports.size())
               .arg(seconds, 0, 'f', 1)
               .arg(double(reports.size()) / seconds, 0, 'f', 1)
               .arg(loadAfter);
    out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg(QStringLiteral("operation"), -12)
               .arg(QStringLiteral("count"), 6)
               .arg(QStringLiteral("stored"), 7)
               .arg(QStringLiteral("refused"), 8)
               .arg(QStringLiteral("lost"), 5)
               .arg(QStringLiteral("unknown"), 8)
               .arg(QStringLiteral("mean ms"), 8)
               .arg(QStringLiteral("max ms"), 8);
    for (const auto &[kind, f] : byKind) {
        auto n = [&](Outcome o) {
            // Looked up with find because f is const here and an outcome that did not occur has no
            // entry; it prints as 0.
            const auto it = f.outcomes.find(o);
            return it == f.outcomes.end() ? 0 : it->second;
        };
        out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8\n")
                   .arg(kindName(kind), -12)
                   .arg(f.n, 6)
                   .arg(n(Outcome::Stored), 7)
                   .arg(n(Outcome::Refused), 8)
                   .arg(n(Outcome::NotStored), 5)
                   .arg(n(Outcome::Unknown), 8)
                   .arg(f.sumMs / f.n, 8, 'f', 1)
                   .arg(f.maxMs, 8, 'f', 1);
    }
    if (slowest)
        out << QStringLiteral("slowest operation: %1 of workstation %2 (#%3), %4 ms, %5\n")
                   .arg(kindName(slowest->kind))
                   .arg(slowest->workstation)
                   .arg(slowest->sequence)
                   .arg(slowest->durationMs, 0, 'f', 1)
                   .arg(outcomeName(slowest->outcome));
    if (!errors.empty()) {
        out << "errors the users were shown:\n";
        for (const auto &[text, n] : errors)
            out << QStringLiteral("  %1 x %2\n").arg(n, 5).arg(text);
    }
    out.flush();

    Database db(QStringLiteral("ws_check"));
    db.open(benchServerSettings(o.database));
    // Comes after the loop has seen all processes end, so nothing writes any more while the checks
    // run one query after another.
    int violations = failures + checkDatabase(db, reports, base);
    // Planted only after the real check, whose result is already in violations. Its own count is
    // kept apart, since an unseen fault speaks against the checks and not against the program
    // under test.
    const int unseen = o.tamper ? tamperAndCheck(db, reports, base) : 0;
    if (o.killRestart) {
        // Every workstation stored something again once the server was back (anything stored by an
        // operation begun after the kill went to the restarted server).
        int idle = 0;
        for (int i = 1; i <= o.workstations; ++i) {
            const bool carriedOn = std::any_of(reports.begin(), reports.end(), [&](const OpReport &r) {
                return r.workstation == i && r.startMs >= killedAt && r.outcome == Outcome::Stored;
            });
            if (!carriedOn) {
                ++idle;
                out << QStringLiteral("  VIOLATION: workstation %1 stored nothing after the restart\n").arg(i);
            }
        }
        out << QStringLiteral("  %1: %2\n")
                   .arg(QStringLiteral("workstations that did not carry on after the restart"), -62)
                   .arg(idle);
        violations += idle;
        out << QStringLiteral("server down for %1 s\n").arg(downSeconds, 0, 'f', 1);
    }
    out << QStringLiteral("violations: %1\n").arg(violations);
    out.flush();
    if (o.tamper)
        out << QStringLiteral("planted faults not seen: %1\n").arg(unseen);
    out.flush();
    return violations == 0 && unseen == 0 ? 0 : 1;
}

} // namespace
} // namespace vz::bench

int main(int argc, char **argv)
{
    using namespace vz::bench;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    DriverOptions o;
    WorkstationOptions w;
    bool workstation = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option. A missing value ends in usage.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage();
            return args[++i];
        };
        // Accepts whole numbers from 0 up. Whether 0 makes sense is left to the individual option:
        // for --seconds it means no time limit.
        auto number = [&]() -> int {
            bool ok = false;
            const int n = value().toInt(&ok);
            if (!ok || n < 0)
                usage();
            return n;
        };
        if (a == QLatin1String("--workstation")) {
            workstation = true;
            w.index = number();
        } else if (a == QLatin1String("--hold-at")) {
            w.holdAt = number();
        } else if (a == QLatin1String("--hold-marker")) {
            w.holdMarker = value();
        } else if (a == QLatin1String("--think-ms")) {
            o.thinkMs = w.thinkMs = number();
        } else if (a == QLatin1String("--report")) {
            w.reportPath = value();
        } else if (a == QLatin1String("--workstations")) {
            o.workstations = number();
        } else if (a == QLatin1String("--operations")) {
            o.operations = w.operations = number();
        } else if (a == QLatin1String("--seconds")) {
            o.seconds = w.seconds = number();
        } else if (a == QLatin1String("--seed")) {
            o.seed = w.seed = quint32(number());
        } else if (a == QLatin1String("--database")) {
            o.database = w.database = value();
        } else if (a == QLatin1String("--kill-restart")) {
            o.killRestart = true;
        } else if (a == QLatin1String("--down-ms")) {
            o.downMs = number();
        } else if (a == QLatin1String("--kill-at")) {
            bool ok = false;
            o.killAt = value().toDouble(&ok);
            if (!ok || o.killAt <= 0 || o.killAt >= 1)
                usage();
        } else if (a == QLatin1String("--server-dir")) {
            o.serverDir = value();
        } else if (a == QLatin1String("--tamper")) {
            o.tamper = true;
        } else if (a == QLatin1String("--cluster")) {
            o.clusterDir = value();
            // A cluster run includes the kill and restart of a node without --kill-restart being
            // given. The comparison run further down has to switch it off again.
            o.killRestart = true;
        } else if (a == QLatin1String("--kill-node")) {
            o.killNode = number();
            if (o.killNode < 1 || o.killNode > 3)
                usage();
        } else if (a == QLatin1String("--skip-single")) {
            o.skipSingle = true;
        } else if (a == QLatin1String("--own-server")) {
            o.ownServer = true;
        } else if (a == QLatin1String("--demo-years")) {
            o.demoYears = number();
        } else {
            usage();
        }
    }
    if (workstation) {
        // Falls back to the driver's default name, so a workstation started by hand without
        // --database uses the same database as the driver.
        if (w.database.isEmpty())
            w.database = o.database;
        return runWorkstation(w);
    }
    if (o.workstations < 1 || (o.operations < 1 && o.seconds < 1))
        usage();
    try {
        if (o.clusterDir.isEmpty() || o.skipSingle)
            return drive(o);
        // The same workload on one server left alone, for comparison.
        const int cluster = drive(o);
        DriverOptions single = o;
        single.clusterDir.clear();
        // The comparison needs a server that is not part of the cluster, so drive starts one in a
        // temporary directory and removes it afterwards.
        single.ownServer = true;
        single.killRestart = false;
        single.tamper = false;
        // The first drive left the cluster's hosts in the environment. They have to go before the
        // second one, or this process and the workstations it starts would still carry the
        // cluster's host list.
        qunsetenv("VZ_BENCH_DB_HOSTS");
        const int one = drive(single);
        // The cluster's result takes precedence; the single server's code counts only when the
        // cluster run was clean, so a failure in either gives a non-zero exit.
        return cluster != 0 ? cluster : one;
    } catch (const vz::Error &e) {
        QTextStream(stderr) << e.text() << "\n";
        return 2;
    }
}
