#pragma once
// Known gut-processing data written straight into the test database: batches, their slaughter
// days, slaughter lots and buyers.
#include "data/database.h"

#include <QString>

namespace vz::test {

struct BatchRow {
    QString sorszam;
    QString kdatum = QStringLiteral("2023-06-01");
    QString tartalom = QStringLiteral("vékonybél");
    QString tarolo = QStringLiteral("hordó");
    QString lezarva{};
    QString fogyaszthato{};
    QString cimzett{};
    QString kidatum{};
    QString keszito = QStringLiteral("Anna");
    QString db{};
    QString gyarto = QStringLiteral("Kovarét-ZB Kft.");
    QString gyartazon = QStringLiteral("K-ZB1");
};

void insertBatch(Database &db, const BatchRow &b);
void insertDay(Database &db, const QString &serial, const QString &day);
// One slaughter lot of `day` from delivery `key`.
void insertLot(Database &db, const QString &day, const QString &key, const QString &supplier, const QString &count,
               const QString &kod = QStringLiteral("12"), const QString &cim = QStringLiteral("Mezőtúr"));
void insertBuyer(Database &db, const QString &name);
void setCounter(Database &db, const QString &value);
QString counterValue(Database &db);
// One column of a batch row by serial.
QString batchValue(Database &db, const QString &serial, const QString &column);

} // namespace vz::test
