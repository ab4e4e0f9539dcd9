/*
 * Turns the hours and minutes of the gate screens into stored text and back into moments, and
 * decides from them who is still on site. clockText writes the "HH:MM" form and clockMoment reads
 * it, letting hours past 23, which departureHour can produce, run into later days. stillOnSite and
 * insideOverADay compare such a moment with the `now` they are given, so neither reads the clock
 * itself.
 */
#include "gates/gate_rules.h"
#include "data/convert.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace vz::gates {

namespace {

// A one-digit number gets a "0" in front; every other text stays as it is.
QString zeroFilled(const QString &text)
{
    // isDigit() also accepts digits of other scripts, so the < 128 test limits the filling to 0 to
    // 9.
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
    return zeroFilled(h) + QLatin1Char(':') + (m.isEmpty() ? QStringLiteral("00") : zeroFilled(m));
}

bool minuteWithoutHour(const QString &hour, const QString &minute)
{
    return hour.trimmed().isEmpty() && !minute.trimmed().isEmpty();
}

QString clockPart(const QString &typed)
{
    return zeroFilled(typed.trimmed());
}

QDateTime clockMoment(const QString &datum, const QString &time)
{
    // The minute group is optional, so "16:" matches; its empty capture then gives 0 from toInt()
    // below, the full hour.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})?\\s*$"));
    const QDate day = dateFromText(datum);
    const QRegularExpressionMatch m = form.match(time);
    if (!day.isValid() || !m.hasMatch() || m.captured(2).toInt() > 59)
        return QDateTime();
    const int hour = m.captured(1).toInt();
    // Whole days go to the date because QTime takes only hours 0 to 23: "49:05" gives 49 / 24 = 2
    // days on and 49 % 24 = 1, so 01:05.
    return QDateTime(day.addDays(hour / 24), QTime(hour % 24, m.captured(2).toInt()));
}

bool stillOnSite(const QString &datum, const QString &tavozas, const QDateTime &now)
{
    const QString t = tavozas.trimmed();
    if (t.isEmpty() || t == QLatin1String(":"))
        return true;
    const QDateTime left = clockMoment(datum, t);
    // The comparison is strict: a departure at exactly `now` has ended the stay.
    return !left.isValid() || left > now;
}

bool insideOverADay(const QString &datum, const QString &erkezes, const QDateTime &now)
{
    QDateTime came = clockMoment(datum, erkezes);
    if (!came.isValid()) {
        const QDate day = dateFromText(datum);
        if (!day.isValid())
            return false;
        came = QDateTime(day, QTime(0, 0));
    }
    // Exactly 86400 seconds is not yet over a day; one more is.
    return came.secsTo(now) > 24 * 60 * 60;
}

QStringList hungarianSorted(QStringList names)
{
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QString arrivalHourFromDelivery(const QString &ora)
{
    return zeroFilled(ora.trimmed());
}

} // namespace vz::gates
