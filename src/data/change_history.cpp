/*
 * Keeps a column-by-column history of row changes in `valtozasnaplo` and searches it. A tracked
 * change runs inside a transaction: the row is read under a lock, the caller's function makes the
 * change, the row is read again, and the differences are written as one history row per column. An
 * insert has no earlier state, so it is read only afterwards, by the key the caller's function
 * returns. Table and column names are checked before they enter the SQL text, while values are
 * bound.
 */
#include "data/change_history.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSysInfo>

namespace vz {

namespace {

// Values are bound as text (never NULL): a missing value is told by its flag.
constexpr const char *kRecord =
    "INSERT INTO valtozasnaplo (idopont, felhasznalo, gep, tabla, kulcs, muvelet, mezo, regi, uj) "
    "VALUES (NOW(), :pfelhasznalo, :pgep, :ptabla, :pkulcs, :pmuvelet, :pmezo, IF(:pvanregi = '1', :pregi, NULL), "
    "IF(:pvanuj = '1', :puj, NULL))";

// The period runs from the first moment of `pkezd` to the last moment of `pveg`; the text is
// looked for in the row key and both values (LIKE with '!' as the escape character).
constexpr const char *kSearch =
    "SELECT DATE_FORMAT(idopont, '%Y-%m-%d %H:%i:%s') AS `Időpont`, felhasznalo AS `Felhasználó`, "
    "gep AS `Munkaállomás`, tabla AS `Tábla`, kulcs AS `Kulcs`, muvelet AS `Művelet`, mezo AS `Mező`, "
    "regi AS `Régi érték`, uj AS `Új érték` FROM valtozasnaplo "
    "WHERE (:pkezd = '' OR idopont >= :pkezd2) AND (:pveg = '' OR idopont < DATE_ADD(:pveg2, INTERVAL 1 DAY)) "
    "AND (:ptabla = '' OR tabla = :ptabla2) AND (:pfelhasznalo = '' OR felhasznalo = :pfelhasznalo2) "
    "AND (:pszoveg = '' OR kulcs LIKE :pminta ESCAPE '!' OR regi LIKE :pminta2 ESCAPE '!' "
    "OR uj LIKE :pminta3 ESCAPE '!') "
    "ORDER BY idopont DESC, id DESC";

constexpr const char *kTables = "SELECT DISTINCT tabla FROM valtozasnaplo ORDER BY tabla";
constexpr const char *kUsers = "SELECT DISTINCT felhasznalo FROM valtozasnaplo ORDER BY felhasznalo";

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// A LIKE pattern that finds the text anywhere, its own % and _ taken literally.
QString containsPattern(const QString &text)
{
    QString escaped;
    // The escape character is itself escaped, or a typed `!` would change the meaning of the
    // character after it. For example, `5%_a!` becomes `%5!%!_a!!%`.
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// NULL equals only NULL, so going from NULL to an empty text counts as a change. Other values are
// compared as text: the number 1 equals "1", but "1.0" differs from "1".
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// The flag for kRecord: "1" makes its IF store the bound text, an empty one makes it store NULL.
// This keeps an empty text apart from a missing value.
QString present(const QVariant &value)
{
    return value.isNull() ? QString() : QStringLiteral("1");
}

QVariant keyText(const QVariant &key)
{
    return key.isNull() ? QVariant(QString()) : QVariant(key.toString());
}

} // namespace

QString thisWorkstation()
{
    static const QString name = QSysInfo::machineHostName();
    return name;
}

// These words are stored in the `muvelet` column, so rewording one leaves the rows already written
// with the old word.
QString changeKindText(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Insert:
        return QStringLiteral("felvétel");
    case ChangeKind::Update:
        return QStringLiteral("módosítás");
    case ChangeKind::Delete:
        return QStringLiteral("törlés");
    }
    return QString();
}

// Names cannot be bound as parameters, so they are checked against a pattern and put in backticks.
// A name such as `a-b` or `2x` throws before any statement is built.
QString quotedName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Érvénytelen tábla- vagy mezőnév: %1").arg(name));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

std::vector<ColumnChange> changedColumns(ChangeKind kind, const QSqlRecord &before, const QSqlRecord &after,
                                         const QString &keyColumn)
{
    std::vector<ColumnChange> changes;
    // A deleted row has no later state, so its columns come from `before`; the other kinds take
    // theirs from `after`.
    const QSqlRecord &shape = kind == ChangeKind::Delete ? before : after;
    for (int i = 0; i < shape.count(); ++i) {
        const QString name = shape.fieldName(i);
        if (name.compare(keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant old = kind == ChangeKind::Insert ? QVariant() : before.value(name);
        const QVariant now = kind == ChangeKind::Delete ? QVariant() : after.value(name);
        // Only updates drop equal values; an insert or delete lists each column but the key, NULL
        // ones included. If `suly` goes from 10 to 12 and `kategoria` stays the same, an update
        // yields one entry, for `suly`.
        if (kind == ChangeKind::Update && sameValue(old, now))
            continue;
        changes.push_back({name, old, now});
    }
    return changes;
}

// FOR UPDATE holds the row until the transaction ends, so this belongs inside one; otherwise the
// row could change between the two reads. No match gives an empty record, which callers test with
// isEmpty().
QSqlRecord ChangeHistory::lockedRow(const QString &tableName, const QString &keyColumn, const QVariant &key)
{
    ResultModel rows;
    m_db.fill(rows,
              QStringLiteral("SELECT * FROM %1 WHERE %2 = :pkulcs FOR UPDATE")
                  .arg(quotedName(tableName), quotedName(keyColumn)),
              {{QStringLiteral("pkulcs"), keyText(key)}});
    QSqlRecord record;
    if (rows.rowCount() == 0)
        return record;
    for (int c = 0; c < rows.columns().size(); ++c) {
        QSqlField field(rows.columns()[c]);
        field.setValue(rows.value(0, c));
        record.append(field);
    }
    return record;
}

// Returns what `change` returned, whether or not history was written. `change` must work on the
// row named by `key`, since only that row is compared.
int ChangeHistory::tracked(const ChangeAuthor &author, ChangeKind kind, const QString &tableName,
                           const QString &keyColumn, const QVariant &key, const std::function<int()> &change)
{
    int affected = 0;
    m_db.transaction([&] {
        const QSqlRecord before = lockedRow(tableName, keyColumn, key);
        affected = change();
        // With no row under the key beforehand there is nothing to compare; the change has still
        // been made.
        if (before.isEmpty())
            return;
        const QSqlRecord after = kind == ChangeKind::Delete ? QSqlRecord() : lockedRow(tableName, keyColumn, key);
        // The row is no longer found under this key, so there is no later state to record.
        if (kind != ChangeKind::Delete && after.isEmpty())
            return;
        if (kind == ChangeKind::Delete && affected == 0)
            return;
        record(author, kind, tableName, key, changedColumns(kind, before, after, keyColumn));
    });
    return affected;
}

QVariant ChangeHistory::trackedInsert(const ChangeAuthor &author, const QString &tableName, const QString &keyColumn,
                                      const std::function<QVariant()> &insert)
{
    QVariant key;
    m_db.transaction([&] {
        // The insert must run first, because its return value is the key by which the new row is
        // read back.
        key = insert();
        const QSqlRecord after = lockedRow(tableName, keyColumn, key);
        record(author, ChangeKind::Insert, tableName, key, changedColumns(ChangeKind::Insert, {}, after, keyColumn));
    });
    return key;
}

void ChangeHistory::record(const ChangeAuthor &author, ChangeKind kind, const QString &tableName, const QVariant &key,
                           const std::vector<ColumnChange> &columns)
{
    if (columns.empty())
        return;
    // tracked() and trackedInsert() call this with their own transaction open, so transaction()
    // has to accept nesting. Called directly, it groups the rows of one change.
    m_db.transaction([&] {
        for (const ColumnChange &c : columns)
            m_db.exec(sql(kRecord),
                      {{QStringLiteral("pfelhasznalo"), author.user},
                       {QStringLiteral("pgep"), author.workstation},
                       {QStringLiteral("ptabla"), tableName},
                       {QStringLiteral("pkulcs"), keyText(key)},
                       {QStringLiteral("pmuvelet"), changeKindText(kind)},
                       {QStringLiteral("pmezo"), c.column},
                       {QStringLiteral("pvanregi"), present(c.before)},
                       {QStringLiteral("pregi"), c.before},
                       {QStringLiteral("pvanuj"), present(c.after)},
                       {QStringLiteral("puj"), c.after}});
    });
}

// An empty filter field makes its condition true, so it restricts nothing; with all of them empty
// the whole history is returned. Each placeholder occurs once in the statement, so a value used
// twice is bound under two names.
void ChangeHistory::search(ResultModel &model, const ChangeFilter &f)
{
    m_db.fill(model, sql(kSearch),
              {{QStringLiteral("pkezd"), f.from},
               {QStringLiteral("pkezd2"), f.from},
               {QStringLiteral("pveg"), f.to},
               {QStringLiteral("pveg2"), f.to},
               {QStringLiteral("ptabla"), f.table},
               {QStringLiteral("ptabla2"), f.table},
               {QStringLiteral("pfelhasznalo"), f.user},
               {QStringLiteral("pfelhasznalo2"), f.user},
               {QStringLiteral("pszoveg"), f.text},
               {QStringLiteral("pminta"), containsPattern(f.text)},
               {QStringLiteral("pminta2"), containsPattern(f.text)},
               {QStringLiteral("pminta3"), containsPattern(f.text)}});
}

// Lists only tables that already have history rows, not every table of the database.
QStringList ChangeHistory::tables()
{
    return firstColumn(m_db.select(sql(kTables)));
}

QStringList ChangeHistory::users()
{
    return firstColumn(m_db.select(sql(kUsers)));
}

} // namespace vz
