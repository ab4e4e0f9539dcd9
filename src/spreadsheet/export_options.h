#pragma once
// What the spreadsheet writers need to know besides the rows: how each column's values become cells
// and how dates and times are shown.
#include <QMap>
#include <QString>
#include <functional>

namespace vz {

// How the values of one column are written.
enum class CellKind {
    Auto, // numbers from the server and plain number texts as numbers, "YYYY-MM-DD" texts as dates,
          // everything else as text (see spreadsheet/cell_typing.h)
    Text, // always text, exactly as the grid holds it
    Number, // a number wherever the text is one (leading zeros allowed), else text
    Date, // a date wherever the text is a "YYYY-MM-DD" date, else text
    Time, // a time of day wherever the text is "H:MM" or "H:MM:SS", else text
};

struct ExportOptions {
    // Sheet name of the .xls writer (the .xlsx writer takes its name from the caller). Rows beyond
    // one sheet's limit continue on further sheets named "<name> (2)", "<name> (3)", ...
    QString sheetName = QStringLiteral("Sheet");
    // Number formats (Excel syntax) of date, time and date-time cells.
    QString dateFormat = QStringLiteral("yyyy.mm.dd.");
    QString timeFormat = QStringLiteral("h:mm");
    // Per-column override by column title (compared without regard to case); unnamed columns: Auto.
    QMap<QString, CellKind> columnKinds;
    // Whether "YYYY-MM-DD" texts in Auto columns become date cells.
    bool autoDates = true;
    // Called now and then while rows are written, with the number of data rows done so far.
    std::function<void(int rowsDone)> progress;
};

// The date formats the screens ask for.
namespace dateformats {
inline const QString dotted = QStringLiteral("yyyy.mm.dd."); // 2024.05.17.
inline const QString spaced = QStringLiteral("yyyy. mm. dd."); // 2024. 05. 17.
} // namespace dateformats

} // namespace vz
