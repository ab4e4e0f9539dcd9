// The gate store against the real server: the logs written as given, deleted and completed by
// key (identical rows are common at a gate), the period searches, the deliveries of one origin,
// the name lists in Hungarian order, and the list of who is on site now.
#include "audit/history_rows.h"
#include "data/result_model.h"
#include "gates/gates_store.h"
#include "gates_fixture.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vz;
using namespace vz::gates;
using namespace vz::test;

Q_DECLARE_METATYPE(vz::gates::GateLog)

class GatesStoreTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    GatesStore *store = nullptr;
    const ChangeAuthor author{QStringLiteral("Portás Péter"), QStringLiteral("KAPU-1")};

    // Writes one row of the given log with these values (personnel: the plate is the name).
    void record(GateLog log, const QString &datum, const QString &who, const QString &arrival, const QString &departure)
    {
        switch (log) {
        case GateLog::Personnel:
            store->recordPersonnel({datum, who, arrival, departure});
            break;
        case GateLog::DirtyDomestic:
            store->recordVehicle(Origin::Domestic, {datum, QStringLiteral("Mezőtúr"), who, arrival, departure});
            break;
        case GateLog::DirtyForeign:
            store->recordVehicle(Origin::Foreign, {datum, QStringLiteral("Arad"), who, arrival, departure});
            break;
        case GateLog::CleanZone:
            store->recordCleanZone({datum, QStringLiteral("Frigo-Trans Kft."), who, arrival, departure});
            break;
        }
    }
    static QString table(GateLog log)
    {
        switch (log) {
        case GateLog::Personnel:
            return QStringLiteral("tszemelyek");
        case GateLog::DirtyDomestic:
            return QStringLiteral("szennyesbelfold");
        case GateLog::DirtyForeign:
            return QStringLiteral("szennyeskulfold");
        case GateLog::CleanZone:
            return QStringLiteral("tisztaovezeti");
        }
        return {};
    }
    static QString whoColumn(GateLog log) { return log == GateLog::Personnel ? "nev" : "rendszam"; }

    static void addLogs()
    {
        QTest::addColumn<GateLog>("log");
        QTest::newRow("personnel") << GateLog::Personnel;
        QTest::newRow("dirty domestic") << GateLog::DirtyDomestic;
        QTest::newRow("dirty foreign") << GateLog::DirtyForeign;
        QTest::newRow("clean zone") << GateLog::CleanZone;
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_gates_store"));
        store = new GatesStore(env->db);
    }
    void cleanupTestCase()
    {
        delete store;
        delete env;
    }
    void init() { env->reset(); }

    // Two identical rows: deleting the selected one leaves its twin; a departure set on one row
    // changes that row only.
    void rowsAreDeletedAndCompletedByKey_data() { addLogs(); }
    void rowsAreDeletedAndCompletedByKey()
    {
        QFETCH(GateLog, log);
        for (int i = 0; i < 3; ++i)
            record(log, "2024-03-05", "ABC-123", "08:20", "");
        ResultModel m;
        store->entryLog(m, log);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnCount(), int(m.columns().size()) - 1); // the key is read but not shown
        const qint64 first = m.value(0, "id").toLongLong(), second = m.value(1, "id").toLongLong();
        QVERIFY(first != second);

        QCOMPARE(store->deleteLogRow(log, first, author), 1);
        QCOMPARE(store->deleteLogRow(log, first, author), 0); // gone already: nothing else goes with it
        QCOMPARE(store->setDeparture(log, second, "15:40", author), 1);
        const QString cols = QStringLiteral("datum,%1,erkezes,tavozas").arg(whoColumn(log));
        QStringList rows = tableRows(env->db, table(log), cols);
        rows.sort();
        QCOMPARE(rows, (QStringList{"2024-03-05|ABC-123|08:20|", "2024-03-05|ABC-123|08:20|15:40"}));

        // The delete left the whole row in the edit history, the departure its one changed value;
        // the second delete, which found nothing, left nothing.
        const QString t = table(log), f = QString::number(first), s = QString::number(second);
        const QString by = author.user, at = author.workstation;
        QStringList expected;
        expected << historyRow("törlés", t, f, "datum", "2024-03-05", "-", by, at);
        if (log == GateLog::DirtyDomestic || log == GateLog::DirtyForeign)
            expected << historyRow("törlés", t, f, "helyseg", log == GateLog::DirtyDomestic ? "Mezőtúr" : "Arad", "-",
                                   by, at);
        if (log == GateLog::CleanZone)
            expected << historyRow("törlés", t, f, "ceg", "Frigo-Trans Kft.", "-", by, at);
        expected << historyRow("törlés", t, f, whoColumn(log), "ABC-123", "-", by, at)
                 << historyRow("törlés", t, f, "erkezes", "08:20", "-", by, at)
                 << historyRow("törlés", t, f, "tavozas", "", "-", by, at)
                 << historyRow("módosítás", t, s, "tavozas", "", "15:40", by, at);
        QCOMPARE(historyRows(env->db), expected);
    }

    // A period selects by the start of the date; newest day and latest arrival first.
    void searchSelectsThePeriodLatestFirst_data() { addLogs(); }
    void searchSelectsThePeriodLatestFirst()
    {
        QFETCH(GateLog, log);
        record(log, "2024-03-05", "A", "07:30", "09:30");
        record(log, "2024-03-05", "B", "10:00", "11:00");
        record(log, "2024-03-06", "C", "06:00", "07:00");
        record(log, "2024-04-01", "D", "08:00", "09:00");
        record(log, "2023-03-05", "E", "08:00", "09:00");
        ResultModel m;
        store->searchLog(m, log, "2024-03");
        QCOMPARE(modelColumn(m, whoColumn(log)), (QStringList{"C", "B", "A"}));
        store->searchLog(m, log, "2024-03-05");
        QCOMPARE(modelColumn(m, whoColumn(log)), (QStringList{"B", "A"}));
        store->searchLog(m, log, "");
        QCOMPARE(m.rowCount(), 5);
        store->searchLog(m, log, "2024-3");
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columns().last(), QStringLiteral("id"));
    }

    void deliveriesOfOneOriginOnly()
    {
        insertGateDelivery(env->db, {"2024-03-05", "7", "Kovács Béla", "Mezőtúr", "ABC-123", "120", "B"});
        insertGateDelivery(env->db, {"2024-03-06", "14", "Farm SRL", "Arad", "AR-01-XYZ", "200", "K"});
        insertGateDelivery(env->db, {"2024-04-02", "9", "Hof GmbH", "Wien", "W-123", "80", "K"});
        insertGateDelivery(env->db, {"2024-04-03", "10", "Nagy Ödön", "Túrkeve", "DEF-456", "50", "B"});
        ResultModel m;
        store->deliveries(m, Origin::Foreign);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"W-123", "AR-01-XYZ"}));
        store->deliveries(m, Origin::Foreign, "2024-03");
        QCOMPARE(modelColumn(m, "rendszam"), QStringList{"AR-01-XYZ"});
        store->deliveries(m, Origin::Domestic, "2024");
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"DEF-456", "ABC-123"}));
        QCOMPARE(m.columns(), (QStringList{"datum", "ora", "tenyeszet", "cim", "rendszam", "db", "orszag"}));
    }

    // The dirty-zone screens open on every delivery of their origin, newest first, and an empty
    // period lists the same: one delivery mistyped into next month hides none of today's, and
    // old ones are listed too; a period still narrows the list.
    void openingListsEveryDeliveryOfTheOrigin()
    {
        insertGateDelivery(env->db, {"2024-05-03", "10", "Nagy Ödön", "Túrkeve", "B-MISTYPED", "50", "B"});
        insertGateDelivery(env->db, {"2024-04-03", "10", "Nagy Ödön", "Túrkeve", "B-TODAY", "50", "B"});
        insertGateDelivery(env->db, {"2021-03-02", "7", "Kovács Béla", "Mezőtúr", "B-OLD", "120", "B"});
        insertGateDelivery(env->db, {"2024-06-01", "9", "Hof GmbH", "Wien", "K-NEW", "80", "K"});
        insertGateDelivery(env->db, {"2019-04-30", "9", "Farm SRL", "Arad", "K-OLD", "200", "K"});
        insertGateDelivery(env->db, {"ismeretlen", "", "Hof GmbH", "Wien", "K-ODD", "1", "K"});
        ResultModel m;
        store->deliveries(m, Origin::Domestic);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"B-MISTYPED", "B-TODAY", "B-OLD"}));
        QCOMPARE(m.columns(), (QStringList{"datum", "ora", "tenyeszet", "cim", "rendszam", "db", "orszag"}));
        store->deliveries(m, Origin::Domestic, QString());
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"B-MISTYPED", "B-TODAY", "B-OLD"}));
        store->deliveries(m, Origin::Foreign);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"K-ODD", "K-NEW", "K-OLD"}));
        store->deliveries(m, Origin::Domestic, "2024-04");
        QCOMPARE(modelColumn(m, "rendszam"), QStringList{"B-TODAY"});
    }

    // Each entry screen's log is the whole log, latest day and arrival first, a mistyped future
    // day included.
    void entryLogListsEveryRow()
    {
        record(GateLog::DirtyDomestic, "2024-05-03", "MISTYPED", "06:00", "");
        record(GateLog::DirtyDomestic, "2024-04-03", "NEW-1", "06:00", "");
        record(GateLog::DirtyDomestic, "2024-04-03", "NEW-2", "09:30", "11:30");
        record(GateLog::DirtyDomestic, "2021-12-24", "OLDER", "07:00", "09:00");
        record(GateLog::DirtyForeign, "2024-09-01", "FOREIGN", "07:00", "09:00");
        ResultModel m;
        store->entryLog(m, GateLog::DirtyDomestic);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"MISTYPED", "NEW-2", "NEW-1", "OLDER"}));
        QCOMPARE(m.columns(), (QStringList{"datum", "helyseg", "rendszam", "erkezes", "tavozas", "id"}));
        store->entryLog(m, GateLog::DirtyForeign);
        QCOMPARE(modelColumn(m, "rendszam"), QStringList{"FOREIGN"});
    }

    // Names are trimmed, kept twice when added twice, and listed in Hungarian order (cs after c
    // and cz, ö after o).
    void listsInHungarianOrder()
    {
        for (const char *n : {"Dénes Anna", " Csonka Géza ", "Czakó Ede", "Cukor Béla", "Őri Ottó", "Orbán Pál"})
            store->addPersonName(QString::fromUtf8(n));
        store->addPersonName("Czakó Ede");
        QCOMPARE(store->personNames(),
                 (QStringList{"Cukor Béla", "Czakó Ede", "Czakó Ede", "Csonka Géza", "Dénes Anna", "Orbán Pál",
                              "Őri Ottó"}));
        store->addCompany("  Zsák Kft. ");
        store->addCompany("Zala Hús Kft.");
        QCOMPARE(store->companies(), (QStringList{"Zala Hús Kft.", "Zsák Kft."}));
        store->addPlate(" XYZ-999");
        store->addPlate("ABC-123");
        QCOMPARE(store->plates(), (QStringList{"ABC-123", "XYZ-999"}));
    }

    // Everyone whose departure is empty or still ahead, at every gate and whatever the day they
    // came; those inside for more than a day are flagged.
    void onSiteListsEveryoneStillInside()
    {
        const QDateTime now(QDate(2024, 3, 5), QTime(8, 30));
        store->recordPersonnel({"2024-03-05", "Kiss Béla", "08:20", ""});
        store->recordPersonnel({"2024-03-05", "Nagy Éva", "07:30", "08:10"}); // left
        store->recordPersonnel({"2024-03-05", "Bent Bea", "07:30", "15:40"}); // leaves later
        store->recordPersonnel({"2024-03-04", "Éjjeliőr Ede", "22:00", ""}); // past midnight
        store->recordPersonnel({"2024-03-03", "Régi Rita", "08:00", ""}); // two days ago, never left
        store->recordPersonnel({"2023-11-20", "Elfelejtett Elek", "08:00", ""}); // never checked out
        store->recordPersonnel({"2024-03-05", "Korai Kata", "06:10", ":"}); // stored without a time
        store->recordVehicle(Origin::Domestic, {"2024-03-05", "Mezőtúr", "ABC-123", "09:00", ""});
        store->recordVehicle(Origin::Domestic, {"2024-03-05", "Túrkeve", "DEF-456", "07:00", "09:00"}); // ahead
        store->recordVehicle(Origin::Domestic, {"2024-03-05", "Szolnok", "GHI-789", "06:00", "08:00"}); // left
        store->recordVehicle(Origin::Foreign, {"2024-03-04", "Arad", "AR-01-XYZ", "23:10", "26:10"}); // 02:10
        store->recordVehicle(Origin::Foreign, {"2024-03-04", "Wien", "W-22", "22:00", "26:40"}); // 02:40 today
        store->recordCleanZone({"2024-03-05", "Frigo-Trans Kft.", "FRI-001", "06:40", ""});
        store->recordCleanZone({"2024-03-05", "Zala Hús Kft.", "ZAL-002", "06:40", "07:40"}); // left
        ResultModel m;
        store->onSite(m, now);
        QCOMPARE(m.columns(), (QStringList{"kapu", "datum", "megnevezes", "erkezes", "tavozas", "megjegyzes"}));
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m.columnCount(); ++c)
                cells << m.text(r, c);
            rows << cells.join('|');
        }
        QCOMPARE(rows,
                 (QStringList{
                     "Személyi bejárat|2023-11-20|Elfelejtett Elek|08:00||" + onSiteOverADay,
                     "Személyi bejárat|2024-03-03|Régi Rita|08:00||" + onSiteOverADay,
                     "Személyi bejárat|2024-03-04|Éjjeliőr Ede|22:00||",
                     "Személyi bejárat|2024-03-05|Korai Kata|06:10||",
                     "Személyi bejárat|2024-03-05|Bent Bea|07:30|15:40|",
                     "Személyi bejárat|2024-03-05|Kiss Béla|08:20||",
                     "Szennyes övezet - belföldi|2024-03-05|DEF-456 - Túrkeve|07:00|09:00|",
                     "Szennyes övezet - belföldi|2024-03-05|ABC-123 - Mezőtúr|09:00||",
                     "Tiszta övezeti kapu|2024-03-05|FRI-001 - Frigo-Trans Kft.|06:40||",
                 }));
        // At 02:20 the vehicle leaving at 26:40 of the day before is still inside.
        store->onSite(m, QDateTime(QDate(2024, 3, 5), QTime(2, 20)));
        QVERIFY(modelColumn(m, "megnevezes").contains("W-22 - Wien"));
        QVERIFY(!modelColumn(m, "megnevezes").contains("AR-01-XYZ - Arad"));
    }
};

QTEST_GUILESS_MAIN(GatesStoreTest)
#include "test_gates_store.moc"
