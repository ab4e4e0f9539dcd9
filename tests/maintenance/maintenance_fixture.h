#pragma once
// Known tickets for the maintenance tests, written straight into the test database, and the
// registry the board finds the fault report and the ticket actions screen in.
#include "data/database.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/screen_registry.h"

#include <QString>
#include <memory>

namespace vz::test {

struct TicketData {
    QString kod = QStringLiteral("3");
    QString megnev = QStringLiteral("Húsvizsgálat eszközfertőtlenítő");
    QString hiba = QStringLiteral("Rozsdás");
    QString bdatum = QStringLiteral("2021-03-01");
    QString ldatum{};
    QString lezarva{};
    QString eltelt{};
    QString muvelet{};
};

// Returns the new ticket's ID.
QString insertTicket(Database &db, const TicketData &t);

// One row of `karbantartas` by ID, column name -> value.
QVariantMap ticketRow(Database &db, const QString &id);

// A second connection to the test database: another workstation.
std::unique_ptr<Database> otherWorkstation(const TestEnv &env);

// The test environment with the maintenance screens registered (the start-up windows of the
// fault report and the ticket actions are kept by the registry).
struct MaintenanceEnv {
    explicit MaintenanceEnv(const QString &databaseName);
    ~MaintenanceEnv();
    // Empties the tables and the dialogs, hides the kept windows.
    void reset();
    TestEnv env;
    std::unique_ptr<ScreenRegistry> registry;
};

} // namespace vz::test
