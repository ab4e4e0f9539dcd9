/*
 * Puts one delivery or one slaughter record into the database per call, so a test can set up its
 * rows without a screen. Each function binds the fields of its struct as text to named
 * placeholders, and a field the caller leaves out carries the default from the header.
 */
#include "slaughter_fixture.h"

#include <QtTest>

namespace vz::test {

void insertDelivery(Database &db, const DeliveryData &d)
{
    // A placeholder and its key in the list below must carry the same name; a new column needs
    // both, plus a struct field.
    db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, bervagas, kod, sorsz_intra, "
                           "szallas, levagott, orszag, ht) VALUES (:pdatum, :pora, :ptenyeszet, :pcim, :pdb, "
                           ":pbervagas, :pkod, :psorszi, :pszallas, :plevagott, :porszag, :pht)"),
            {{"pdatum", d.datum},
             {"pora", d.ora},
             {"ptenyeszet", d.tenyeszet},
             {"pcim", d.cim},
             {"pdb", d.db},
             {"pbervagas", d.bervagas},
             {"pkod", d.kod},
             {"psorszi", d.sorszIntra},
             {"pszallas", d.szallas},
             {"plevagott", d.levagott},
             {"porszag", d.orszag},
             {"pht", d.ht}});
}

void insertRecord(Database &db, const RecordData &r)
{
    // Rows are numbered by insertion, so the order of calls matters to tests that expect recording
    // order.
    db.exec(QStringLiteral("INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, "
                           "bervagas) VALUES (:pdatum, :pkod, :psorszi, :ptenyeszet, :pcim, :pdb, :pbdatum, :pszallas, "
                           ":psorszam, :pbervagas)"),
            {{"pdatum", r.datum},
             {"pkod", r.kod},
             {"psorszi", r.sorszIntra},
             {"ptenyeszet", r.tenyeszet},
             {"pcim", r.cim},
             {"pdb", r.db},
             {"pbdatum", r.bdatum},
             {"pszallas", r.szallas},
             {"psorszam", r.sorszam},
             {"pbervagas", r.bervagas}});
}

} // namespace vz::test
