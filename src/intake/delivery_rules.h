#pragma once
// The rules of one delivery, free of windows: the delivery key, foreign suppliers, the household
// test of contract-slaughter codes, the row written at registration, the livestock tag's values,
// the TRACES notification text and the words the delivery sheet shows for the stored flags.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz::intake {

// Labels of the serial field: domestic and foreign (the foreign one is also the key's prefix).
inline const QString serialLabelDomestic = QStringLiteral("Sorszám:");
inline const QString serialLabelForeign = QStringLiteral("INTRA.EU.");

// The two descriptions ("Jelleg:") the screen offers.
inline const QString whiteMeat = QStringLiteral("fehér hús");
inline const QString whiteMeatMixed = QStringLiteral("fehér hús, vegyes ivar");

// The marker stored in `bervagas` for contract slaughter.
inline const QString contractMarker = QStringLiteral("Bérvágás");

// Counties that mark an own-slaughter supplier as foreign. Exact, case-sensitive match: "RO" and
// "sk" are domestic.
bool isForeignCounty(const QString &county);

// The delivery key `sorsz_intra`: under the label "INTRA.EU." the prefix followed by the trimmed
// serial, under any other label the trimmed serial alone.
QString deliveryKey(const QString &serialLabel, const QString &typedSerial);

// A contract-slaughter supplier code above 100 is a household ("Háztáji") supplier. The code is
// read as a whole number; text that is not one throws ConversionError.
bool isHouseholdSupplierCode(const QString &code);

// What the registration screen holds at the moment of saving.
struct IntakeInputs {
    QDate arrivalDate;
    int arrivalHour = 7;
    QString supplierName;
    QString locality;
    QString plate;
    QString trailerPlate;
    QString headCount;
    bool contractSlaughter = false; // "Bérvágás"
    bool foreign = false; // "Külföldi"
    bool household = false; // "Háztáji"
    bool infectedArea = false; // "Fertőzött terület - igazolással"
    QString supplierCode;
    QString serialLabel = serialLabelDomestic;
    QString serial; // as typed
    QString pens;
    QString integrator;
    QString weight;
    QString county;
    QString holdingCode;
    QString documentType;
    QString countryCode;
    QString dispatchHoldingCode;
    QDate dispatchDate;
    QString importNoteNumber;
    QString notReported;
    QString description; // "Jelleg:" (printed only)
    QString vetCertificate; // printed only
};

// One row of `beszallitasok` as the registration writes it, columns in the INSERT's order.
struct DeliveryRecord {
    QString datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, szallas, integrator, levagott,
        orszag, ht, kg, megye, fert, tkod, bizt, okod, kitkod, kidatum, impszall, nemjel, intrakabo;

    // The 26 column names in the INSERT's order, and the values in the same order.
    static QStringList columns();
    QStringList values() const;
    // The record of values in the order of columns() (missing values stay empty).
    static DeliveryRecord fromValues(const QStringList &values);
};

DeliveryRecord makeDeliveryRecord(const IntakeInputs &in);

// A date as the workstation writes a short date ("2023. 06. 20.").
QString shortDateText(const QDate &date);

// The values of the livestock tag "Élőállat átvételi BÁRCA".
struct LivestockTag {
    bool contractSlaughter = false; // shows the "BÉRVÁGÁS" marker
    QString description;
    QString supplierCode;
    QString supplierName;
    QString locality;
    QString integrator;
    QString vetCertificate;
    QString plates; // plate " / " trailer plate
    QString serialCaption; // "INTRA.EU." or "Sorszám:"
    QString serial; // as typed, without the prefix
    QString headCount;
    QString pens;
    QString arrivalDay; // short date followed by " nap"
    QString arrivalHour; // hour followed by " óra"
};

LivestockTag makeLivestockTag(const IntakeInputs &in);

// The lines of the TRACES notification body, in order.
QStringList tracesNotificationLines(const IntakeInputs &in);

// Sheet words for stored codes; std::nullopt for a value that is none of the known codes.
std::optional<QString> originText(const QString &orszag); // "K" Külföld, "B" Belföld
std::optional<QString> contractText(const QString &bervagas); // "Bérvágás" Igen, "" Nem
std::optional<QString> yesNoText(const QString &flag, const QString &yesCode, const QString &noCode);

} // namespace vz::intake
