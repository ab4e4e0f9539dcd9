#pragma once
// The rules of the by-product commercial document: the kinds that preset the document's fields,
// the quantity from the two weights, the swine-fever notice and the date lines, and what makes two
// presses of "Adatlap" the same consignment.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz::byproducts {

// Defaults of the document's inputs.
namespace defaults {
inline const QString species = QStringLiteral("SERTÉS");
inline const QString originName = QStringLiteral("Kovarét-ZB Kft.");
inline const QString originAddress = QStringLiteral("2795. Tölgyhát, Kavicsdűlő");
inline const QString holdingCode = QStringLiteral("6038219");
// Two blanks before "Zrt." as the rendering company writes its name on the forms.
inline const QString transporter = QStringLiteral("ATEV Fehérjefeldolgozó  Zrt., 1097. Budapest, Illatos út. 23.");
inline const QString plantTransporter = QStringLiteral("Kovarét-ZB Kft. 2795 Tölgyhát, Kavicsdűlő, Külterület I.");
inline const QStringList units = {QStringLiteral("Kg"), QStringLiteral("Db"), QStringLiteral("Csomag"),
                                  QStringLiteral("Konténer"), QStringLiteral("Kuka")};
} // namespace defaults

// One kind of by-product and every field it sets on the document.
struct ByproductKind {
    QString entry; // the list text it answers to, blanks included
    QString category;
    QString transporter;
    QString transporterRegistration;
    QString receiver;
    QString receiverRegistration;
    QString articlePoint; // "b)" or "e)"
};

const std::vector<ByproductKind> &byproductKinds();
// The kind whose entry equals the text exactly (no trimming, case counts), if any.
std::optional<ByproductKind> kindForEntry(const QString &text);

// Loaded quantity = departure weight - arrival weight, both whole numbers; an empty weight counts
// as 0. Throws ConversionError for a weight that is not a whole number.
QString quantityText(const QString &arrivalWeight, const QString &departureWeight);

// The two notice lines of a consignment from an area under type II restriction for African swine
// fever; both empty when the box is not ticked.
QStringList swineFeverNotice(bool restricted);

// "Kelt: Tölgyhát, 2024 (év) 6 (hónap) 5 (nap)" on the commercial document.
QString documentDateLine(const QDate &date);
// "Kelt: Tölgyhát, 2024.  (év) 6.  (hónap) 5.  (nap)" on the weighing ticket.
QString ticketDateLine(const QDate &date);

// Everything typed on the screen about one consignment. Two presses with equal inputs print the
// same consignment again (a retried print, a further run of copies): it is counted once.
struct Consignment {
    QDate dispatchDate;
    QString name;
    QString category;
    QString species;
    QString arrivalWeight;
    QString departureWeight;
    QString quantity;
    QString unit;
    QString plate;
    QString originName;
    QString originAddress;
    QString holdingCode;
    QString transporter;
    QString transporterRegistration;
    QString receiver;
    QString receiverRegistration;
    QString articlePoint;

    bool operator==(const Consignment &) const = default;

    // The `atev` row: date as "YYYY-MM-DD", the category as typed, the quantity without
    // surrounding blanks.
    QString storedDate() const;
    QString storedWeight() const { return quantity.trimmed(); }
};

} // namespace vz::byproducts
