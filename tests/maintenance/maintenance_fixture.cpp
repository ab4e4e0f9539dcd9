/*
 * Writes and reads `karbantartas` rows with plain SQL, past the screens under test, and ties a
 * screen registry to a TestEnv. The context holds a bare pointer to the registry that
 * MaintenanceEnv owns, so boards and other users of the context must be gone before it. Between
 * tests the kept windows are hidden, not destroyed.
 */
#include "maintenance_fixture.h"
#include "maintenance/maintenance_screens.h"

#include <QSqlRecord>
#include <QWidget>

namespace vz::test {

QString insertTicket(Database &db, const TicketData &t)
{
    db.exec("INSERT INTO karbantartas (kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet) VALUES "
            "(:pkod,:pmegnev,:phiba,:pbdatum,:pldatum,:plezarva,:peltelt,:pmuvelet)",
            {{"pkod", t.kod},
             {"pmegnev", t.megnev},
             {"phiba", t.hiba},
             {"pbdatum", t.bdatum},
             {"pldatum", t.ldatum},
             {"plezarva", t.lezarva},
             {"peltelt", t.eltelt},
             {"pmuvelet", t.muvelet}});
    return QString::number(db.lastInsertId());
}

QVariantMap ticketRow(Database &db, const QString &id)
{
    QSqlQuery q = db.select("SELECT * FROM karbantartas WHERE ID = :pID", {{"pID", id}});
    // Stays empty when no ticket has this ID.
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

std::unique_ptr<Database> otherWorkstation(const TestEnv &env)
{
    // Qt tells connections apart by name, so this one needs a name of its own.
    auto db = std::make_unique<Database>(QStringLiteral("vz_test_other_") + env.dbName);
    db->open(env.db.settings());
    return db;
}

MaintenanceEnv::MaintenanceEnv(const QString &databaseName) : env(databaseName)
{
    registry = std::make_unique<ScreenRegistry>();
    registerMaintenanceScreens(*registry);
    env.ctx.screens = registry.get();
}

MaintenanceEnv::~MaintenanceEnv()
{
    registry.reset();
}

void MaintenanceEnv::reset()
{
    // Hides the windows before the tables are emptied beneath them.
    for (const QString &key : registry->keys())
        if (QWidget *w = registry->existingInstance(key))
            w->hide();
    env.reset();
}

} // namespace vz::test
