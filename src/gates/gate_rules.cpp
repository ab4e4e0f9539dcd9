/*
 * Holds the window-free rules for gate times and name lists. Both clockText() and
 * arrivalHourFromDelivery() pass trimmed text through zeroFilled(), so typed and copied hours get
 * the same form.
 */
#include "gates/gate_rules.h"
#include "data/convert.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vz {

namespace {

// A one-digit number gets a "0" in front; every other text stays as it is.
QString zeroFilled(const QString &text)
{
    // QChar::isDigit() also accepts digits of other scripts; the limit of 128 keeps this to 0-9.
    // "7" gives "07", while "x" stays.
    if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128)
        return QLatin1Char('0') + text;
    return text;
}

} // namespace

QStringList gateHours()
{
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    return hours;
}

QStringList gateMinutes()
{
    return {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
            QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")};
}

QString departureHour(const QString &arrivalHour, int hoursOnSite)
{
    // Checked before toInt(), so an empty hour means no departure instead of a conversion.
    if (arrivalHour.trimmed().isEmpty())
        return QString();
    const int hour = toInt(arrivalHour) + hoursOnSite;
    return QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
}

QString clockText(const QString &hour, const QString &minute)
{
    const QString h = hour.trimmed(), m = minute.trimmed();
    if (h.isEmpty())
        return QString();
    return zeroFilled(h) + QLatin1Char(':') + zeroFilled(m);
}

QStringList hungarianSorted(QStringList names)
{
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Case is ignored, so "ANNA" and "Anna" compare equal; the stable sort keeps them in their
    // given order.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QString arrivalHourFromDelivery(const QString &ora)
{
    return zeroFilled(ora.trimmed());
}

} // namespace vz
