#pragma once
// The item rows of a shop order and their rules: the weight estimated from a quantity, and the
// extras field of the "comb-császár" row.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz::messaging {

enum class OrderRowKind {
    HalfCarcass, // quantity, weight, remark
    HalfCarcassWithExtras, // quantity, weight, "+fej" "+kabát" "+nyesi" boxes, extras, remark
    Offal, // quantity, unit, weight
    Other // quantity, unit, weight
};

struct OrderRowSpec {
    QString page; // "Félsertések", "Belsőségek", "Egyebek"
    QString label; // "fél", "máj", ... (also the stored name of the row)
    OrderRowKind kind;
    QString defaultUnit; // empty for the half-carcass rows
    bool hasUnit() const { return !defaultUnit.isEmpty(); }
};

// Every item row in page order.
const std::vector<OrderRowSpec> &orderRows();
// The three tab pages in order.
QStringList orderPages();
// The units of the offal and other rows.
QStringList orderUnits();
// The extra boxes of the half-carcass rows with extras.
QStringList orderExtras();

// The weight factor of a row for its unit: "fél" 30, "bőrös" 40, "kisbőrös" 30, "máj" 2 per "db",
// 1 per "kg", 15 per "r.", 20 per "l."; nothing for a row the form does not estimate.
std::optional<qint64> weightFactor(const QString &label, const QString &unit);

// The quantity of any row: a whole number (blanks around it allowed). Throws ConversionError with
// a Hungarian message for a text that is not one, or one beyond 64 bits.
qint64 orderQuantity(const QString &quantity);

// quantity × factor, the quantity read by orderQuantity(); the product is computed in 64 bits.
// Throws ConversionError with a Hungarian message for a quantity that is not a whole number or a
// product that does not fit.
qint64 estimatedWeight(const QString &quantity, qint64 factor);

// Whether a quantity or weight text orders anything: not empty and not zero ("0", "00", "0.0").
bool ordersAmount(const QString &text);

// The extras field after ticking a box: its caption appended.
QString extrasWith(const QString &extras, const QString &caption);
// The extras field after unticking a box: every occurrence of its caption removed, in any case.
QString extrasWithout(const QString &extras, const QString &caption);

// The extras of a row as the order sheet prints them and the main window shows them: the ticked
// boxes (`ticked`, e.g. "+fej+nyesi") that the extras field does not hold already (in any case),
// then the extras field ("+nyesi" and "" give "+nyesi"; "+fej" and "+fej" give "+fej"; "+fej"
// and "csont nélkül" give "+fej csont nélkül").
QString shownExtras(const QString &ticked, const QString &extras);

namespace ordertexts {
inline const QString tooLarge = QStringLiteral("„%1” túl nagy mennyiség.");
inline const QString stored = QStringLiteral("A rendelés rögzítve.");
inline const QString updated = QStringLiteral("A rendelés módosítva.");
inline const QString noShop = QStringLiteral("Válassza ki a bolt nevét!");
inline const QString nothingOrdered =
    QStringLiteral("A rendelésben nincs megrendelt tétel: adjon meg legalább egy mennyiséget!");
inline const QString sameOrderStored =
    QStringLiteral("Ugyanez a rendelés erre a napra ennek a boltnak már rögzítve van. Rögzíti még egyszer?");
inline const QString noOrderChosen = QStringLiteral("Nincs kiválasztott rendelés.");
inline const QString orderGone = QStringLiteral("A rendelést időközben törölték.");
inline const QString shopAdded = QStringLiteral(" Bolt felvételre került.");
inline const QString shopNameEmpty = QStringLiteral("Adja meg a bolt nevét!");
} // namespace ordertexts

} // namespace vz::messaging
