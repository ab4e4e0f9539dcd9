#pragma once
// Rules of the slaughter screens that have edge cases of their own, kept free of windows so they
// can be tested alone: availability of a delivery, the pen copy rule, the messages built from
// numbers, the refresh countdown of the posting screen, the list templates and the chart data.
#include <QAbstractItemModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace vz {

class ResultModel;

} // namespace vz

namespace vz::slaughter {

// How many head of a delivery may still be handed over.
struct Availability {
    int received = 0; // delivered head count
    int issued = 0; // handed over so far
    int remaining() const { return received - issued; }
    // Entry is possible while head remain; a delivery that is complete or over-counted is not open.
    bool open() const { return remaining() > 0; }
};

// The pen copied into "Szállás száma:" on selecting a delivery: the delivery's `szallas` as it is
// stored, when trimmed it is exactly one character long ("3"); otherwise nothing ("3,4", "").
bool copiesPen(const QString &szallas);

// Messages of the recording and posting screens.
QString countBelowOneMessage();
QString noDeliverySelectedMessage();
// The Yes/No question asked before storing more head than remain.
QString overCountQuestion(int received, int handedOver, int count);
// "A kiírás több, mint amennyi beérkezett: 20 + 15 = 35 Beérkezett: 30"
QString overPostingMessage(int handedOver, const QString &typedCount, int count, int received);

// A date as the workstation writes a short date ("2023. 06. 20."), for report variables.
QString workstationDateText(const QDate &date);

// The posting screen's refresh countdown. tick() is what the one-second timer calls: it shows the
// seconds left ("57 mp"), and on the tick that shows "0 mp" asks for a reload, after which the
// countdown starts again from 120.
class RefreshCountdown {
public:
    static constexpr int startSeconds = 120;
    struct Step {
        QString shown; // "%d mp" for the tick
        bool reload = false; // the delivery list must be reloaded now
    };
    Step tick();
    void restart() { m_left = startSeconds; }
    int left() const { return m_left; }

private:
    int m_left = startSeconds;
};

// The slaughter list groups and the template each prints with, by the state of its option.
enum class ListGroup {
    Daily,
    Monthly,
    Yearly,
    YearlyPerDay
};
QString listTemplate(ListGroup group, bool optionTicked);
// The items of the lists' year drop-downs: "2018" up to the current year (never fewer than "2018").
QStringList listYears(int currentYear);

// One bar of a head-count chart.
struct HeadCountBar {
    QString label;
    double count = 0;
};
// Sums the column titled `countColumn` per distinct value of the column titled `keyColumn` (cut to keyLength characters
// when > 0), in ascending key order. Counts that are empty or not numbers add nothing.
QList<HeadCountBar> headCountBars(const QAbstractItemModel &model, const QString &keyColumn, const QString &countColumn,
                                  int keyLength = 0);
// The statistics chart: one bar per slaughter day, or per month when the list spans more than
// `maxDays` distinct days.
QList<HeadCountBar> statisticsBars(const QAbstractItemModel &model, int maxDays = 31);

// The number the database server reads from a stored text when it sums it: the longest leading
// decimal number — blanks and tabs before it skipped, an optional sign, digits with an optional
// "." part, an optional exponent — and 0 when the text does not begin with one ("12abc" -> 12,
// "1e3" -> 1000, "3,5" -> 3, "" -> 0, "abc" -> 0).
double serverNumber(QStringView text);

// SUM(column) over every row of the model, as the server computes it over the same rows: texts
// read by serverNumber, nulls skipped, added in row order (a sum beyond the range of a double
// is 0, as the server gives it); null when no row has a value.
QVariant serverSum(const ResultModel &model, const QString &column);

} // namespace vz::slaughter
