#pragma once
// Every statement of the gut-processing screens: issuing batch serials, the slaughter days of a
// batch, closing, delivery, unlocking, the lists, the workers and the recall chain.
//
// A batch changes state only where its state allows it: a day is attached to an open batch and a
// buyer to a closed, undelivered one, each in one statement with the state in its condition, so a
// batch that another workstation closed or unlocked meanwhile is left alone and the caller learns
// that nothing changed.
#include "gut/gut_rules.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vz {

class Database;
class FillTarget;
class ResultModel;

namespace gut {

// One batch to issue, as the serial screen's inputs hold it.
struct BatchIssue {
    QString number; // "Kiadandó sorszám:" as it stands
    QString proposed; // the counter value the screen proposed; a number equal to it was not typed
    QString kdatum; // issue date "YYYY-MM-DD"
    QString tartalom;
    QString tarolo;
    QString gyarto; // the chosen manufacturer
    QString keszito; // responsible workers as stored (workersText)
    // Foreign manufacturer only (empty for the own one):
    QString lezarva; // production day
    QString fogyaszthato; // shelf-life date
    QString db; // quantity
    QString gyartazon; // manufacturer id, upper case
};

struct IssueOutcome {
    enum Status {
        Issued,
        SerialTaken // a batch with this serial exists already: nothing was stored
    } status = Issued;
    QString serial; // the serial stored (or refused)
    QString number; // the counter value or typed number the serial was made of
    // The user had not typed a number and the one proposed was no longer free (another
    // workstation issued it, or it was typed ahead of the counter): the batch got the first free
    // serial from the counter on instead.
    bool proposalReplaced = false;
    QString nextCounter; // the counter after the issue (unchanged when refused)
};

// The batch values the other screens show and print, as stored.
struct Batch {
    QString id;
    QString sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, keszito, db, gyarto, gyartazon;
    BatchState state() const { return batchState(lezarva, kidatum); }
};

class GutStore {
public:
    explicit GutStore(Database &db) : m_db(db) {}

    // --- serial issue ---
    // Every batch, newest first: ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,
    // kidatum,keszito,db,gyarto,gyartazon.
    void issuedBatches(FillTarget model);
    // The next serial number as the counter row holds it (text; empty when the row is missing).
    QString counter();
    // Issues one batch in one transaction: the counter row is locked and the batch inserted. A
    // number the user typed makes the serial, refused when it exists, and the counter advances by
    // one from its locked value. Otherwise the batch gets the first serial from the locked value
    // on that no batch holds, and the counter moves past it.
    // Throws ConversionError when the counter is not a whole number (nothing stored).
    IssueOutcome issueBatch(const BatchIssue &issue);
    // The batch with this serial (the newest one, should old data hold it twice).
    std::optional<Batch> batch(const QString &serial);
    // The batch of an issued-list row filled by issuedBatches().
    static Batch batchOfRow(const ResultModel &issued, int row);

    // --- workers ---
    QStringList workerNames(); // ascending
    void workers(ResultModel &model); // ID, nev, ascending by name
    void addWorker(const QString &name);

    // --- daily items ---
    // Serials of open batches, newest first.
    QStringList openSerials();
    // sorszam,tdatum of the batch's days, newest day first.
    void batchDays(ResultModel &model, const QString &serial);
    // Every slaughter lot of one day: datum,sorsz_intra,kod,tenyeszet,cim,db and, with
    // withArrival, bdatum.
    void slaughterLotsOfDay(ResultModel &model, const QString &day, bool withArrival);
    // Attaches a slaughter day to the batch when it is still open; false when nothing was stored
    // (the batch was closed or removed meanwhile).
    bool addDay(const QString &serial, const QString &day);

    // --- closing and delivery ---
    void openBatches(ResultModel &model); // sorszam,kdatum,tartalom,tarolo
    void closedUndelivered(ResultModel &model); // ...,lezarva,fogyaszthato,cimzett,kidatum,db
    void stock(ResultModel &model); // tartalom,keszlet,tarolo,osszesdb
    QStringList closedContents(); // contents that have closed batches
    QStringList buyers(); // vneve, ascending
    // The batch's slaughter days, oldest first, joined by ", " (empty without days).
    QString daysText(const QString &serial);
    // Stores the close date, consumable-until date and quantity of a batch that is not delivered
    // (closing again overwrites them); false when nothing was stored.
    bool closeBatch(const QString &serial, const QString &lezarva, const QString &fogyaszthato, const QString &db);
    // Records buyer and delivery date of a closed, undelivered batch; false when the batch is not
    // in that state any more (nothing stored).
    bool deliverBatch(const QString &serial, const QString &buyer, const QString &kidatum);
    // The closed batches of one content, delivered or not (the printed list).
    void closedOfContent(ResultModel &model, const QString &content);

    // --- traceability ---
    // Puts a batch back to open: close date, consumable-until date, buyer, delivery date and
    // quantity emptied. Returns the number of rows changed (0 for an unknown id).
    int unlockBatch(const QString &id);

    // --- lists ---
    void deliveredToBuyer(ResultModel &model, const QString &buyer);
    void deliveredBetween(ResultModel &model, const QString &from, const QString &to);
    void deliveredBetweenToBuyer(ResultModel &model, const QString &from, const QString &to, const QString &buyer);
    struct Summary {
        QString min, max, total; // earliest and latest close date, sum of quantities; empty for none
    };
    Summary deliveredSummary(const QString &from, const QString &to, const QString &buyer);

    // --- recall chain ---
    // The batch's distinct slaughter days, oldest first.
    QStringList recallDays(const QString &serial);
    // The slaughter lots of those days, by day and delivery:
    // datum,sorsz_intra,kod,tenyeszet,cim,kitkod (the delivery's holding code),db (summed per
    // delivery and day).
    void recallDeliveries(ResultModel &model, const QString &serial);
    // This batch and every batch sharing one of its days, with buyer and delivery date:
    // sorszam,tartalom,tarolo,lezarva,cimzett,kidatum.
    void recallBatches(ResultModel &model, const QString &serial);

private:
    Database &m_db;
};

} // namespace gut
} // namespace vz
