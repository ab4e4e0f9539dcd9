/*
 * Reads what the control panel needs from the database and hands it on as lists and small structs.
 * Each method runs one SELECT through the shared Database and picks the columns by position, so a
 * statement's column list and the value() indexes must be changed together. Finding no row is not
 * an error here: the caller gets an empty result.
 */
#include "app/control_panel_store.h"
#include "data/database.h"
#include "data/schema.h"

#include <QSqlQuery>

namespace vz {

namespace {
constexpr auto kLoginNames = "SELECT user  FROM login ORDER BY user ASC ";
constexpr auto kLoginRow = "SELECT user, password, level  FROM login WHERE user=:puser";
// DATABASE() limits the list to the connection's own database, so a table of the same name
// elsewhere on the server does not count.
constexpr auto kExistingTables = "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()";
constexpr auto kNewestMessage = "SELECT id,time,sender,delim,receiver,message FROM chatdb  ORDER BY id DESC LIMIT 1";
} // namespace

QStringList ControlPanelStore::loginNames()
{
    QStringList names;
    QSqlQuery q = m_db.select(QString::fromLatin1(kLoginNames));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList ControlPanelStore::missingTables()
{
    // Starts from the full list and strikes out each table found; what is left is missing. Names
    // must match in case too.
    QStringList missing = schemaTables();
    QSqlQuery q = m_db.select(QString::fromLatin1(kExistingTables));
    while (q.next())
        missing.removeAll(q.value(0).toString());
    return missing;
}

LoginRow ControlPanelStore::loginRow(const QString &user)
{
    LoginRow row;
    QSqlQuery q = m_db.select(QString::fromLatin1(kLoginRow), {{QStringLiteral("puser"), user}});
    if (q.next()) {
        row.user = q.value(0).toString();
        row.password = q.value(1).toString();
        row.level = q.value(2).toString();
    }
    return row;
}

std::optional<ChatMessage> ControlPanelStore::newestMessage()
{
    QSqlQuery q = m_db.select(QString::fromLatin1(kNewestMessage));
    if (!q.next())
        return std::nullopt;
    ChatMessage m;
    m.id = q.value(0).toLongLong();
    m.time = q.value(1).toString();
    m.sender = q.value(2).toString();
    // Column 3 is delim, which ChatMessage does not hold, hence the jump from 2 to 4.
    m.receiver = q.value(4).toString();
    m.message = q.value(5).toString();
    return m;
}

} // namespace vz
