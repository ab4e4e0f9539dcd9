// The edit history against the real server: which columns a change names, a change and its
// history rows standing or falling together, and the searches of the history screen.
#include "data/change_history.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "history_rows.h"
#include "support/test_db.h"

#include <QSqlField>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Tests the edit history at three depths: the pure comparison of two records, tracked changes run
// against the test database, and searches over seeded history rows. The comparison cases turn
// value lists into records and the resulting changes into one short text. The tracked cases pass
// the change as a callback and then compare both the data row and the history rows. The search
// cases record entries first and then overwrite their times, so the day limits can be checked to
// the second.
QSqlRecord makeRecord(const QStringList &names, const QVariantList &values)
{
    QSqlRecord r;
    for (int i = 0; i < names.size(); ++i) {
        QSqlField f(names[i]);
        f.setValue(values[i]);
        r.append(f);
    }
    return r;
}

// Writes each change as column:before>after, separated by blanks. NULL shows as "-" and empty text
// as nothing, so "kategoria:->" means NULL became empty text. The arg call with three strings
// fills all places in one pass, so a "%1" inside a value would stay as it is.
QString describe(const std::vector<ColumnChange> &changes)
{
    QStringList parts;
    for (const ColumnChange &c : changes)
        parts << QStringLiteral("%1:%2>%3")
                     .arg(c.column, c.before.isNull() ? "-" : c.before.toString(),
                          c.after.isNull() ? "-" : c.after.toString());
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Lets addColumn and QFETCH carry the enum in a QVariant. It has to stand outside any namespace
// and before the first use.
Q_DECLARE_METATYPE(vz::ChangeKind)

class ChangeHistoryTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // The expected rows in changesAndTheirHistory spell out these two texts, so change them
    // together.
    const ChangeAuthor author{QStringLiteral("Kovács Éva"), QStringLiteral("IRODA-2")};

    // Writes through the connection and not through ChangeHistory, so the insert leaves no history
    // row and the expected lists begin with the first tracked change.
    qint64 addConsignment(const QString &datum, const QString &kategoria, const QString &suly)
    {
        env->db.exec(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES (:a, :b, :c)"),
                     {{"a", datum}, {"b", kategoria}, {"c", suly}});
        return env->db.lastInsertId();
    }
    // Returns "datum|kategoria|suly", or "none" when the row is gone, so one comparison covers
    // both the content and the existence of a row.
    QString consignment(qint64 id)
    {
        QSqlQuery q =
            env->db.select(QStringLiteral("SELECT datum, kategoria, suly FROM atev WHERE id = :p"), {{"p", id}});
        return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|')
                        : QStringLiteral("none");
    }
    // The returned row count is what the callbacks hand to tracked.
    int updateWeight(qint64 id, const QString &suly)
    {
        return env->db.exec(QStringLiteral("UPDATE atev SET suly = :s WHERE id = :p"), {{"s", suly}, {"p", id}});
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_change_history")); }
    void cleanupTestCase() { delete env; }
    // Runs before every test function and before each data row. The tests rely on starting empty:
    // one of them expects 0 rows in atev, and the search cases expect only their own five entries.
    void init() { env->reset(); }

    // Each list holds the key first, then datum, kategoria and suly, and must have all four values
    // because makeRecord reads them by position. An empty list means that there is no record on
    // that side.
    void columnsOfAChange_data()
    {
        QTest::addColumn<ChangeKind>("kind");
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QVariantList>("after");
        QTest::addColumn<QString>("expected");
        const QVariant null;
        QTest::newRow("edit: one value") << ChangeKind::Update << QVariantList{5, "2024-03-01", "3", "120"}
                                         << QVariantList{5, "2024-03-01", "3", "150"} << "suly:120>150";
        QTest::newRow("edit: nothing changed")
            << ChangeKind::Update << QVariantList{5, "a", "b", "c"} << QVariantList{5, "a", "b", "c"} << "";
        // datum goes from empty to NULL and gives "datum:>-", kategoria goes the other way and
        // gives "kategoria:->". The unchanged suly is left out.
        QTest::newRow("edit: empty text and NULL differ") << ChangeKind::Update << QVariantList{5, "", null, "x"}
                                                          << QVariantList{5, null, "", "x"} << "datum:>- kategoria:->";
        // The number 12 before and the text "12" after must not count as an edit, or history would
        // fill with changes nobody made.
        QTest::newRow("edit: a number and its text are the same value")
            << ChangeKind::Update << QVariantList{5, 12, "b", "c"} << QVariantList{5, "12", "b", "c"} << "";
        // An insert names a column even when its new value is empty text: kategoria is listed as
        // going from NULL to "". The key value 7 is not listed.
        QTest::newRow("insert: every column but the key")
            << ChangeKind::Insert << QVariantList{} << QVariantList{7, "2024-03-02", "", "80"}
            << "datum:->2024-03-02 kategoria:-> suly:->80";
        QTest::newRow("delete: every column but the key")
            << ChangeKind::Delete << QVariantList{9, "2024-03-03", "2", "40"} << QVariantList{}
            << "datum:2024-03-03>- kategoria:2>- suly:40>-";
    }
    void columnsOfAChange()
    {
        QFETCH(ChangeKind, kind);
        QFETCH(QVariantList, before);
        QFETCH(QVariantList, after);
        QFETCH(QString, expected);
        // The key column is named differently from the record's field: matched without case.
        const QStringList names{"ID", "datum", "kategoria", "suly"};
        // A missing side is passed as a record without fields, not as one with NULL fields.
        const QSqlRecord b = before.isEmpty() ? QSqlRecord() : makeRecord(names, before);
        const QSqlRecord a = after.isEmpty() ? QSqlRecord() : makeRecord(names, after);
        QCOMPARE(describe(changedColumns(kind, b, a, QStringLiteral("id"))), expected);
    }

    // An edit and a delete leave the stored values before and after; an edit that changes nothing
    // and a change of a row that is not there leave nothing.
    void changesAndTheirHistory()
    {
        ChangeHistory history(env->db);
        const qint64 id = addConsignment("2024-03-01", "3", "120");
        const QString key = QString::number(id);

        // Changes suly from 120 to 150 and leaves one history row, for that column alone.
        QCOMPARE(history.tracked(author, ChangeKind::Update, "atev", "id", id, [&] { return updateWeight(id, "150"); }),
                 1);
        // The same value again: tracked returns 0 and no row is added.
        QCOMPARE(history.tracked(author, ChangeKind::Update, "atev", "id", id, [&] { return updateWeight(id, "150"); }),
                 0);
        // The table holds only the one row added above, so id + 100 matches nothing.
        QCOMPARE(history.tracked(author, ChangeKind::Update, "atev", "id", id + 100,
                                 [&] { return updateWeight(id + 100, "1"); }),
                 0);
        // Leaves one row for each of the three columns besides the key. The old suly is 150, the
        // value after the edit, which shows that the record is read at the time of the delete.
        QCOMPARE(history.tracked(author, ChangeKind::Delete, "atev", "id", id,
                                 [&] {
                                     return env->db.exec(QStringLiteral("DELETE FROM atev WHERE id = :p"), {{"p", id}});
                                 }),
                 1);
        QCOMPARE(consignment(id), QStringLiteral("none"));
        // One row from the edit and three from the delete, in the order they were written. The two
        // calls that returned 0 add nothing between them.
        QCOMPARE(historyRows(env->db),
                 (QStringList{
                     historyRow("módosítás", "atev", key, "suly", "120", "150", "Kovács Éva", "IRODA-2"),
                     historyRow("törlés", "atev", key, "datum", "2024-03-01", "-", "Kovács Éva", "IRODA-2"),
                     historyRow("törlés", "atev", key, "kategoria", "3", "-", "Kovács Éva", "IRODA-2"),
                     historyRow("törlés", "atev", key, "suly", "150", "-", "Kovács Éva", "IRODA-2"),
                 }));
        // The server's clock, at the change.
        QCOMPARE(env->db
                     .scalar("SELECT COUNT(*) FROM valtozasnaplo WHERE idopont BETWEEN NOW() - INTERVAL 1 HOUR "
                             "AND NOW()")
                     .toInt(),
                 4);
    }

    // A change the server refuses leaves no history; a history the server refuses undoes the
    // change.
    void aChangeAndItsHistoryStandOrFallTogether()
    {
        ChangeHistory history(env->db);
        const qint64 id = addConsignment("2024-03-01", "3", "120");
        // Here the change itself fails: the callback's exception must come out of tracked as a
        // DbError, with the stored row untouched.
        QVERIFY_THROWS_EXCEPTION(DbError, history.tracked(author, ChangeKind::Update, "atev", "id", id, [&] {
            return updateWeight(id, QString(256, QLatin1Char('9'))); // longer than the column
        }));
        QCOMPARE(consignment(id), QStringLiteral("2024-03-01|3|120"));
        QCOMPARE(historyRows(env->db), QStringList());

        // Here the update succeeds and the history row fails, because the user name is too long
        // for its column. The weight must then be back at 120, which only a rollback of both can
        // give.
        const ChangeAuthor tooLong{QString(256, QLatin1Char('x')), QStringLiteral("IRODA-2")};
        QVERIFY_THROWS_EXCEPTION(DbError, history.tracked(tooLong, ChangeKind::Update, "atev", "id", id, [&] {
            return updateWeight(id, "150");
        }));
        QCOMPARE(consignment(id), QStringLiteral("2024-03-01|3|120"));
        QCOMPARE(historyRows(env->db), QStringList());
        // A transaction left open would take later statements on this connection into it.
        QVERIFY(!env->db.inTransaction());

        // The connection is usable afterwards, outside any transaction.
        QCOMPARE(updateWeight(id, "130"), 1);
    }

    // The table name becomes part of the SQL text and can't be bound as a value, so a bad name has
    // to be refused before anything runs. The flag shows that the callback was not even called.
    void namesAreCheckedBeforeTheyReachTheStatement()
    {
        ChangeHistory history(env->db);
        bool ran = false;
        QVERIFY_THROWS_EXCEPTION(Error,
                                 history.tracked(author, ChangeKind::Delete, "atev; DROP TABLE atev", "id", 1, [&] {
                                     ran = true;
                                     return 0;
                                 }));
        QVERIFY(!ran);
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM atev").toInt(), 0); // the table is still there
    }

    // An empty filter sets no limit. The expected keys refer to the five seeds in searches(), so a
    // change to a seed's time, user or values has to be followed through these rows.
    void searches_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys"); // the row keys found, newest first

        QTest::newRow("everything") << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "" << QStringList{"5", "4", "3", "2", "1"};
        // Tests the edges of the days: key 1 at 23:59:59 on the first day and key 3 at 23:59:59 on
        // the last are both in, while key 4 on the morning of 3 March is out.
        QTest::newRow("both days included") << "2024-03-01"
                                            << "2024-03-02"
                                            << ""
                                            << ""
                                            << "" << QStringList{"3", "2", "1"};
        // Key 2 was made at exactly 00:00:00 on 2 March and must be included.
        QTest::newRow("from only") << "2024-03-02"
                                   << ""
                                   << ""
                                   << ""
                                   << "" << QStringList{"5", "4", "3", "2"};
        QTest::newRow("to only") << ""
                                 << "2024-03-01"
                                 << ""
                                 << ""
                                 << "" << QStringList{"1"};
        QTest::newRow("one table") << ""
                                   << ""
                                   << "kabito"
                                   << ""
                                   << "" << QStringList{"4", "2"};
        QTest::newRow("one user") << ""
                                  << ""
                                  << ""
                                  << "Nagy Pál"
                                  << "" << QStringList{"5", "2"};
        // "Nagy" is only the beginning of "Nagy Pál", so it finds nothing.
        QTest::newRow("user is exact") << ""
                                       << ""
                                       << ""
                                       << "Nagy"
                                       << "" << QStringList{};
        // Every seeded time contains a 4, in 2024, yet only key 4 is found: the text filter
        // doesn't look at the time.
        QTest::newRow("text in the key") << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "4" << QStringList{"4"};
        QTest::newRow("text in the old value") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "régi" << QStringList{"3"};
        // The stored value is "új érték", so the accented letters must match without regard to
        // case too.
        QTest::newRow("text in the new value, any case") << ""
                                                         << ""
                                                         << ""
                                                         << ""
                                                         << "ÚJ ÉRTÉK" << QStringList{"1"};
        // As a wildcard the percent sign would also find the "50 kg" of key 4.
        QTest::newRow("percent sign taken literally") << ""
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "50%" << QStringList{"2"};
        // As a wildcard the underscore would also find the "aXb" of key 3.
        QTest::newRow("underscore taken literally") << ""
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "a_b" << QStringList{"5"};
        // The C++ literal stands for O'Br followed by one backslash, which is how the old value of
        // key 4 begins. Both characters have to reach the server as plain text.
        QTest::newRow("quote and backslash") << ""
                                             << ""
                                             << ""
                                             << ""
                                             << "O'Br\\" << QStringList{"4"};
        // Key 4 also fits the period, the table and the text "50"; only the user filter leaves it
        // out.
        QTest::newRow("all filters together") << "2024-03-02"
                                              << "2024-03-03"
                                              << "kabito"
                                              << "Nagy Pál"
                                              << "50" << QStringList{"2"};
    }
    void searches()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, table);
        QFETCH(QString, user);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        ChangeHistory history(env->db);
        const ChangeAuthor eva{"Kovács Éva", "IRODA-2"}, pal{"Nagy Pál", "KAPU-1"};
        struct Seed {
            ChangeAuthor by;
            const char *table, *key, *when, *before, *after;
        };
        const Seed seeds[] = {
            {eva, "atev", "1", "2024-03-01 23:59:59", "120", "új érték"},
            {pal, "kabito", "2", "2024-03-02 00:00:00", "35", "50%"},
            {eva, "atev", "3", "2024-03-02 23:59:59", "régi", "aXb"},
            {eva, "kabito", "4", "2024-03-03 08:00:00", "O'Br\\ien", "50 kg"},
            {pal, "bolt", "5", "2024-03-04 10:00:00", "z", "a_b"},
        };
        for (const Seed &s : seeds) {
            // record writes a history row without any change to the data, so the seeds need no
            // rows in the named tables.
            history.record(s.by, ChangeKind::Update, s.table, s.key, {{"mezo", s.before, s.after}});
            // Replaces the time of recording with the seed's own. The row is found by key alone,
            // so each seed needs a different key.
            env->db.exec("UPDATE valtozasnaplo SET idopont = :t WHERE kulcs = :k", {{"t", s.when}, {"k", s.key}});
        }
        ResultModel m;
        history.search(m, {from, to, table, user, text});
        QStringList found;
        for (int r = 0; r < m.rowCount(); ++r)
            found << m.text(r, "Kulcs");
        QCOMPARE(found, keys);
        QCOMPARE(m.columns(),
                 (QStringList{"Időpont", "Felhasználó", "Munkaállomás", "Tábla", "Kulcs", "Művelet", "Mező",
                              "Régi érték", "Új érték"}));
        // Both lists are sorted and without duplicates, though atev and kabito are seeded twice.
        // They are checked for every data row, so they must not depend on the filters.
        QCOMPARE(history.tables(), (QStringList{"atev", "bolt", "kabito"}));
        QCOMPARE(history.users(), (QStringList{"Kovács Éva", "Nagy Pál"}));
    }
};

QTEST_MAIN(ChangeHistoryTest)
#include "test_change_history.moc"
