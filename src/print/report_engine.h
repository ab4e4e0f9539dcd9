#pragma once
// Builds the pages of a list report: the template's bands filled from the bound data sets and the
// screen's variables, laid out page by page, with page numbers.
//
// A ReportDocument works out at once where every page starts (band heights are fixed, so that is
// arithmetic over the rows) and lays out a page only when it is asked for, so a preview shows page
// one of a report of many thousand pages without holding the others. Preview, printer and PDF all
// take its pages one at a time and paint them with the same renderer.
#include "print/page_layout.h"
#include "print/report_template.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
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

// A report laid out page by page on demand. Construction reads everything the template needs from
// the input: the cells of the columns its data bands print (each distinct text kept once per
// column), its variables (each asked once), its totals, the date and time. After that the document
// never reads the models or the variables again: a screen may run another search, or close, while
// a preview of the document stays open and keeps showing what was printed.
//
// Never fails for data reasons: unknown columns and variables print empty. Pages are built on the
// thread that asks for them; the document is not meant to be shared between threads.
struct ReportLayout;

class ReportDocument final : public PageSource {
public:
    ReportDocument(const ReportTemplate &tpl, const ReportInput &input);
    ~ReportDocument() override;
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    int pageCount() const override;
    // Page `index` (0-based), laid out when it is not among the few pages last asked for.
    std::shared_ptr<const Page> page(int index) const override;
    // Page `index` laid out afresh and not kept (buildReport).
    Page layOutPage(int index) const;
    // The rows of a data set as they were when the document was made.
    int rowCount(DataSource source) const;

private:
    std::unique_ptr<const ReportLayout> m_layout;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

// Every page of the report at once (for callers that keep the whole document, e.g. tests).
PageList buildReport(const ReportTemplate &tpl, const ReportInput &input);

// The workstation's short date form used on printed documents (e.g. "2024. 06. 20.").
QString printedDate(const QDate &date);

// The value of one cell as a report prints it: the edit value (the raw value) shown without
// exponent form, else the display text.
QString reportCellText(const QAbstractItemModel &model, int row, int column);
// The column whose header (display role) is `name`, compared without regard to case; -1 if none.
int reportColumn(const QAbstractItemModel &model, const QString &name);

} // namespace vz
