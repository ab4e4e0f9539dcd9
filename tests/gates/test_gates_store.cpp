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
using namespace vz::test;

Q_DECLARE_METATYPE(vz::GateLog)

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
        store->recentLog(m, log);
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

    // The dirty-zone screens open on the recent window: each origin's deliveries dated within
    // recentDays of that origin's own newest one (31 days before it is in, 32 out), the older ones
    // still reached with a period; a newest text that is no date lists them all.
    void recentDeliveriesOfEachOrigin()
    {
        QCOMPARE(GatesStore::recentDays, 31);
        insertGateDelivery(env->db, {"2024-04-03", "10", "Nagy Ödön", "Túrkeve", "B-NEW", "50", "B"});
        insertGateDelivery(env->db, {"2024-03-03", "8", "Kovács Béla", "Mezőtúr", "B-EDGE", "120", "B"});
        insertGateDelivery(env->db, {"2024-03-02", "7", "Kovács Béla", "Mezőtúr", "B-OLD", "120", "B"});
        insertGateDelivery(env->db, {"2024-06-01", "9", "Hof GmbH", "Wien", "K-NEW", "80", "K"});
        insertGateDelivery(env->db, {"2024-05-01", "9", "Farm SRL", "Arad", "K-EDGE", "200", "K"});
        insertGateDelivery(env->db, {"2024-04-30", "9", "Farm SRL", "Arad", "K-OLD", "200", "K"});
        ResultModel m;
        store->recentDeliveries(m, Origin::Domestic);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"B-NEW", "B-EDGE"}));
        QCOMPARE(m.columns(), (QStringList{"datum", "ora", "tenyeszet", "cim", "rendszam", "db", "orszag"}));
        store->recentDeliveries(m, Origin::Foreign);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"K-NEW", "K-EDGE"}));
        store->deliveries(m, Origin::Domestic, "2024-03-02");
        QCOMPARE(modelColumn(m, "rendszam"), QStringList{"B-OLD"});

        // A text led by a tab sorts before '' on the server (blank-padded comparison): it is listed too.
        insertGateDelivery(env->db, {"ismeretlen", "", "Hof GmbH", "Wien", "K-ODD", "1", "K"});
        insertGateDelivery(env->db, {"\tmúlt héten\n", "", "Hof GmbH", "Wien", "K-TAB", "1", "K"});
        store->recentDeliveries(m, Origin::Foreign);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"K-ODD", "K-NEW", "K-EDGE", "K-OLD", "K-TAB"}));
        env->reset();
        store->recentDeliveries(m, Origin::Domestic);
        QCOMPARE(m.rowCount(), 0);
    }

    // The dirty-zone log opens on the rows within recentDays of its newest row, latest arrival
    // first; an earlier `since` (an entry stored for an older delivery) widens it, a later one
    // never narrows it.
    void recentLogWindow()
    {
        record(GateLog::DirtyDomestic, "2024-04-03", "NEW-1", "06:00", "");
        record(GateLog::DirtyDomestic, "2024-04-03", "NEW-2", "09:30", "11:30");
        record(GateLog::DirtyDomestic, "2024-03-03", "EDGE", "07:00", "09:00");
        record(GateLog::DirtyDomestic, "2024-03-02", "OLD", "07:00", "09:00");
        record(GateLog::DirtyDomestic, "2023-12-24", "OLDER", "07:00", "09:00");
        record(GateLog::DirtyForeign, "2024-09-01", "FOREIGN", "07:00", "09:00");
        ResultModel m;
        store->recentLog(m, GateLog::DirtyDomestic);
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"NEW-2", "NEW-1", "EDGE"}));
        QCOMPARE(m.columns(), (QStringList{"datum", "helyseg", "rendszam", "erkezes", "tavozas", "id"}));
        store->recentLog(m, GateLog::DirtyDomestic, "2024-03-10");
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"NEW-2", "NEW-1", "EDGE"}));
        store->recentLog(m, GateLog::DirtyDomestic, "2024-03-02");
        QCOMPARE(modelColumn(m, "rendszam"), (QStringList{"NEW-2", "NEW-1", "EDGE", "OLD"}));
        store->recentLog(m, GateLog::DirtyForeign);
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

    // Persons and dirty-zone vehicles without a departure, arrived today or yesterday (a stay
    // past midnight); the clean-zone gate, departed ones and older rows are not listed.
    void onSiteListsStaysWithoutDeparture()
    {
        const QDate today(2024, 3, 5);
        store->recordPersonnel({"2024-03-05", "Kiss Béla", "08:20", ""});
        store->recordPersonnel({"2024-03-05", "Nagy Éva", "07:30", "15:40"}); // left
        store->recordPersonnel({"2024-03-04", "Éjjeliőr Ede", "22:00", ""}); // past midnight
        store->recordPersonnel({"2024-03-03", "Régi Rita", "08:00", ""}); // two days ago
        store->recordPersonnel({"2024-03-06", "Holnapi Hugó", "08:00", ""}); // tomorrow
        store->recordPersonnel({"2024-03-05", "Korai Kata", "06:10", ":"}); // stored without a time
        store->recordVehicle(Origin::Domestic, {"2024-03-05", "Mezőtúr", "ABC-123", "09:00", ""});
        store->recordVehicle(Origin::Domestic, {"2024-03-05", "Túrkeve", "DEF-456", "07:00", "09:00"});
        store->recordVehicle(Origin::Foreign, {"2024-03-04", "Arad", "AR-01-XYZ", "23:10", ""});
        store->recordCleanZone({"2024-03-05", "Frigo-Trans Kft.", "FRI-001", "06:40", ""});
        ResultModel m;
        store->onSite(m, today);
        QCOMPARE(m.columns(), (QStringList{"kapu", "datum", "megnevezes", "erkezes"}));
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r)
            rows << QStringList{m.text(r, 0), m.text(r, 1), m.text(r, 2), m.text(r, 3)}.join('|');
        QCOMPARE(rows,
                 (QStringList{
                     "Személyi bejárat|2024-03-04|Éjjeliőr Ede|22:00",
                     "Személyi bejárat|2024-03-05|Korai Kata|06:10",
                     "Személyi bejárat|2024-03-05|Kiss Béla|08:20",
                     "Szennyes övezet - belföldi|2024-03-05|ABC-123 - Mezőtúr|09:00",
                     "Szennyes övezet - külföldi|2024-03-04|AR-01-XYZ - Arad|23:10",
                 }));
        // The next day the stay from the 4th is no longer counted as a stay past midnight.
        store->onSite(m, today.addDays(1));
        QCOMPARE(modelColumn(m, "megnevezes"),
                 (QStringList{"Korai Kata", "Kiss Béla", "Holnapi Hugó", "ABC-123 - Mezőtúr"}));
    }
};

QTEST_GUILESS_MAIN(GatesStoreTest)
#include "test_gates_store.moc"
