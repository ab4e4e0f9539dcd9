#pragma once
#include <QString>
#include <QStringList>

namespace vz {
class Database;

// The schema shipped with the program (db/schema.sql, built in as a resource).
QString bundledSchemaSql();
// Splits a script of statements separated by ";" at line ends (comments dropped).
QStringList splitSqlScript(const QString &script);
// Creates every table that does not exist yet, and the gut-processing counter row.
void createSchema(Database &db, const QString &script = bundledSchemaSql());
// Every table name, in schema order: the 27 of the plant's database, then the program's own
// (stored orders, the edit history).
QStringList schemaTables();
} // namespace vz
