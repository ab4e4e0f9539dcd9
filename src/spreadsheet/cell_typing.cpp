/*
 * Turns model values into typed spreadsheet cells and settles the titles, sheet names and widths
 * that go with them. makeSheetCell() hands a text to textValueCell(), which tries the parsers of
 * the column's kind, and judges other values by their QVariant type; what does not fit falls back
 * to textCell(). ColumnCellTyper adds a memory of one text, so each column needs its own instance,
 * fed in row order. The parsers share no state and report failure by an invalid date, a negative
 * time or false.
 */
#include "spreadsheet/cell_typing.h"
#include "data/convert.h"
#include "data/result_model.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <typeinfo>

namespace vz {

namespace {

// With this epoch 1900-03-01 is serial 61 and 2024-05-17 is serial 45429.
const QDate serialEpoch(1899, 12, 30);
const QDate firstSerialDate(1900, 3, 1); // before it the 1900 system counts a day that never was

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which subtracting
// '0' would give a wrong value.
inline bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Parses digits [from, to) as an unsigned number; false when any is not a digit.
bool parseDigits(QStringView s, qsizetype from, qsizetype to, int &value)
{
    // Refused here, since the loop alone would take an empty range for 0.
    if (to <= from)
        return false;
    // There is no overflow check, as the callers pass ranges of at most four digits.
    int v = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (!isDigit(s[i]))
            return false;
        v = v * 10 + (s[i].unicode() - '0');
    }
    // Set only on success, so a failed call leaves the caller's variable as it was.
    value = v;
    return true;
}

// The value of a decimal of at most 15 digits with an optional "." (already checked): the digits
// as one integer divided by a power of ten. Both are exact doubles and the division rounds
// correctly, so this is exactly the double a full decimal parser returns.
double shortDecimalValue(QStringView s, bool negative)
{
    // Indexed by the number of decimals. Fifteen digits stay below 2^53, and the table reaches as
    // far as the decimals can.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 mantissa = 0;
    // -1 means that no point has been seen, so the digits before it are not counted. "1250.5" ends
    // with mantissa 12505 and decimals 1, and 12505 / 10 gives 1250.5.
    int decimals = -1;
    for (const QChar ch : s) {
        if (ch == QLatin1Char('.')) {
            decimals = 0;
            continue;
        }
        mantissa = mantissa * 10 + (ch.unicode() - '0');
        if (decimals >= 0)
            ++decimals;
    }
    const double v = static_cast<double>(mantissa) / powersOfTen[decimals > 0 ? decimals : 0];
    // The sign comes in separately, because the loop takes every character but the point for a
    // digit.
    return negative ? -v : v;
}

// "YYYY-MM-DD" with the given separator; an invalid or too early date gives an invalid QDate.
QDate parseIsoDate(QStringView s)
{
    // The length test comes first; it makes the fixed positions below valid.
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return QDate();
    int y = 0, m = 0, d = 0;
    if (!parseDigits(s, 0, 4, y) || !parseDigits(s, 5, 7, m) || !parseDigits(s, 8, 10, d))
        return QDate();
    const QDate date(y, m, d);
    // QDate rejects days that do not exist, such as 2023-02-29. 1900-02-28 is a real day but fails
    // the second test.
    return date.isValid() && date >= firstSerialDate ? date : QDate();
}

// The date forms a forced Date column accepts: "YYYY-MM-DD", "YYYY.MM.DD", "YYYY.MM.DD.",
// "YYYY. MM. DD.".
QDate parseAnyDate(QStringView s)
{
    const QDate iso = parseIsoDate(s);
    if (iso.isValid())
        return iso;
    // "2024. 05. 17." becomes "2024.05.17.", then "2024.05.17", then "2024-05-17". Blanks go
    // first, so that a point followed by a blank at the end is still found by endsWith().
    QString t = s.toString();
    t.remove(QLatin1Char(' '));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    t.replace(QLatin1Char('.'), QLatin1Char('-'));
    return parseIsoDate(t);
}

// "H:MM" or "HH:MM" or "HH:MM:SS"; negative when not a time of day.
double parseTimeOfDay(QStringView s)
{
    const QStringView t = s.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // Also catches a text without a colon, for which indexOf() gives -1.
    if (colon < 1 || colon > 2)
        return -1;
    int h = 0, m = 0, sec = 0;
    if (!parseDigits(t, 0, colon, h))
        return -1;
    // The length after the first colon picks the form and keeps the fixed offsets inside the text:
    // "9:30" has 2 characters there, "09:30:15" has 5.
    const qsizetype rest = t.size() - colon - 1;
    if (rest == 2) {
        if (!parseDigits(t, colon + 1, colon + 3, m))
            return -1;
    } else if (rest == 5 && t[colon + 3] == QLatin1Char(':')) {
        if (!parseDigits(t, colon + 1, colon + 3, m) || !parseDigits(t, colon + 4, colon + 6, sec))
            return -1;
    } else {
        return -1;
    }
    if (h > 23 || m > 59 || sec > 59)
        return -1;
    // A fraction of a day: "12:30" gives 45000 / 86400, about 0.5208. Midnight gives 0, so a
    // caller must test for >= 0.
    return (h * 3600 + m * 60 + sec) / 86400.0;
}

// Keeps the milliseconds; 18:00 gives 0.75.
double timeSerial(const QTime &t)
{
    return t.msecsSinceStartOfDay() / 86400000.0;
}

// A number as a forced Number column reads it: blanks around, optional sign, leading zeros allowed.
bool parseLooseNumber(QStringView s, double &value)
{
    const QStringView t = s.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0, dots = 0;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (isDigit(t[j]))
            ++digits;
        else if (t[j] == QLatin1Char('.') && dots == 0)
            ++dots;
        else
            return false;
    }
    // ".5" passes here although an Auto column leaves it as text. Leading zeros count towards the
    // 15 digits, the length up to which shortDecimalValue() is exact.
    if (digits == 0 || digits > 15 || t.endsWith(QLatin1Char('.')))
        return false;
    // t[0] exists, since at least one digit was found. The mid() drops the sign, which
    // shortDecimalValue() cannot read.
    value = shortDecimalValue(t.mid(i), t[0] == QLatin1Char('-'));
    return true;
}

// An empty text gives an Empty cell, so a Text cell made here has at least one character.
SheetCell textCell(QString text)
{
    SheetCell c;
    if (text.isEmpty())
        return c;
    if (text.size() > maxCellTextLength)
        text.truncate(maxCellTextLength);
    c.type = SheetCell::Text;
    c.text = std::move(text);
    return c;
}

SheetCell numberCell(SheetCell::Type type, double v)
{
    SheetCell c;
    c.type = type;
    c.number = v;
    return c;
}

// Bool is not listed, so a boolean value ends up as its display text.
bool isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Declared ahead because makeSheetCell() calls it before its definition further down.
SheetCell textValueCell(const QString &s, CellKind kind, bool autoDates);

} // namespace

// Scans once from left to right without trimming: sign, integer digits, then an optional point
// with decimals. A text that passes also meets the conditions of shortDecimalValue().
bool isPlainNumberText(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && s[i] == QLatin1Char('-'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || intDigits > 9)
        return false;
    // A single "0" may start the number, so "0.5" passes while "0012" keeps its zeros as text.
    if (intDigits > 1 && s[intStart] == QLatin1Char('0'))
        return false;
    if (i == n)
        return true;
    if (s[i] != QLatin1Char('.'))
        return false;
    ++i;
    const qsizetype fracStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    const qsizetype fracDigits = i - fracStart;
    // i == n rejects anything after the decimals. "123456789.123456" has 9 + 6 digits and passes;
    // one more decimal would make it text.
    return i == n && fracDigits > 0 && intDigits + fracDigits <= 15;
}

double spreadsheetSerial(const QDate &date)
{
    return static_cast<double>(serialEpoch.daysTo(date));
}

SheetCell makeSheetCell(const QVariant &raw, CellKind kind, bool autoDates)
{
    const int type = raw.typeId();
    // Most values are texts. A null text is an empty one, which gives an empty cell all the same.
    if (type == QMetaType::QString)
        return textValueCell(*static_cast<const QString *>(raw.constData()), kind, autoDates);
    if (raw.isNull() || !raw.isValid())
        return SheetCell();

    // Stands before the type tests, so a forced Text column gets numbers and dates in their
    // displayed form.
    if (kind == CellKind::Text)
        return textCell(displayText(raw));

    if (isNumericType(type)) {
        // Three types are read straight from the variant's storage, without the general
        // conversion; the type test before each cast makes the pointer valid.
        const double v = type == QMetaType::LongLong
            ? static_cast<double>(*static_cast<const qlonglong *>(raw.constData()))
            : type == QMetaType::Int    ? static_cast<double>(*static_cast<const int *>(raw.constData()))
            : type == QMetaType::Double ? *static_cast<const double *>(raw.constData())
                                        : raw.toDouble();
        // NaN and infinity are not usable as cell numbers.
        if (!std::isfinite(v))
            return textCell(displayText(raw));
        // A bare number in a Date or Time column is not taken for a serial, so 45429 stays the
        // text of that number instead of turning into a day.
        if (kind == CellKind::Date || kind == CellKind::Time)
            return textCell(displayText(raw));
        return numberCell(SheetCell::Number, v);
    }
    if (type == QMetaType::QDate) {
        const QDate d = raw.toDate();
        // Leaves Auto and Date columns, since Text was dealt with above. Dates before
        // firstSerialDate become text, as their serial would show a wrong day.
        if (d.isValid() && d >= firstSerialDate && kind != CellKind::Number && kind != CellKind::Time)
            return numberCell(SheetCell::Date, spreadsheetSerial(d));
        return textCell(displayText(raw));
    }
    if (type == QMetaType::QTime) {
        const QTime t = raw.toTime();
        if (t.isValid() && kind != CellKind::Number && kind != CellKind::Date)
            return numberCell(SheetCell::Time, timeSerial(t));
        return textCell(displayText(raw));
    }
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = raw.toDateTime();
        // The day count and the fraction add up: 2024-05-17 18:00 is 45429.75. Forced Date and
        // Time columns get text, as either format would hide half of the value.
        if (dt.isValid() && dt.date() >= firstSerialDate && kind == CellKind::Auto)
            return numberCell(SheetCell::DateTime, spreadsheetSerial(dt.date()) + timeSerial(dt.time()));
        return textCell(displayText(raw));
    }
    return textCell(displayText(raw));
}

namespace {

// The cell of a text value (see makeSheetCell).
SheetCell textValueCell(const QString &s, CellKind kind, bool autoDates)
{
    if (s.isEmpty())
        return SheetCell();
    switch (kind) {
    case CellKind::Auto:
        // s is not empty here, so s[0] can be read. "-3" is passed on as "3" with the negative
        // flag set.
        if (isPlainNumberText(s))
            return numberCell(
                SheetCell::Number,
                shortDecimalValue(QStringView(s).mid(s[0] == QLatin1Char('-') ? 1 : 0), s[0] == QLatin1Char('-')));
        if (autoDates && s.size() == 10) {
            const QDate d = parseIsoDate(s);
            if (d.isValid())
                return numberCell(SheetCell::Date, spreadsheetSerial(d));
        }
        break;
    case CellKind::Number: {
        double v = 0;
        if (parseLooseNumber(s, v))
            return numberCell(SheetCell::Number, v);
        break;
    }
    case CellKind::Date: {
        const QDate d = parseAnyDate(s);
        if (d.isValid())
            return numberCell(SheetCell::Date, spreadsheetSerial(d));
        break;
    }
    case CellKind::Time: {
        const double t = parseTimeOfDay(s);
        if (t >= 0)
            return numberCell(SheetCell::Time, t);
        break;
    }
    case CellKind::Text:
        break;
    }
    // Reached by Text columns and by each value that failed its parser; s goes in untrimmed.
    return textCell(s);
}

} // namespace

QVariant sheetValue(const QAbstractItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    QVariant v = model.data(index, Qt::EditRole);
    // Only an invalid variant falls back to the display role; a valid but null edit value is
    // returned as it is.
    if (!v.isValid())
        v = model.data(index, Qt::DisplayRole);
    return v;
}

SheetValueReader::SheetValueReader(const QAbstractItemModel &model) :
    m_model(model), m_results(typeid(model) == typeid(ResultModel) ? static_cast<const ResultModel *>(&model) : nullptr)
{}

// The model is held by reference and must outlive the reader. typeid matches ResultModel exactly,
// so a subclass with its own data() takes the general path.
QVariant SheetValueReader::operator()(int row, int column) const
{
    // A ResultModel's edit value is its raw value; data() gives the same for every valid cell.
    return m_results ? m_results->value(row, column) : sheetValue(m_model, row, column);
}

const SheetCell &ColumnCellTyper::cell(const QVariant &raw)
{
    if (raw.typeId() == QMetaType::QString) {
        // A null text and an empty one both give an empty cell, so comparing the texts suffices.
        const QString &s = *static_cast<const QString *>(raw.constData());
        if (m_haveText && s == m_lastText) {
            m_repeated = true;
            return m_cell;
        }
        m_cell = makeSheetCell(raw, m_kind, m_autoDates);
        m_lastText = s;
        m_haveText = true;
        m_repeated = false;
        return m_cell;
    }
    m_cell = makeSheetCell(raw, m_kind, m_autoDates);
    // Forgets the text, so "A", 5, "A" types the second "A" afresh and repeated() stays false for
    // it.
    m_haveText = false;
    m_repeated = false;
    return m_cell;
}

QStringList sheetHeader(const QAbstractItemModel &model)
{
    QStringList header;
    const int n = model.columnCount();
    header.reserve(n);
    for (int c = 0; c < n; ++c)
        header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return header;
}

// Columns sharing a title all get its kind, and a key that matches no title has no effect. Keys
// that differ only in case both match, and the later one in map order wins.
std::vector<CellKind> sheetColumnKinds(const QStringList &header, const ExportOptions &options)
{
    std::vector<CellKind> kinds(static_cast<size_t>(header.size()), CellKind::Auto);
    for (auto it = options.columnKinds.cbegin(); it != options.columnKinds.cend(); ++it)
        for (qsizetype c = 0; c < header.size(); ++c)
            if (header[c].compare(it.key(), Qt::CaseInsensitive) == 0)
                kinds[static_cast<size_t>(c)] = it.value();
    return kinds;
}

QString validSheetName(const QString &name)
{
    QString s = name;
    for (QChar &ch : s)
        if (QStringLiteral(":\\/?*[]").contains(ch) || ch.unicode() < 0x20)
            ch = QLatin1Char('_');
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    // Cut before the trailing apostrophes are removed, because the cut can bring one to the end.
    s.truncate(31);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    if (s.trimmed().isEmpty())
        s = QStringLiteral("Sheet");
    return s;
}

QString continuationSheetName(const QString &base, int index)
{
    const QString name = validSheetName(base);
    if (index == 0)
        return name;
    // The suffix must survive the limit, so the base is shortened instead: for index 1, " (2)"
    // takes 4 characters and leaves 27.
    const QString suffix = QStringLiteral(" (%1)").arg(index + 1);
    return validSheetName(name.left(31 - suffix.size()) + suffix);
}

int cellDisplayWidth(const SheetCell &cell)
{
    switch (cell.type) {
    case SheetCell::Empty:
        return 0;
    case SheetCell::Text:
        return static_cast<int>(cell.text.size());
    case SheetCell::Number: {
        double a = std::fabs(cell.number);
        int w = cell.number < 0 ? 2 : 1;
        // Each division by ten adds a digit, up to a width of 16. -1250.5 starts at 2 for its
        // sign, reaches 5, and gets 4 more for the decimals: 9.
        while (a >= 10 && w < 16) {
            a /= 10;
            ++w;
        }
        return std::floor(cell.number) == cell.number ? w : w + 4;
    }
    case SheetCell::Date:
        // The length of "2024. 05. 17."; with a blank and "12:30" it makes the 19 of a date-time.
        return 13;
    case SheetCell::Time:
        return 5;
    case SheetCell::DateTime:
        return 19;
    }
    return 0;
}

} // namespace vz
