#pragma once
// Builds the pages of a list report: the template's bands filled from the bound data sets and the
// screen's variables, laid out page by page, with page numbers. The result is an ordinary page list,
// so preview, printer and PDF all paint it with the same renderer.
#include "print/page_layout.h"
#include "print/report_template.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QAbstractItemModel;

namespace vz {

// Answers one report variable by name; std::nullopt leaves it unanswered (printed empty).
using VariableProvider = std::function<std::optional<QString>(const QString &name)>;

struct ReportInput {
    const QAbstractItemModel *main = nullptr; // the screen's query (may be empty)
    const QAbstractItemModel *second = nullptr; // a second data set where the screen offers one
    VariableProvider variables; // may be empty: every variable stays empty
    QDate printDate = QDate::currentDate(); // [DATE]
};

// Lays the report out. Never fails for data reasons: unknown columns and variables print empty.
PageList buildReport(const ReportTemplate &tpl, const ReportInput &input);

// The workstation's short date form used on printed documents (e.g. "2024. 06. 20.").
QString printedDate(const QDate &date);

// The value of one cell as a report prints it: the edit value (the raw value) shown without
// exponent form, else the display text.
QString reportCellText(const QAbstractItemModel &model, int row, int column);
// The column whose header (display role) is `name`, compared without regard to case; -1 if none.
int reportColumn(const QAbstractItemModel &model, const QString &name);

} // namespace vz
