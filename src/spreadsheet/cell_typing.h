#pragma once
// How a grid value becomes a spreadsheet cell; shared by the .xls and .xlsx writers.
//
// Auto columns:
//  - numbers from the server (counts, sums, keys of integer columns) become number cells;
//  - texts that are plainly a count or a weight become number cells, so users can total them:
//    an optional "-", at most 9 digits without a leading zero ("0" itself is fine), optionally "."
//    and decimals ("12", "0", "1250.5", "-3");
//  - "YYYY-MM-DD" texts of a real date (from 1900-03-01) become date cells, unless turned off;
//  - everything else stays text exactly as it is: keys with leading zeros ("0012"), longer digit
//    runs (phone numbers, holding and ear-tag numbers), texts with letters or blanks
//    ("INTRA.EU.123", "ABC-123", " 12"), "+5", "1e5", "12.", ".5", "2024.05.17";
//  - an empty text or NULL leaves the cell empty.
// A column may be forced to Text, Number, Date or Time (ExportOptions::columnKinds); a value that
// does not fit the forced kind is written as text, so nothing is lost.
#include "spreadsheet/export_options.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QAbstractItemModel;

namespace vz {

class ResultModel;

struct SheetCell {
    enum Type : quint8 {
        Empty,
        Text,
        Number,
        Date,
        Time,
        DateTime
    };
    Type type = Empty;
    double number = 0; // Number: the value; Date/Time/DateTime: the spreadsheet serial (days)
    QString text; // Text: the text (at most maxCellTextLength characters)
};

// The longest text one spreadsheet cell holds; longer texts are cut.
inline constexpr int maxCellTextLength = 32767;

SheetCell makeSheetCell(const QVariant &raw, CellKind kind, bool autoDates = true);

// True for a text that Auto columns write as a number (see above).
bool isPlainNumberText(QStringView text);
// Days since 1899-12-30 (the 1900 date system); the date must be 1900-03-01 or later.
double spreadsheetSerial(const QDate &date);

// The raw value of a model cell: Qt::EditRole, or Qt::DisplayRole for a model that has no edit value.
QVariant sheetValue(const QAbstractItemModel &model, int row, int column);

// Reads the raw values of a model as sheetValue() does; a ResultModel is read directly, without
// building an index and a call through data() for every cell.
class SheetValueReader {
public:
    explicit SheetValueReader(const QAbstractItemModel &model);
    QVariant operator()(int row, int column) const;

private:
    const QAbstractItemModel &m_model;
    const ResultModel *m_results;
};

// Types the values of one column in row order, as makeSheetCell() does. Dates, names and codes
// repeat down a column: a text equal to the one before it gives the same cell without being
// typed again, and repeated() tells the writer it may reuse what it made of the previous cell.
class ColumnCellTyper {
public:
    ColumnCellTyper(CellKind kind, bool autoDates) : m_kind(kind), m_autoDates(autoDates) {}

    // The cell of raw; valid until the next call.
    const SheetCell &cell(const QVariant &raw);
    // True when the last cell() was a text equal to the one before it.
    bool repeated() const { return m_repeated; }

private:
    CellKind m_kind;
    bool m_autoDates;
    bool m_haveText = false; // m_lastText holds the text m_cell was made of
    bool m_repeated = false;
    QString m_lastText;
    SheetCell m_cell;
};

// The column titles of a model (horizontal header, display role) and the kind of each column.
QStringList sheetHeader(const QAbstractItemModel &model);
std::vector<CellKind> sheetColumnKinds(const QStringList &header, const ExportOptions &options);

// A sheet name both formats accept: at most 31 characters, none of : \ / ? * [ ], not empty.
QString validSheetName(const QString &name);
// The name of the n-th sheet (0-based) of an export that continues on further sheets.
QString continuationSheetName(const QString &base, int index);

// Display width of a cell in characters, for fitting columns.
int cellDisplayWidth(const SheetCell &cell);

} // namespace vz
