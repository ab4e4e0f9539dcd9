#pragma once
// Conversions between typed text, stored text and numbers. Decimal separator is always ".".
#include <QDate>
#include <QString>
#include <QVariant>

namespace vz {

// Strict whole number: optional surrounding blanks, optional sign, digits only.
// Anything else throws ConversionError with a Hungarian message naming the text.
int toInt(const QString &text);
qint64 toInt64(const QString &text);
// Strict decimal number with "." as separator ("11", "11.5"); throws ConversionError.
double toDouble(const QString &text);

// A value as the grids, lists and spreadsheets show it: numbers never in exponent form,
// whole doubles without decimals, others with "." and no trailing zeros.
QString displayText(const QVariant &value);

// A picked date as stored and compared: "YYYY-MM-DD"; an invalid date gives the empty text.
QString dateText(const QDate &date);
// A stored "YYYY-MM-DD" text back to a date (invalid when the text is not such a date).
QDate dateFromText(const QString &text);

// A typed text without the blanks and control characters (everything up to U+0020) at both ends.
QString trimBlanksAndControls(const QString &text);
// A typed text as one printable line: trimmed as above, and every run of line breaks or other
// control characters inside it, with the blanks around the run, made one blank
// ("Fő utca 1\n2000 Szentendre" gives "Fő utca 1 2000 Szentendre").
QString oneLineText(const QString &text);

// The period filter parameter: the typed period followed by "%" (empty selects every row).
QString periodParam(const QString &periodText);

// A workstation short-date text turned into "YYYY-MM-DD": "YYYY. MM. DD." (13 characters) or
// "YYYY.MM.DD." (11 characters); any other length gives the empty text.
QString shortDateToStored(const QString &shortDate);

// The period hints the screens show beside their period fields.
namespace hints {
inline const QString periodLong = QStringLiteral("* dátum formátum: YYYY-MM-DD vagy YYYY-MM vagy YYYY");
inline const QString periodShort = QStringLiteral("* YYYY vagy YYYY-MM vagy YYYY-MM-DD");
inline const QString periodHungarian = QStringLiteral("Pl: ÉÉÉÉ vagy ÉÉÉÉ-HH vagy ÉÉÉÉ-HH-NN");
inline const QString periodFormatFirst = QStringLiteral("* formátum: YYYY, vagy YYYY-MM,");
inline const QString periodFormatSecond = QStringLiteral("vagy YYYY-MM-DD!");
} // namespace hints

} // namespace vz
