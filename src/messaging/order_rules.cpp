/*
 * Holds the fixed table of order rows and the functions that turn typed quantities, units and
 * extras into weights and display text. A quantity passes through orderQuantity(), then
 * estimatedWeight() multiplies it by the factor weightFactor() gives for the row and unit. The
 * extras functions work on plain caption strings taken from orderExtras(). Apart from constants
 * built on first use nothing is kept between calls.
 */
#include "messaging/order_rules.h"
#include "data/convert.h"
#include "data/errors.h"

#include <QRegularExpression>

namespace vz::messaging {

const std::vector<OrderRowSpec> &orderRows()
{
    // Built once by the lambda on the first call; later calls return the same vector, so
    // references to its rows stay valid. The order of the loops is the row order.
    static const std::vector<OrderRowSpec> rows = [] {
        std::vector<OrderRowSpec> r;
        const QString halves = QStringLiteral("Félsertések");
        for (const char *l : {"fél", "bőrös", "kisbőrös"})
            r.push_back({halves, QString::fromUtf8(l), OrderRowKind::HalfCarcass, QString()});
        for (const char *l : {"comb-császár", "kar-császár", "császáros", "combos", "karajos", "kar-comb", "francia"})
            r.push_back({halves, QString::fromUtf8(l), OrderRowKind::HalfCarcassWithExtras, QString()});
        const QString offal = QStringLiteral("Belsőségek");
        for (const char *l : {"máj", "szív", "nyelv", "vese", "tüdő", "lép", "velő", "háj", "VSB"}) {
            const QString label = QString::fromUtf8(l);
            // The unit must not be empty here, since hasUnit() is derived from it.
            r.push_back({offal, label, OrderRowKind::Offal,
                         label == QStringLiteral("velő") ? QStringLiteral("kg") : QStringLiteral("db")});
        }
        const QString other = QStringLiteral("Egyebek");
        for (const char *l : {"kabát", "nyesi", "fej", "MT", "bélháló", "kutya", "fül", "jardos bél"})
            r.push_back({other, QString::fromUtf8(l), OrderRowKind::Other, QStringLiteral("db")});
        return r;
    }();
    return rows;
}

QStringList orderPages()
{
    return {QStringLiteral("Félsertések"), QStringLiteral("Belsőségek"), QStringLiteral("Egyebek")};
}

QStringList orderUnits()
{
    return {QStringLiteral("db"), QStringLiteral("kg"), QStringLiteral("r."), QStringLiteral("l.")};
}

QStringList orderExtras()
{
    return {QStringLiteral("+fej"), QStringLiteral("+kabát"), QStringLiteral("+nyesi")};
}

// Labels are compared exactly. Only "máj" looks at the unit; a row such as "szív", or "máj" with
// an unlisted unit, gives nothing.
std::optional<qint64> weightFactor(const QString &label, const QString &unit)
{
    if (label == QStringLiteral("fél") || label == QStringLiteral("kisbőrös"))
        return 30;
    if (label == QStringLiteral("bőrös"))
        return 40;
    if (label == QStringLiteral("máj")) {
        if (unit == QStringLiteral("db"))
            return 2;
        if (unit == QStringLiteral("kg"))
            return 1;
        if (unit == QStringLiteral("r."))
            return 15;
        if (unit == QStringLiteral("l."))
            return 20;
    }
    return std::nullopt;
}

qint64 orderQuantity(const QString &quantity)
{
    try {
        return toInt64(quantity);
    } catch (const ConversionError &) {
        // All digits, but beyond 64 bits: too large rather than not a number.
        static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        // "99999999999999999999" matches and is reported as too large; "12a" and "1.5" do not
        // match and keep the error of toInt64().
        if (digits.match(quantity).hasMatch())
            throw ConversionError(ordertexts::tooLarge.arg(quantity));
        throw;
    }
}

qint64 estimatedWeight(const QString &quantity, qint64 factor)
{
    const qint64 q = orderQuantity(quantity);
    qint64 weight = 0;
    // The builtin returns true when the product does not fit, where a plain signed multiplication
    // would be undefined. A quantity of "12" with factor 30 gives 360.
    if (__builtin_mul_overflow(q, factor, &weight))
        throw ConversionError(ordertexts::tooLarge.arg(quantity));
    return weight;
}

bool ordersAmount(const QString &text)
{
    // Matches blank text, "0", "-0" and "0,00", which order nothing. Everything else counts as an
    // amount, "0.5" and even "abc", so this is no check that the text is a number.
    static const QRegularExpression zero(QStringLiteral("^\\s*[+-]?0*([.,]0*)?\\s*$"));
    return !zero.match(text).hasMatch();
}

QString extrasWith(const QString &extras, const QString &caption)
{
    return extras + caption;
}

QString extrasWithout(const QString &extras, const QString &caption)
{
    QString out = extras;
    // "+Fej csont +fej" without "+fej" becomes " csont "; the blanks around a caption stay.
    out.remove(caption, Qt::CaseInsensitive);
    return out;
}

QString shownExtras(const QString &ticked, const QString &extras)
{
    QString boxes;
    // Captions come out in the order of orderExtras(), not of ticking: "+nyesi+fej" gives
    // "+fej+nyesi".
    for (const QString &caption : orderExtras())
        if (ticked.contains(caption) && !extras.contains(caption, Qt::CaseInsensitive))
            boxes += caption;
    // With one side empty no separating blank is added.
    if (boxes.isEmpty() || extras.isEmpty())
        return boxes + extras;
    return boxes + QLatin1Char(' ') + extras;
}

} // namespace vz::messaging
