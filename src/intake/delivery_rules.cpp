/*
 * Turns the inputs of the intake form into what is stored, printed and sent about a delivery, and
 * turns stored codes back into display words. makeDeliveryRecord is the centre: it trims most
 * texts, writes choices as one-letter codes and builds the delivery key. The record passes to and
 * from plain value lists by position, so the column names and the member table must keep the same
 * order. The livestock tag and the notification lines are made from the same inputs, but with the
 * texts as they were typed.
 */
#include "intake/delivery_rules.h"
#include "data/convert.h"

#include <iterator>

namespace vz::intake {

// The match is exact, with neither trimming nor case folding: "SK" is foreign, "sk" and "SK " are
// not.
bool isForeignCounty(const QString &county)
{
    static const QStringList foreign = {QStringLiteral("SK"), QStringLiteral("CZ"), QStringLiteral("DE"),
                                        QStringLiteral("PL"), QStringLiteral("HR")};
    return foreign.contains(county, Qt::CaseSensitive);
}

// The label becomes part of a foreign key, so serial 123 gives different keys for a foreign and a
// domestic delivery. Spaces around the typed serial are dropped; an empty serial leaves the bare
// label or an empty key.
QString deliveryKey(const QString &serialLabel, const QString &typedSerial)
{
    if (serialLabel == serialLabelForeign)
        return serialLabelForeign + typedSerial.trimmed();
    return typedSerial.trimmed();
}

// The limit itself is outside: "100" gives false, "101" gives true.
bool isHouseholdSupplierCode(const QString &code)
{
    return toInt(code) > 100;
}

// The order must match deliveryFields one for one. The compiler does not check this, and a swapped
// pair would store values under the wrong column.
QStringList DeliveryRecord::columns()
{
    return {QStringLiteral("datum"),       QStringLiteral("ora"),      QStringLiteral("tenyeszet"),
            QStringLiteral("cim"),         QStringLiteral("rendszam"), QStringLiteral("pot"),
            QStringLiteral("db"),          QStringLiteral("bervagas"), QStringLiteral("kod"),
            QStringLiteral("sorsz_intra"), QStringLiteral("szallas"),  QStringLiteral("integrator"),
            QStringLiteral("levagott"),    QStringLiteral("orszag"),   QStringLiteral("ht"),
            QStringLiteral("kg"),          QStringLiteral("megye"),    QStringLiteral("fert"),
            QStringLiteral("tkod"),        QStringLiteral("bizt"),     QStringLiteral("okod"),
            QStringLiteral("kitkod"),      QStringLiteral("kidatum"),  QStringLiteral("impszall"),
            QStringLiteral("nemjel"),      QStringLiteral("intrakabo")};
}

namespace {
// The fields of a record in the order of DeliveryRecord::columns().
using DeliveryField = QString DeliveryRecord::*;
// Pointers to members let values() and fromValues() walk the record in one shared order. A new
// field needs an entry here and in columns() at the same position.
constexpr DeliveryField deliveryFields[] = {
    &DeliveryRecord::datum,    &DeliveryRecord::ora,         &DeliveryRecord::tenyeszet, &DeliveryRecord::cim,
    &DeliveryRecord::rendszam, &DeliveryRecord::pot,         &DeliveryRecord::db,        &DeliveryRecord::bervagas,
    &DeliveryRecord::kod,      &DeliveryRecord::sorsz_intra, &DeliveryRecord::szallas,   &DeliveryRecord::integrator,
    &DeliveryRecord::levagott, &DeliveryRecord::orszag,      &DeliveryRecord::ht,        &DeliveryRecord::kg,
    &DeliveryRecord::megye,    &DeliveryRecord::fert,        &DeliveryRecord::tkod,      &DeliveryRecord::bizt,
    &DeliveryRecord::okod,     &DeliveryRecord::kitkod,      &DeliveryRecord::kidatum,   &DeliveryRecord::impszall,
    &DeliveryRecord::nemjel,   &DeliveryRecord::intrakabo};
} // namespace

QStringList DeliveryRecord::values() const
{
    QStringList out;
    for (DeliveryField f : deliveryFields)
        out << this->*f;
    return out;
}

// Tolerates lists of another length: fields without a value keep their default, and surplus values
// are ignored.
DeliveryRecord DeliveryRecord::fromValues(const QStringList &values)
{
    DeliveryRecord r;
    for (qsizetype i = 0; i < qsizetype(std::size(deliveryFields)) && i < values.size(); ++i)
        r.*deliveryFields[i] = values.at(i);
    return r;
}

DeliveryRecord makeDeliveryRecord(const IntakeInputs &in)
{
    const QString key = deliveryKey(in.serialLabel, in.serial);
    DeliveryRecord r;
    r.datum = dateText(in.arrivalDate);
    r.ora = QString::number(in.arrivalHour);
    r.tenyeszet = in.supplierName.trimmed();
    r.cim = in.locality.trimmed();
    // The two plates are taken over as they are, unlike the typed texts around them, which are
    // trimmed.
    r.rendszam = in.plate;
    r.pot = in.trailerPlate;
    r.db = in.headCount.trimmed();
    r.bervagas = in.contractSlaughter ? contractMarker : QString();
    r.kod = in.supplierCode.trimmed();
    r.sorsz_intra = key;
    r.szallas = in.pens.trimmed();
    r.integrator = in.integrator.trimmed();
    // A new delivery starts as not slaughtered. The daily balance treats earlier deliveries as
    // open while this flag differs from "Y".
    r.levagott = QStringLiteral("N");
    // originText reads these two codes back, so a new code has to be added there as well.
    r.orszag = in.foreign ? QStringLiteral("K") : QStringLiteral("B");
    r.ht = in.household ? QStringLiteral("I") : QStringLiteral("N");
    r.kg = in.weight.trimmed();
    r.megye = in.county.trimmed();
    r.fert = in.infectedArea ? QStringLiteral("I") : QStringLiteral("N");
    r.tkod = in.holdingCode.trimmed();
    r.bizt = in.documentType.trimmed();
    r.okod = in.countryCode.trimmed();
    r.kitkod = in.dispatchHoldingCode.trimmed();
    r.kidatum = dateText(in.dispatchDate);
    r.impszall = in.importNoteNumber.trimmed();
    r.nemjel = in.notReported.trimmed();
    // Holds the same key as sorsz_intra. The authority notification shows it in one of two
    // columns, depending on whether it begins with "INTRA".
    r.intrakabo = key;
    return r;
}

// Gives "2023. 05. 08." for 8 May 2023 and an empty text for an invalid date.
QString shortDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

LivestockTag makeLivestockTag(const IntakeInputs &in)
{
    LivestockTag t;
    t.contractSlaughter = in.contractSlaughter;
    t.description = in.description;
    t.supplierCode = in.supplierCode;
    t.supplierName = in.supplierName;
    t.locality = in.locality;
    t.integrator = in.integrator;
    t.vetCertificate = in.vetCertificate;
    // The separator stays even when there is no trailer plate, so the text then ends in " / ".
    t.plates = in.plate + QStringLiteral(" / ") + in.trailerPlate;
    // Follows the foreign flag, whereas the stored key follows the chosen serial label.
    t.serialCaption = in.foreign ? serialLabelForeign : serialLabelDomestic;
    t.serial = in.serial;
    t.headCount = in.headCount;
    t.pens = in.pens;
    // An invalid date leaves just the word " nap" here, because shortDateText returns an empty
    // text.
    t.arrivalDay = shortDateText(in.arrivalDate) + QStringLiteral(" nap");
    t.arrivalHour = QString::number(in.arrivalHour) + QStringLiteral(" óra");
    return t;
}

QStringList tracesNotificationLines(const IntakeInputs &in)
{
    const QString blank = QStringLiteral(" ");
    return {QStringLiteral("Beérkezett külföldi"),
            blank,
            QStringLiteral("Beérkezés dátuma: ") + dateText(in.arrivalDate),
            blank,
            QStringLiteral("Feladás helye: ") + in.county + QStringLiteral(" SAJÁT"),
            blank,
            QStringLiteral("Mennyiség: ") + in.headCount + QStringLiteral(" db"),
            blank,
            QStringLiteral("INTRAKÓD: ") + in.serialLabel + in.serial,
            blank,
            blank,
            QStringLiteral("Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás")};
}

// An unknown code gives an empty optional rather than a guess, so the caller can tell it from the
// two known origins. The comparison is case-sensitive.
std::optional<QString> originText(const QString &orszag)
{
    if (orszag == QLatin1String("K"))
        return QStringLiteral("Külföld");
    if (orszag == QLatin1String("B"))
        return QStringLiteral("Belföld");
    return std::nullopt;
}

// An empty marker means no here, unlike in originText, where an empty code counts as unknown. Any
// other text gives an empty optional.
std::optional<QString> contractText(const QString &bervagas)
{
    if (bervagas == contractMarker)
        return QStringLiteral("Igen");
    if (bervagas.isEmpty())
        return QStringLiteral("Nem");
    return std::nullopt;
}

// The caller supplies the codes because columns differ in them: a flag stored as "I" or "N" is
// read with yesNoText(flag, "I", "N"). The yes code is tested first and wins if both are the same.
std::optional<QString> yesNoText(const QString &flag, const QString &yesCode, const QString &noCode)
{
    if (flag == yesCode)
        return QStringLiteral("Igen");
    if (flag == noCode)
        return QStringLiteral("Nem");
    return std::nullopt;
}

} // namespace vz::intake
