/*
 * Plays the working day of one simulated user: a random operation is drawn, carried out through
 * the program's stores and reported as one line, again and again until a count or a time is
 * reached. run() fixes the order: open the report, connect, then draw, perform, time and write.
 * The operation methods fill the key fields and the outcome of the report they are given, and
 * run() turns the errors they throw into outcomes. A method that finds nothing to work on hands
 * over to one that creates something and changes the reported kind. The stores share one database
 * connection.
 */
#include "workstation.h"
#include "bench_server.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gut/gut_rules.h"
#include "gut/gut_store.h"
#include "intake/delivery_rules.h"
#include "intake/intake_store.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/maintenance_store.h"
#include "messaging/chat_rules.h"
#include "messaging/messenger_store.h"
#include "reports.h"
#include "slaughter/serial_range.h"
#include "slaughter/slaughter_store.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>
#include <random>

namespace vz::bench {

using namespace vz::maintenance;
using namespace vz::messaging;
using namespace vz::slaughter;
using namespace vz::intake;

// Index 7 gives "WS07-". The closing dash matters to ownDelivery(), which compares with
// startsWith(): without it "WS10" would also match the keys of workstation 100.
QString workstationPrefix(int index)
{
    return QStringLiteral("WS%1-").arg(index, 2, 10, QLatin1Char('0'));
}

// connect() registers this name and sendMessage() builds sender and recipient with it, so both
// sides of a message are spelled alike.
QString workstationChatName(int index)
{
    return QStringLiteral("Munkaállomás %1").arg(index, 2, 10, QLatin1Char('0'));
}

namespace {

// How often each kind of operation comes up, out of 100: most work is recording slaughter and
// writing work logs and messages; batches are issued and closed less often than days are attached.
struct Weight {
    OpKind kind;
    int weight;
};
// The weights add up to 100, the range pickKind() draws from. With a smaller sum the rest would go
// to Message, with a larger one the last entries would come up too rarely or not at all.
constexpr std::array kWeights{
    Weight{OpKind::Delivery, 10},  Weight{OpKind::Slaughter, 25}, Weight{OpKind::Posting, 12},
    Weight{OpKind::BatchIssue, 7}, Weight{OpKind::BatchDay, 12},  Weight{OpKind::BatchClose, 6},
    Weight{OpKind::WorkLog, 14},   Weight{OpKind::Ticket, 2},     Weight{OpKind::Message, 12}};

const QStringList &supplierNames()
{
    static const QStringList names{
        QStringLiteral("Alföldi Sertéstelep Kft."), QStringLiteral("Tiszamenti Agrár Zrt."),
        QStringLiteral("Kovács és Társa Bt."),      QStringLiteral("Dél-Bácskai Mezőgazdasági Szövetkezet"),
        QStringLiteral("Szabó Gazdaság"),           QStringLiteral("Körös-völgyi Hízlalda Kft.")};
    return names;
}

const QStringList &localities()
{
    static const QStringList names{QStringLiteral("Kecskemét"),   QStringLiteral("Szentes"),
                                   QStringLiteral("Baja"),        QStringLiteral("Hódmezővásárhely"),
                                   QStringLiteral("Kiskunhalas"), QStringLiteral("Gyula")};
    return names;
}

const QStringList &messages()
{
    static const QStringList texts{QStringLiteral("Kérem a következő szállítmány papírjait."),
                                   QStringLiteral("A hűtőkamra ajtaja nem zár rendesen."),
                                   QStringLiteral("Öt perc múlva indul a következő tétel."),
                                   QStringLiteral("Köszönöm, megkaptam."),
                                   QStringLiteral("Új láda kell a belsőséghez.")};
    return texts;
}

class Workstation {
public:
    // The index is added to the multiplied seed so that workstations started with the same seed
    // draw different sequences: seed 1 gives 7926 for workstation 7 and 7927 for workstation 8.
    // The unsigned arithmetic wraps for large seeds.
    explicit Workstation(const WorkstationOptions &o) :
        m_options(o),
        m_db(QStringLiteral("ws%1").arg(o.index)),
        m_intake(m_db),
        m_slaughter(m_db),
        m_gut(m_db),
        m_maintenance(m_db),
        m_chat(m_db),
        m_rng(o.seed * 7919u + quint32(o.index))
    {}

    // Returns 0 when the loop has ended and 2 when the report cannot be opened or written. An
    // error that connect() gives up on leaves through here to runWorkstation().
    int run()
    {
        m_report.setFileName(m_options.reportPath);
        // Unbuffered, so each line is handed to the system as it is written and a killed process
        // does not take finished reports with it. Opened before connecting, so a bad path shows at
        // once.
        if (!m_report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            qCritical("cannot write %s", qPrintable(m_options.reportPath));
            return 2;
        }
        connect();
        // Started after connect(), so waiting for the server at the start does not use up the time
        // limit. Later waits and think pauses do count.
        QElapsedTimer running;
        running.start();
        for (int seq = 1;; ++seq) {
            // A time limit replaces the operation count rather than adding to it. It is tested
            // between operations, so one that has begun is finished and reported. The long long
            // factor keeps the product from overflowing an int.
            if (m_options.seconds > 0 ? running.elapsed() >= m_options.seconds * 1000LL : seq > m_options.operations)
                break;
            // seq starts at 1, so a holdAt of 0 never holds.
            if (seq == m_options.holdAt && !m_options.holdMarker.isEmpty())
                waitForMarker();
            if (m_options.thinkMs > 0 && seq > 1)
                QThread::msleep(ulong(m_options.thinkMs));
            OpReport r;
            r.workstation = m_options.index;
            r.sequence = seq;
            // Only a first choice: perform() may change the kind when there is nothing for it to
            // work on.
            r.kind = pickKind();
            r.startMs = QDateTime::currentMSecsSinceEpoch();
            // The start is wall-clock time, but the duration comes from an elapsed timer. It
            // covers the whole operation, with the list queries before the store call and a second
            // call after a confirmation.
            QElapsedTimer t;
            t.start();
            bool lost = false;
            // Handlers are tried from top to bottom, so the general Error has to stay last. Only a
            // lost connection sets the flag for waitForServer(); after an unknown outcome the next
            // operation starts without that wait.
            try {
                perform(r);
            } catch (const OutcomeUnknownError &e) {
                r.outcome = Outcome::Unknown;
                r.error = e.text();
            } catch (const ConnectionLostError &e) {
                r.outcome = Outcome::NotStored;
                r.error = e.text();
                lost = true;
            } catch (const Error &e) {
                r.outcome = Outcome::NotStored;
                r.error = e.text();
            }
            r.durationMs = double(t.nsecsElapsed()) / 1e6;
            const QByteArray line = reportLine(r);
            // A short write counts as a failure too, because the driver could not parse a partial
            // line.
            if (m_report.write(line) != line.size()) {
                qCritical("cannot write %s", qPrintable(m_options.reportPath));
                return 2;
            }
            // A user told that the server is gone waits until it answers again.
            if (lost)
                waitForServer();
        }
        return 0;
    }

private:
    // Gives up after 6000 pauses of 50 ms, about five minutes, and the run then goes on without
    // the marker.
    void waitForMarker()
    {
        for (int i = 0; i < 6000 && !QFile::exists(m_options.holdMarker); ++i)
            QThread::msleep(50);
    }

    // Asks up to 240 times with 250 ms before each try, so at least a minute passes before it
    // gives up. It then returns without an error, and the next operation reports what it meets.
    void waitForServer()
    {
        for (int attempt = 0; attempt < 240; ++attempt) {
            QThread::msleep(250);
            try {
                m_db.scalar(QStringLiteral("SELECT 1"));
                return;
            } catch (const Error &) {
            }
        }
    }

    // The server may still be starting: the workstation waits for it, as a user would.
    void connect()
    {
        // The hundredth failure is thrown on, after 99 pauses of 200 ms, roughly 20 seconds plus
        // the time of the attempts.
        for (int attempt = 1;; ++attempt) {
            try {
                m_db.open(benchServerSettings(m_options.database));
                break;
            } catch (const Error &e) {
                if (attempt >= 100)
                    throw;
                QThread::msleep(200);
            }
        }
        // A loop of its own with a fresh count, so a failed registration does not open the
        // database again.
        for (int attempt = 1;; ++attempt) {
            try {
                m_chat.registerName(workstationChatName(m_options.index));
                break;
            } catch (const Error &) {
                if (attempt >= 100)
                    throw;
                QThread::msleep(200);
            }
        }
    }

    // Both ends are included, and from must not be greater than to.
    int uniform(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_rng); }
    // The list must not be empty, as the upper bound would be -1; ownDelivery() and issueBatch()
    // test for that first. The result refers into the list and is valid only as long as the list
    // is.
    template <typename List> const auto &pick(const List &list) { return list.at(uniform(0, int(list.size()) - 1)); }
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    OpKind pickKind()
    {
        // Takes each weight off the draw until it fits. A draw of 40 becomes 30 after Delivery and
        // 5 after Slaughter, which is within the 12 of Posting.
        int n = uniform(1, 100);
        for (const Weight &w : kWeights) {
            if (n <= w.weight)
                return w.kind;
            n -= w.weight;
        }
        // Reached only if the weights add up to less than 100.
        return OpKind::Message;
    }

    QString today() const { return QDate::currentDate().toString(Qt::ISODate); }
    // The twelfth token of workstation 7 is "[WS07-000012]". It is put into the stored text, where
    // the driver can search for it. Numbers are used up even when the store call fails, so gaps
    // are normal.
    QString token()
    {
        return QStringLiteral("[%1%2]")
            .arg(workstationPrefix(m_options.index))
            .arg(++m_tokens, 6, 10, QLatin1Char('0'));
    }

    void perform(OpReport &r)
    {
        switch (r.kind) {
        case OpKind::Delivery:
            registerDelivery(r);
            break;
        case OpKind::Slaughter:
            recordSlaughter(r);
            break;
        case OpKind::Posting:
            post(r);
            break;
        case OpKind::BatchIssue:
            issueBatch(r);
            break;
        case OpKind::BatchDay:
            attachDay(r);
            break;
        case OpKind::BatchClose:
            closeBatch(r);
            break;
        case OpKind::WorkLog:
            addWorkLog(r);
            break;
        case OpKind::Ticket:
            addTicket(r);
            break;
        case OpKind::Message:
            sendMessage(r);
            break;
        }
    }

    // Also the way out for recordSlaughter() and post() when the workstation has no delivery of
    // its own in the list, hence the kind is set here.
    void registerDelivery(OpReport &r)
    {
        r.kind = OpKind::Delivery;
        intake::IntakeInputs in;
        in.arrivalDate = QDate::currentDate();
        in.arrivalHour = uniform(4, 15);
        in.supplierName = pick(supplierNames());
        in.locality = pick(localities());
        in.plate = QStringLiteral("ABC-%1").arg(uniform(100, 999));
        in.trailerPlate = QStringLiteral("XYZ-%1").arg(uniform(100, 999));
        in.headCount = QString::number(uniform(20, 110));
        in.contractSlaughter = chance(30);
        in.supplierCode = QString::number(uniform(1, 99));
        // The counter moves before the insert, so a key whose insert failed or is in doubt is not
        // used again by this run.
        in.serial =
            workstationPrefix(m_options.index) + QStringLiteral("%1").arg(++m_deliveries, 6, 10, QLatin1Char('0'));
        in.pens = QString::number(uniform(1, 9));
        in.county = QStringLiteral("Bács-Kiskun");
        in.holdingCode = QString::number(uniform(1000000, 9999999));
        in.dispatchDate = QDate::currentDate();
        const intake::DeliveryRecord record = intake::makeDeliveryRecord(in);
        // Set before the insert: if that throws, the report still names the key to look for.
        r.fields = {record.sorsz_intra};
        m_intake.insertDelivery(record);
        r.outcome = Outcome::Stored;
    }

    // A row of the workstation's own deliveries in a delivery list, or -1.
    int ownDelivery(const ResultModel &list)
    {
        // Collects the matching row numbers first, so the value returned is a row of the list and
        // each own delivery is equally likely.
        std::vector<int> rows;
        for (int row = 0; row < list.rowCount(); ++row)
            if (list.text(row, QStringLiteral("sorsz_intra")).startsWith(workstationPrefix(m_options.index)))
                rows.push_back(row);
        return rows.empty() ? -1 : pick(rows);
    }

    // The head count is a draw from 5 to 40, capped at what remains and at least 1: with 12
    // remaining, a draw of 30 gives 12 and a draw of 8 gives 8. In 3 of 100 cases it is 13 to 15
    // instead, to reach the confirmation.
    void recordSlaughter(OpReport &r)
    {
        ResultModel open;
        m_slaughter.openDeliveries(open);
        const int row = ownDelivery(open);
        if (row < 0)
            return registerDelivery(r);
        const OpenDelivery d = m_slaughter.openDelivery(open, row);
        const int received = d.received();
        // Now and then more head than remain: the recording screen asks, the user confirms.
        const int count =
            chance(3) ? d.remaining() + uniform(1, 3) : std::max(1, std::min(d.remaining(), uniform(5, 40)));
        SlaughterRecord record;
        record.datum = today();
        record.kod = d.kod;
        record.sorszIntra = d.sorszIntra;
        record.tenyeszet = d.tenyeszet;
        record.cim = d.cim;
        record.db = count;
        record.bdatum = d.datum;
        record.szallas = d.szallas;
        // The counter is advanced only below, when the record is stored or may be. After a refusal
        // or a plain error it is left alone.
        record.sorszam = m_recordSerials.rangeFor(count);
        record.bervagas = d.bervagas;
        r.fields = {record.sorszIntra, record.sorszam, QString::number(count)};
        try {
            // The first call passes false for the confirmation; only if the store asks for it is
            // the same record sent again with true.
            RecordOutcome outcome = m_slaughter.recordSlaughter(record, received, false);
            if (outcome.status == RecordOutcome::NeedsConfirmation)
                outcome = m_slaughter.recordSlaughter(record, received, true);
            r.outcome = outcome.status == RecordOutcome::Stored ? Outcome::Stored : Outcome::Refused;
            if (outcome.status == RecordOutcome::Stored)
                m_recordSerials.advance(count);
        } catch (const OutcomeUnknownError &) {
            // The range may be stored: the next record must not get it again.
            m_recordSerials.advance(count);
            // Passed on so that run() reports the outcome as Unknown.
            throw;
        }
    }

    void post(OpReport &r)
    {
        ResultModel open;
        m_slaughter.openDeliveriesForPosting(open);
        const int row = ownDelivery(open);
        if (row < 0)
            return registerDelivery(r);
        const OpenDelivery d = m_slaughter.openDelivery(open, row);
        const int count = uniform(1, 30);
        r.kind = OpKind::Posting;
        const QString range = m_postSerials.rangeFor(count);
        r.fields = {d.sorszIntra, range, QString::number(count)};
        // The posting screen refuses more than was received, with a message.
        if (d.handedOver() + count > d.received()) {
            // With 50 received and 40 handed over, a count of 15 ends here. The store is not
            // called and the serial counter does not move.
            r.outcome = Outcome::Refused;
            return;
        }
        PostingRow p;
        p.ktenyeszto = d.tenyeszet;
        p.kcim = d.cim;
        p.kdb = QString::number(count);
        p.bervagas = d.bervagas;
        p.sorszIntra = d.sorszIntra;
        p.kod = d.kod;
        p.sorszam = range;
        // An unknown outcome advances the counter as success does, since the range may be in use;
        // other errors skip both calls to advance().
        try {
            m_slaughter.addPosting(p);
        } catch (const OutcomeUnknownError &) {
            m_postSerials.advance(count);
            throw;
        }
        m_postSerials.advance(count);
        r.outcome = Outcome::Stored;
    }

    void issueBatch(OpReport &r)
    {
        r.kind = OpKind::BatchIssue;
        // The serial is known only from the store's answer, so an empty field holds its place if
        // the call throws.
        r.fields = {QString()};
        gut::BatchIssue in;
        in.proposed = m_gut.counter();
        in.number = in.proposed;
        in.kdatum = today();
        in.tartalom = pick(gut::contents());
        in.tarolo = pick(gut::containers());
        in.gyarto = gut::ownManufacturer;
        const QStringList workers = m_gut.workerNames();
        in.keszito = workers.isEmpty() ? QString() : gut::workersText(pick(workers) + QStringLiteral(", "));
        const gut::IssueOutcome out = m_gut.issueBatch(in);
        r.fields = {out.serial};
        r.outcome = out.status == gut::IssueOutcome::Issued ? Outcome::Stored : Outcome::Refused;
    }

    void attachDay(OpReport &r)
    {
        const QStringList serials = m_gut.openSerials();
        if (serials.isEmpty())
            return issueBatch(r);
        // Picks among the first ten serials at most: 4 open ones give positions 0 to 3, and 25
        // give 0 to 9.
        const QString serial = serials.at(uniform(0, std::min<int>(serials.size(), 10) - 1));
        const QString day = QDate::currentDate().addDays(-uniform(0, 1)).toString(Qt::ISODate);
        r.kind = OpKind::BatchDay;
        r.fields = {serial, day};
        r.outcome = m_gut.addDay(serial, day) ? Outcome::Stored : Outcome::Refused;
    }

    void closeBatch(OpReport &r)
    {
        ResultModel open;
        m_gut.openBatches(open);
        // A few batches stay open for the days to be attached to.
        if (open.rowCount() < 4)
            return issueBatch(r);
        // Takes a row from the second half of the list: with 7 rows, one of 3 to 6.
        const QString serial = open.text(uniform(open.rowCount() / 2, open.rowCount() - 1), QStringLiteral("sorszam"));
        const QString closed = today();
        r.kind = OpKind::BatchClose;
        r.fields = {serial, closed};
        r.outcome = m_gut.closeBatch(serial, closed, QDate::currentDate().addDays(30).toString(Qt::ISODate),
                                     QString::number(uniform(5, 40)))
            ? Outcome::Stored
            : Outcome::Refused;
    }

    // Works on any open ticket, not just this workstation's own, so the token is what tells its
    // entries apart.
    void addWorkLog(OpReport &r)
    {
        ResultModel open;
        m_maintenance.openTickets(open);
        if (open.rowCount() == 0)
            return addTicket(r);
        const FaultTicket ticket = MaintenanceStore::ticketAt(open, uniform(0, open.rowCount() - 1));
        const QString t = token();
        r.kind = OpKind::WorkLog;
        r.fields = {ticket.id, t};
        m_maintenance.appendWorkLog(
            ticket.id, {maintenance::workLogEntry(QDate::currentDate(), pick(maintenance::workLogOperations()), t)});
        r.outcome = Outcome::Stored;
    }

    void addTicket(OpReport &r)
    {
        const maintenance::Device &device = pick(maintenance::plantDevices());
        const QString t = token();
        r.kind = OpKind::Ticket;
        r.fields = {t};
        NewFaultTicket ticket;
        ticket.kod = device.code;
        ticket.megnev = device.name;
        ticket.hiba = pick(maintenance::faultDescriptions()) + QLatin1Char(' ') + t;
        ticket.bdatum = today();
        m_maintenance.addTicket(ticket);
        r.outcome = Outcome::Stored;
    }

    void sendMessage(OpReport &r)
    {
        const QString t = token();
        r.kind = OpKind::Message;
        r.fields = {t};
        // Each workstation from 1 to 20 writes to the next one and 20 writes to 1, so none of them
        // writes to itself. Higher indexes also write to someone in 1 to 20.
        const int to = m_options.index % 20 + 1;
        m_chat.send(chatTimeText(QDateTime::currentDateTime()), workstationChatName(m_options.index),
                    workstationChatName(to), chatMessageText(pick(messages()) + QLatin1Char(' ') + t));
        r.outcome = Outcome::Stored;
    }

    // The order of the members matters: the options are read to set up the connection and the
    // generator, and the connection must exist before the stores and outlive them.
    WorkstationOptions m_options;
    Database m_db;
    IntakeStore m_intake;
    SlaughterStore m_slaughter;
    gut::GutStore m_gut;
    MaintenanceStore m_maintenance;
    MessengerStore m_chat;
    SerialCounter m_recordSerials; // the recording screen stays open all day
    SerialCounter m_postSerials; // and so does the posting screen
    // All random choices share this generator, so one more or one fewer draw anywhere changes
    // every choice after it.
    std::mt19937 m_rng;
    int m_deliveries = 0;
    int m_tokens = 0;
    QFile m_report;
};

} // namespace

// Gives 3 for an Error from the setup or from connecting. Errors of single operations do not get
// this far, as run() reports them and goes on.
int runWorkstation(const WorkstationOptions &options)
{
    try {
        Workstation ws(options);
        return ws.run();
    } catch (const Error &e) {
        qCritical("workstation %d: %s", options.index, e.what());
        return 3;
    }
}

} // namespace vz::bench
