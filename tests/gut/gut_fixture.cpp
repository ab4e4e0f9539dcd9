/*
 * These helpers write gut-processing rows straight into the test tables and read single values
 * back with plain SQL, so tests set up and check data without the code they test. A batch row is
 * keyed by its serial, beltetel ties slaughter days to that serial, and the lots in vagas are
 * found through the day text. A test that follows a batch to its lots must therefore use the same
 * day text in insertDay and insertLot.
 */
#include "gut_fixture.h"

namespace vz::test {

void insertBatch(Database &db, const BatchRow &b)
{
    db.exec("INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db,"
            "gyarto,gyartazon) VALUES (:a,:b,:c,:d,:e,:f,:g,:h,:i,:j,:k,:l)",
            {{"a", b.sorszam},
             {"b", b.kdatum},
             {"c", b.tartalom},
             {"d", b.tarolo},
             {"e", b.lezarva},
             {"f", b.fogyaszthato},
             {"g", b.cimzett},
             {"h", b.kidatum},
             {"i", b.keszito},
             {"j", b.db},
             {"k", b.gyarto},
             {"l", b.gyartazon}});
}

void insertDay(Database &db, const QString &serial, const QString &day)
{
    db.exec("INSERT INTO beltetel (sorszam,tdatum) VALUES (:s,:d)", {{"s", serial}, {"d", day}});
}

void insertLot(Database &db, const QString &day, const QString &key, const QString &supplier, const QString &count,
               const QString &kod, const QString &cim)
{
    db.exec("INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas) VALUES "
            "(:d,:k,:s,:t,:c,:n,:b,'1','1 - 1','')",
            {{"d", day}, {"k", kod}, {"s", key}, {"t", supplier}, {"c", cim}, {"n", count}, {"b", day}});
}

void insertBuyer(Database &db, const QString &name)
{
    db.exec("INSERT INTO bvevo (vneve) VALUES (:v)", {{"v", name}});
}

void setCounter(Database &db, const QString &value)
{
    // Updates without inserting: the row with ID 1 must already be there, or the counter stays
    // unset.
    db.exec("UPDATE belsor SET sor = :s WHERE ID = 1", {{"s", value}});
}

QString counterValue(Database &db)
{
    return db.scalar("SELECT sor FROM belsor WHERE ID = 1").toString();
}

QString batchValue(Database &db, const QString &serial, const QString &column)
{
    // A placeholder can stand for a value but not for a column name, so the column goes into the
    // text itself.
    return db.scalar(QStringLiteral("SELECT `%1` FROM belsorsz WHERE sorszam = :s").arg(column), {{"s", serial}})
        .toString();
}

} // namespace vz::test
