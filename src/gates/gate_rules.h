#pragma once
// Rules of the gate log screens that have edge cases of their own, kept free of windows: the
// departure hour from the time spent on site, the stored form of a time, and the arrival hour taken
// from a delivery.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vz::gates {

// The hour lists of the gate screens: "00" to "23", and the minutes "00", "10", ..., "50".
QStringList gateHours();
QStringList gateMinutes();

// The departure hour for a stay of `hoursOnSite` hours ("+1 óra" ... "+4 óra"): the arrival hour
// as a whole number plus the hours, written with at least two digits ("07" + 2 gives "09"). A stay
// past midnight is not wrapped: 22 + 4 gives "26", read as 02 of the next day. An empty arrival
// hour gives an empty departure hour; any other text that is not a whole number throws
// ConversionError.
QString departureHour(const QString &arrivalHour, int hoursOnSite);

// A time of day as the logs store it: hour ":" minute, each taken trimmed and a one-digit number
// zero-filled ("7", "30" gives "07:30"), so stored times sort as times; an hour without a minute is
// the full hour ("16", "" gives "16:00"). Other texts are kept as typed. A time without an hour is
// not known yet (a departure still to come): the empty text, not ":" or ":30" (an arrival with a
// minute and no hour is refused by the screens, see minuteWithoutHour).
QString clockText(const QString &hour, const QString &minute);
// A minute given without an hour: no time can be stored from it.
bool minuteWithoutHour(const QString &hour, const QString &minute);
// A typed hour or minute as the field shows it once left: a one-digit number zero-filled ("5"
// gives "05"), every other text trimmed and otherwise as typed.
QString clockPart(const QString &typed);

// A stored time on its day: `datum` ("YYYY-MM-DD") at `time` ("HH:MM", "H:MM", or "HH:" as an hour
// stored without its minute; an hour past 23 runs into the next day: "26:30" is 02:30 of the day
// after). Invalid when either is no date or time (an empty departure: the stay has not ended).
QDateTime clockMoment(const QString &datum, const QString &time);
// Whether a stay of a gate log goes on at `now`: no departure yet (empty, or ":"), a departure
// still ahead (set from "Itt töltött idő: " on arrival), or a departure that cannot be read (in an
// alarm a person is better looked for than missed).
bool stillOnSite(const QString &datum, const QString &tavozas, const QDateTime &now);
// Whether a stay that began on `datum` at `erkezes` (the start of the day when the time cannot be
// read) has lasted more than a day at `now`; false when the date cannot be read.
bool insideOverADay(const QString &datum, const QString &erkezes, const QDateTime &now);

// Names in Hungarian alphabetical order: the double letters are letters of their own ("Cukor" before
// "Csonka", "Nagy" before "Nyári"), "ö" and "ő" come after "o", accents of the same letter only
// decide between otherwise equal names. Equal names stay in their order.
QStringList hungarianSorted(QStringList names);

// The arrival hour copied from a delivery's `ora`: trimmed, a one-digit number zero-filled ("7"
// gives "07", "14" stays "14"); an empty hour gives an empty field and any other text is copied as
// it is, so the hour of the previously picked delivery never stays behind.
QString arrivalHourFromDelivery(const QString &ora);

} // namespace vz::gates
