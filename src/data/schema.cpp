/*
 * Reads the SQL script built into the program, cuts it into single statements and runs them in
 * script order on a Database. The list of table names is separate: it is fixed in the code, not
 * taken from the script, so a new table has to be added in both.
 */
#include "data/schema.h"
#include "data/database.h"
#include "data/errors.h"

#include <QFile>

namespace vz {

QString bundledSchemaSql()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("A beépített adatbázis-séma nem olvasható."));
    return QString::fromUtf8(f.readAll());
}

// Works by lines, without parsing SQL: a statement ends only where a trimmed line ends in ";". A
// ";" in mid-line does not split, and neither does one followed by a comment on the same line.
// Only lines that start with "--" are dropped.
QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
            continue;
        // The untrimmed line is added with its line break, so words of neighbouring lines stay
        // apart.
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            // Trimming first makes ";" the last character, the one chop removes.
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // A last statement without ";" still counts.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void createSchema(Database &db, const QString &script)
{
    for (const QString &st : splitSqlScript(script))
        db.exec(st);
}

QStringList schemaTables()
{
    return {QStringLiteral("beszallitasok"),   QStringLiteral("vagas"),          QStringLiteral("bervagas"),
            QStringLiteral("sajatvagas"),      QStringLiteral("temp_kiir"),      QStringLiteral("temp_hetvege"),
            QStringLiteral("kobzas"),          QStringLiteral("kabito"),         QStringLiteral("atev"),
            QStringLiteral("tszemelyek"),      QStringLiteral("tszemelyeknev"),  QStringLiteral("szennyesbelfold"),
            QStringLiteral("szennyeskulfold"), QStringLiteral("tisztaovezeti"),  QStringLiteral("tceg"),
            QStringLiteral("trendszam"),       QStringLiteral("belsorsz"),       QStringLiteral("belsor"),
            QStringLiteral("beltetel"),        QStringLiteral("bdolgozo"),       QStringLiteral("bvevo"),
            QStringLiteral("karbantartas"),    QStringLiteral("csomagolo"),      QStringLiteral("login"),
            QStringLiteral("chatuser"),        QStringLiteral("chatdb"),         QStringLiteral("bolt"),
            QStringLiteral("rendeles"),        QStringLiteral("rendeles_tetel"), QStringLiteral("valtozasnaplo"),
            QStringLiteral("foglalas")};
}

} // namespace vz
