#pragma once
// What a simulated workstation tells the driver: one line per operation, written when the
// operation has ended, tab-separated:
//   workstation, sequence, kind, outcome, start (ms since the epoch), duration (ms), key fields...
// The key fields name what the operation stored, so the driver can look for it in the database.
#include <QString>
#include <QStringList>
#include <vector>

namespace vz::bench {

enum class OpKind {
    Delivery, // intake registration: key
    Slaughter, // slaughter record: delivery key, serial range, head count
    Posting, // daily posting row: delivery key, serial range, head count
    BatchIssue, // batch serial issue: serial (empty when the outcome is not known)
    BatchDay, // slaughter day attached to a batch: serial, day
    BatchClose, // batch closed: serial, close date
    WorkLog, // work-log entry: ticket id, token
    Ticket, // new fault ticket: token
    Message, // messenger message: token
};

enum class Outcome {
    Stored, // the store reported it stored
    Refused, // the program's rules stored nothing (e.g. the batch was closed meanwhile)
    NotStored, // an error the user is shown: nothing was stored
    Unknown, // the connection broke after the statement was sent: stored or not
};

struct OpReport {
    int workstation = 0;
    int sequence = 0;
    OpKind kind = OpKind::Delivery;
    Outcome outcome = Outcome::Stored;
    qint64 startMs = 0;
    double durationMs = 0;
    QStringList fields;
    QString error; // the error text for NotStored and Unknown
};

QString kindName(OpKind kind);
QString outcomeName(Outcome outcome);

QByteArray reportLine(const OpReport &report);
// Throws vz::Error for a line that is not a report.
OpReport parseReportLine(const QByteArray &line);
// Every report of a file; a last line without its line break (a workstation killed while
// writing) is an error too.
std::vector<OpReport> readReports(const QString &path);

} // namespace vz::bench
