#include "intake/head_count_balance.h"
#include "data/convert.h"
#include "slaughter/slaughter_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace vz::intake {

namespace {

// Without the separator, "1" with "12" and "11" with "2" would both give "112".
QString deliveryId(const QString &key, const QString &arrival)
{
    return key + QChar(0x1f) + arrival;
}

struct DeliveryState {
    double headCount = 0;
    double slaughtered = 0;
    bool arrived = false;
    // Never below zero: 10 head with 12 slaughtered leaves 0, so an excess does not eat into other
    // deliveries.
    double left() const { return std::max(0.0, headCount - slaughtered); }
};

// The recording screen counts carcass serials from 1 each time it opens, so ranges repeat across
// deliveries, sessions and days by design, and a delivery's ranges need not follow one another.
// What is wrong: a range that cannot be read, one that does not span its head count, and two
// records of one delivery on one day whose ranges share a number.
void checkSerials(const std::vector<const BalanceRecord *> &day, std::vector<SerialIssue> &issues)
{
    struct Parsed {
        const BalanceRecord *record;
        int first, last;
    };
    std::vector<Parsed> ranges;
    auto issue = [&issues](const BalanceRecord &r, const QString &problem) {
        issues.push_back({r.datum, r.key, r.arrival, r.supplier, r.serials, r.headCount, problem});
    };
    for (const BalanceRecord *r : day) {
        const auto range = parseSerialRange(r->serials);
        if (!range || range->first < 1 || range->second < range->first) {
            issue(*r, balancetexts::unreadable);
            continue;
        }
        ranges.push_back({r, range->first, range->second});
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Parsed &a, const Parsed &b) { return a.first < b.first; });
    QHash<QString, int> covered; // per delivery: the highest serial its ranges so far cover
    for (const Parsed &p : ranges) {
        int &high = covered[deliveryId(p.record->key, p.record->arrival)];
        if (p.first <= high)
            issue(*p.record, balancetexts::overlap);
        const double count = slaughter::serverNumber(p.record->headCount);
        if (count != double(p.last - p.first + 1))
            issue(*p.record, balancetexts::countMismatch);
        high = std::max(high, p.last);
    }
}

} // namespace

std::optional<std::pair<int, int>> parseSerialRange(const QString &text)
{
    // At most nine digits, so toInt cannot overflow. The order of the two numbers is left to the
    // caller.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,9})\\s*-\\s*(\\d{1,9})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

Balance computeBalance(const BalanceInput &input)
{
    Balance out;
    const QDate from = dateFromText(input.from);
    const QDate to = dateFromText(input.to);
    if (!from.isValid() || !to.isValid() || to < from)
        return out;

    // Deliveries by key and arrival date; two that share both cannot be told apart by a record and
    // are filled in the order they were read.
    std::vector<DeliveryState> states(input.deliveries.size());
    QHash<QString, std::vector<size_t>> byId;
    std::map<QString, std::vector<size_t>> arrivals; // in-period arrival date -> deliveries
    double stock = 0; // by the totals
    double stockByDeliveries = 0;
    int open = 0;
    for (size_t i = 0; i < input.deliveries.size(); ++i) {
        const BalanceDelivery &d = input.deliveries[i];
        states[i].headCount = slaughter::serverNumber(d.headCount);
        states[i].slaughtered = d.slaughteredBefore;
        byId[deliveryId(d.key, d.datum)].push_back(i);
        if (d.datum < input.from) {
            states[i].arrived = true;
            stock += states[i].left();
            stockByDeliveries += states[i].left();
            open += states[i].left() > 0 ? 1 : 0;
        } else {
            arrivals[d.datum].push_back(i);
        }
    }

    auto recordFor = [&](const BalanceRecord &r) -> DeliveryState * {
        const auto it = byId.constFind(deliveryId(r.key, r.arrival));
        if (it == byId.constEnd())
            return nullptr;
        for (size_t i : *it)
            if (states[i].left() > 0)
                return &states[i];
        return &states[it->front()];
    };

    size_t next = 0; // next record
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        BalanceDay row;
        row.datum = dateText(day);
        if (const auto it = arrivals.find(row.datum); it != arrivals.end()) {
            for (size_t i : it->second) {
                DeliveryState &s = states[i];
                s.arrived = true;
                row.received += s.headCount;
                stockByDeliveries += s.left();
                open += s.left() > 0 ? 1 : 0;
            }
        }
        std::vector<const BalanceRecord *> dayRecords;
        while (next < input.records.size() && input.records[next].datum <= row.datum) {
            const BalanceRecord &r = input.records[next++];
            if (r.datum < row.datum)
                continue; // before the period (not read) or out of order
            dayRecords.push_back(&r);
            const double head = slaughter::serverNumber(r.headCount);
            row.slaughtered += head;
            if (DeliveryState *s = recordFor(r)) {
                const double before = s->arrived ? s->left() : 0;
                s->slaughtered += head;
                if (s->arrived) {
                    stockByDeliveries += s->left() - before;
                    open += (s->left() > 0 ? 1 : 0) - (before > 0 ? 1 : 0);
                }
            }
        }
        stock += row.received - row.slaughtered;
        row.stock = stock;
        row.stockByDeliveries = stockByDeliveries;
        row.openDeliveries = open;
        if (row.datum == input.today) {
            row.posted = input.posted;
            row.carriedOver = input.carriedOver;
        }
        checkSerials(dayRecords, out.serialIssues);
        out.days.push_back(row);
    }

    for (size_t i = 0; i < input.deliveries.size(); ++i) {
        if (!states[i].arrived || states[i].left() <= 0)
            continue;
        const BalanceDelivery &d = input.deliveries[i];
        out.openAtEnd.push_back({d.datum, d.key, d.supplier, states[i].headCount, states[i].slaughtered});
    }
    std::stable_sort(out.openAtEnd.begin(), out.openAtEnd.end(),
                     [](const OpenDeliveryLeft &a, const OpenDeliveryLeft &b) { return a.datum < b.datum; });
    return out;
}

} // namespace vz::intake
