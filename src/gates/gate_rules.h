#pragma once
// Rules of the gate log screens that have edge cases of their own, kept free of windows: the
// departure hour from the time spent on site, the stored form of a time, and the arrival hour taken
// from a delivery.
#include <QString>
#include <QStringList>

namespace vz {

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
// zero-filled ("7", "30" gives "07:30"), so stored times sort as times. Other texts are kept as
// typed. A time without an hour is not known yet (a departure still to come): the empty text, not
// ":" or ":30".
QString clockText(const QString &hour, const QString &minute);

// Names in Hungarian alphabetical order: the double letters are letters of their own ("Cukor" before
// "Csonka", "Nagy" before "Nyári"), "ö" and "ő" come after "o", accents of the same letter only
// decide between otherwise equal names. Equal names stay in their order.
QStringList hungarianSorted(QStringList names);

// The arrival hour copied from a delivery's `ora`: trimmed, a one-digit number zero-filled ("7"
// gives "07", "14" stays "14"); an empty hour gives an empty field and any other text is copied as
// it is, so the hour of the previously picked delivery never stays behind.
QString arrivalHourFromDelivery(const QString &ora);

} // namespace vz
