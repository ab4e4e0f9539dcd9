/*
 * Holds the preset table of by-product kinds and the small pure functions that turn inputs into
 * the printed quantity, notice and date lines. Nothing here keeps state except the table, which is
 * built on first use and then only read.
 */
#include "byproducts/byproduct_rules.h"
#include "data/convert.h"

namespace vz::byproducts {

// The table is a function-local static, so the returned reference stays valid until the program
// ends. Its order matters only if two entries are equal, as the search takes the first.
const std::vector<ByproductKind> &byproductKinds()
{
    static const std::vector<ByproductKind> kinds = {
        {QStringLiteral("sertés szőr"), QStringLiteral("2"), defaults::transporter,
         QStringLiteral("PE/EA/00256-3/2018"),
         QStringLiteral("ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz."),
         QStringLiteral("02-AMT-001 (F)"), QStringLiteral("b)")},
        {QStringLiteral("sertés kobzás"), QStringLiteral("3"), defaults::transporter,
         QStringLiteral("PEI/001/1369-2/2015"),
         QStringLiteral("ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1"), QStringLiteral("06-AMT-002 (F)"),
         QStringLiteral("b)")},
        {QStringLiteral("vegyes vágóhídi melléktermék"), QStringLiteral("3/A"), defaults::plantTransporter, QString(),
         QStringLiteral("ALFA RENDERING KFT. 2711 Tápiószentmárton 03/107 hrsz."), QStringLiteral("13-ABP-037"),
         QStringLiteral("e)")},
        {QStringLiteral("vágóhídi melléktermék"), QStringLiteral("3"), defaults::plantTransporter, QString(),
         QStringLiteral("ALFA RENDERING KFT. 2700 Cegléd, Külső Jászberényi út. 3."), QStringLiteral("13-AH-078 (Á)"),
         QStringLiteral("e)")},
        {QStringLiteral(" vágóhídi melléktermék "), QStringLiteral("3"), defaults::plantTransporter, QString(),
         QStringLiteral("VITALFOOD EUROPE Kft. 6800. Hódmezővásárhely, Klauzál utca 187."),
         QStringLiteral("05-AMT-054"), QStringLiteral("e)")},
    };
    return kinds;
}

// Blanks must count: two entries differ only by a blank at each end and lead to different
// receivers. With trimming, the later one could never be found.
std::optional<ByproductKind> kindForEntry(const QString &text)
{
    for (const ByproductKind &k : byproductKinds())
        if (k.entry == text)
            return k;
    return std::nullopt;
}

QString quantityText(const QString &arrivalWeight, const QString &departureWeight)
{
    // Text of blanks alone counts as 0 too; other text goes to the conversion untrimmed.
    const auto weight = [](const QString &text) -> qint64 { return text.trimmed().isEmpty() ? 0 : toInt64(text); };
    const qint64 arrival = weight(arrivalWeight);
    const qint64 departure = weight(departureWeight);
    // Arrival "12000" and departure "15500" give "3500". The sign is kept, so swapped weights give
    // "-3500".
    return QString::number(departure - arrival);
}

// Always two elements, and the first decides whether the frame is printed. The quotation opens in
// the first line and closes in the second.
QStringList swineFeverNotice(bool restricted)
{
    if (!restricted)
        return {QString(), QString()};
    return {QStringLiteral("\" az afrikai sertéspestis szempontjából II. típusú korlátozás alatt álló területről "
                           "származó "),
            QStringLiteral(" mellékterméket tartalmaz! \"")};
}

// Month and day are not padded with zeros, and an invalid date prints 0 in all three places.
QString documentDateLine(const QDate &date)
{
    return QStringLiteral("Kelt: Tölgyhát, %1 (év) %2 (hónap) %3 (nap)")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day());
}

QString ticketDateLine(const QDate &date)
{
    return QStringLiteral("Kelt: Tölgyhát, %1.  (év) %2.  (hónap) %3.  (nap)")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day());
}

QString Consignment::storedDate() const
{
    return dateText(dispatchDate);
}

} // namespace vz::byproducts
