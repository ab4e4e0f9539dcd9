#pragma once
// The daily head-count balance: whether every delivered pig is accounted for, day by day.
//
// For each day of a period: the head received (deliveries arriving that day), the head slaughtered
// (slaughter records of that day), the head in the pens at the end of the day by the totals (carried
// in + received - slaughtered) and by the deliveries (what each delivery still has to hand over),
// the number of deliveries still open, and their difference. A slaughter record belongs to the
// delivery of its key and arrival date; a record that belongs to no delivery, or head slaughtered
// beyond a delivery's count, makes the difference. The posting list and the weekend carry-over list
// are working tables of the current day: their totals stand on today's row.
//
// The carcass serial ranges are checked as well. The recording screen counts them from 1 each time
// it opens, so ranges repeat across deliveries, sessions and days, and leave numbers out, by
// design. A fault is: two records of one delivery on one slaughter day whose ranges share a number
// (overlap), a range whose length is not its head count, and a range that cannot be read.
#include <QString>
#include <optional>
#include <vector>

namespace vz::intake {

struct BalanceDelivery {
    QString datum; // arrival date "YYYY-MM-DD"
    QString key; // sorsz_intra
    QString supplier; // tenyeszet
    QString headCount; // db as stored
    double slaughteredBefore = 0; // head of its records dated before the period
};

struct BalanceRecord {
    QString datum; // slaughter date
    QString key; // sorsz_intra
    QString arrival; // bdatum: the delivery's arrival date
    QString supplier;
    QString headCount; // db as stored
    QString serials; // sorszam: "first - last"
};

struct BalanceInput {
    QString from, to; // "YYYY-MM-DD", both included
    QString today; // "YYYY-MM-DD"
    // Deliveries that arrived in the period, and earlier ones with head left at its start or with
    // records in it.
    std::vector<BalanceDelivery> deliveries;
    std::vector<BalanceRecord> records; // the slaughter records of the period, in date order
    std::optional<double> posted; // total of the posting list, when it has rows
    std::optional<double> carriedOver; // total of the weekend carry-over list, when it has rows
};

struct BalanceDay {
    QString datum;
    double received = 0;
    double slaughtered = 0;
    std::optional<double> posted;
    std::optional<double> carriedOver;
    double stock = 0; // head in the pens at the end of the day, by the totals
    double stockByDeliveries = 0; // the same, by what each delivery has left
    int openDeliveries = 0;
    double difference() const { return stock - stockByDeliveries; }
};

struct SerialIssue {
    QString datum, key, arrival, supplier, serials, headCount;
    QString problem; // "átfedés", "darabszám eltérés", "hibás sorszám"
};

struct OpenDeliveryLeft {
    QString datum, key, supplier;
    double headCount = 0, slaughtered = 0;
    double left() const { return headCount - slaughtered; }
};

struct Balance {
    std::vector<BalanceDay> days; // every day of the period, oldest first
    std::vector<SerialIssue> serialIssues; // by slaughter day, in serial order
    std::vector<OpenDeliveryLeft> openAtEnd; // deliveries with head left at the period's end
};

namespace balancetexts {
inline const QString overlap = QStringLiteral("átfedés");
inline const QString countMismatch = QStringLiteral("darabszám eltérés");
inline const QString unreadable = QStringLiteral("hibás sorszám");
} // namespace balancetexts

Balance computeBalance(const BalanceInput &input);

// "12 - 30" -> {12, 30}; nothing for any other text (blanks around the numbers are allowed).
std::optional<std::pair<int, int>> parseSerialRange(const QString &text);

} // namespace vz::intake
