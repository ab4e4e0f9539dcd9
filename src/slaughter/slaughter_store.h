#pragma once
// Every statement of the slaughter screens: recording, daily posting, tracking, lists, weekend
// carry-over and statistics. Screens call these methods and show what they return.
#include "data/database.h"
#include "slaughter/slaughter_rules.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vz {

class Database;
class ResultModel;

} // namespace vz

namespace vz::slaughter {

// One delivery picked from a delivery list (the open deliveries, or every delivery on the tracking
// screen): the texts of its row as stored, and the handed-over total of its slaughter records read
// when it was picked. A column the list does not select stays empty.
struct OpenDelivery {
    QString sorszIntra; // delivery key
    QString datum; // arrival date
    QString kod; // supplier code
    QString tenyeszet; // supplier
    QString cim; // locality
    QString szallas; // pens
    QString bervagas; // "Bérvágás" for contract slaughter
    QString db; // received head count, as stored and shown
    QVariant handedOverSum; // SUM(db) of its slaughter records: null when it has none

    // The received head count; throws ConversionError when `db` is not a whole number.
    int received() const;
    // Head handed over so far: 0 when it has no slaughter records.
    int handedOver() const;
    Availability availability() const { return {received(), handedOver()}; }
    // May be 0 or less for a complete or over-counted delivery.
    int remaining() const { return availability().remaining(); }
};

// One handing-over to slaughter, in the column order of `vagas`.
struct SlaughterRecord {
    QString datum; // slaughter date "YYYY-MM-DD"
    QString kod; // the delivery's supplier code
    QString sorszIntra; // delivery key
    QString tenyeszet;
    QString cim;
    int db = 0; // head handed over now
    QString bdatum; // the delivery's arrival date
    QString szallas; // pen the animals came from
    QString sorszam; // carcass serial range "1 - 25"
    QString bervagas;
};

struct RecordOutcome {
    // Stored: the record was written. NeedsConfirmation: the count is more than the head that
    // remain by the handed-over total read at storing time, and the caller has not confirmed it;
    // nothing was written.
    enum Status {
        Stored,
        NeedsConfirmation
    } status = Stored;
    int handedOverBefore = 0; // handed-over total read inside the transaction, before this record
    bool complete = false; // the delivery was flagged fully slaughtered ("Y")
};

// One row of the daily posting list `temp_kiir` (texts are written trimmed).
struct PostingRow {
    QString ktenyeszto, kcim, kdb, bervagas, sorszIntra, kod, sorszam;
};

// One row of the weekend carry-over list `temp_hetvege`.
struct CarryOverRow {
    QString hkod, htenyeszto, hcim, hdb, hbervagas;
};

// The lists of the slaughter lists screen.
enum class SlaughterList {
    DailyItems, // one day, item by item, in recording order
    MonthlyItems, // one month, item by item, in recording order
    MonthlyPerDay, // one month, summed per day
    YearlyItems, // one year, item by item, in date order
    YearlyPerMonth, // one year, summed per month number
    YearlyPerDay, // one year, summed per day
};

// Delivery classes of the statistics, in the order of the screen's drop-down.
enum class StatisticsClass {
    Own,
    Contract,
    Foreign,
    Domestic,
    Household,
    LargeContract
};

class SlaughterStore {
public:
    explicit SlaughterStore(Database &db) : m_db(db) {}

    // --- deliveries not yet fully slaughtered ---
    // Newest arrival first (date, then hour): datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas.
    void openDeliveries(ResultModel &model);
    // The posting screen's list, by arrival date: kod,datum,db,tenyeszet,cim,bervagas,sorsz_intra.
    void openDeliveriesForPosting(ResultModel &model);
    // The delivery at `row` of a delivery list filled by this store (open or all deliveries, or a
    // tracking search), with its handed-over total read now.
    OpenDelivery openDelivery(const ResultModel &list, int row);

    // --- slaughter records of one delivery ---
    // SUM(db) of the delivery's records: null when it has none.
    QVariant handedOverSum(const QString &key);
    // The same as a count: 0 when the delivery has no records.
    int handedOverTotal(const QString &key);
    void recordsForRecording(ResultModel &model, const QString &key); // datum,db,szallas
    void recordsForPosting(ResultModel &model, const QString &key); // datum,db,tenyeszet,cim
    void recordsForTracking(ResultModel &model, const QString &key); // every column, newest first

    // Stores one slaughter record and, when the delivery's handed-over total reaches or exceeds
    // `received`, flags the delivery fully slaughtered, in one transaction. The delivery rows are
    // locked first, so the total is read after every other workstation's record of the same
    // delivery has been committed. A count above the remainder is stored only when confirmed.
    RecordOutcome recordSlaughter(const SlaughterRecord &record, int received, bool overCountConfirmed);

    // --- daily posting list (shared) ---
    void postingList(ResultModel &model);
    void addPosting(const PostingRow &row);
    void clearPostingList();

    // --- tracking ---
    void allDeliveries(ResultModel &model);
    void deliveriesByKey(ResultModel &model, const QString &key);
    void deliveriesByPeriod(ResultModel &model, const QString &period);

    // --- slaughter lists ---
    // period: the period text without "%" ("2023-06-20", "2023-06", "2023").
    void slaughterList(FillTarget model, SlaughterList list, const QString &period);
    // The list's total head count: null when nothing matched.
    QVariant slaughterListTotal(SlaughterList list, const QString &period);

    // --- weekend carry-over list (shared) ---
    void carryOverList(ResultModel &model);
    void addCarryOver(const CarryOverRow &row);
    void clearCarryOverList();

    // --- statistics ---
    static QStringList statisticsClassCaptions();
    void statisticsByPeriod(FillTarget model, StatisticsClass cls, const QString &period);
    // from/to: "YYYY-MM-DD", both ends included.
    void statisticsByRange(FillTarget model, StatisticsClass cls, const QString &from, const QString &to);
    // The total head count of a statistics list: SUM(db) over the listed rows exactly as the
    // server would compute it over the same rows (serverSum), null for an empty list. Summed from
    // the rows already read rather than by a second statement over the same join, so the total
    // always describes the rows shown, even when another workstation records meanwhile.
    static QVariant statisticsTotal(const ResultModel &list);

private:
    Database &m_db;
};

} // namespace vz::slaughter
