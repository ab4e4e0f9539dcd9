#pragma once
// Known data for the slaughter tests: deliveries and slaughter records written straight into the
// test database, and small helpers to find and drive the screens' controls.
#include "data/database.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vz::test {

struct DeliveryData {
    QString datum = QStringLiteral("2023-06-20");
    QString ora = QStringLiteral("7");
    QString tenyeszet = QStringLiteral("Kovács Állattartó Kft.");
    QString cim = QStringLiteral("Mezőtúr");
    QString db = QStringLiteral("40");
    QString bervagas{};
    QString kod = QStringLiteral("12");
    QString sorszIntra = QStringLiteral("A100");
    QString szallas = QStringLiteral("3");
    QString levagott = QStringLiteral("N");
    QString orszag = QStringLiteral("B");
    QString ht = QStringLiteral("N");
};

void insertDelivery(Database &db, const DeliveryData &d);

struct RecordData {
    QString datum;
    QString sorszIntra;
    QString db;
    QString kod = QStringLiteral("12");
    QString tenyeszet = QStringLiteral("Kovács Állattartó Kft.");
    QString cim = QStringLiteral("Mezőtúr");
    QString bdatum = QStringLiteral("2023-06-19");
    QString szallas = QStringLiteral("3");
    QString sorszam = QStringLiteral("korábbi"); // marks rows the tests wrote themselves
    QString bervagas{};
};

void insertRecord(Database &db, const RecordData &r);

} // namespace vz::test
