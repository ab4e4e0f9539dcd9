#include "spreadsheet/xlsx_writer.h"
#include "data/errors.h"
#include "spreadsheet/cell_typing.h"
#include "spreadsheet/export_file.h"

#include <QAbstractItemModel>
#include <QFile>
#include <algorithm>
#include <vector>

#include <xlsxwriter.h>

namespace vz {

namespace {

// XML has no place for most control characters; they are dropped from the texts.
QByteArray xmlSafeUtf8(const QString &text)
{
    bool clean = true;
    for (QChar ch : text)
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r')) {
            clean = false;
            break;
        }
    if (clean)
        return text.toUtf8();
    QString s;
    s.reserve(text.size());
    for (QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            s.append(ch);
    return s.toUtf8();
}

// Closes the workbook when the writer leaves early (an error thrown half-way).
struct WorkbookHandle {
    lxw_workbook *book = nullptr;
    ~WorkbookHandle()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error close()
    {
        const lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
};

} // namespace

void writeXlsx(const QString &path, const QAbstractItemModel &model, const QString &sheetName,
               const ExportOptions &options)
{
    const QStringList header = sheetHeader(model);
    if (header.size() > xlsxMaxColumns)
        throw Error(QStringLiteral("Az Excel munkalap legfeljebb %1 oszlopot tárolhat, a táblázatnak %2 oszlopa van.")
                        .arg(xlsxMaxColumns)
                        .arg(header.size()));
    const std::vector<CellKind> kinds = sheetColumnKinds(header, options);
    const int columns = static_cast<int>(header.size());
    const int rows = model.rowCount();
    const int sheetCount = std::max(1, (rows + xlsxMaxDataRowsPerSheet - 1) / xlsxMaxDataRowsPerSheet);

    ExportTempFile temp(path);
    const QByteArray tempName = QFile::encodeName(temp.name());
    lxw_workbook_options bookOptions{};
    bookOptions.constant_memory = LXW_TRUE; // rows go straight to disk, in order
    WorkbookHandle wb;
    wb.book = workbook_new_opt(tempName.constData(), &bookOptions);
    if (!wb.book)
        throw FileError(exportWriteErrorText(path, QString()));

    const QByteArray dateFormat = options.dateFormat.toUtf8();
    const QByteArray timeFormat = options.timeFormat.toUtf8();
    const QByteArray dateTimeFormat = (options.dateFormat + QLatin1Char(' ') + options.timeFormat).toUtf8();
    lxw_format *dateCell = workbook_add_format(wb.book);
    format_set_num_format(dateCell, dateFormat.constData());
    lxw_format *timeCell = workbook_add_format(wb.book);
    format_set_num_format(timeCell, timeFormat.constData());
    lxw_format *dateTimeCell = workbook_add_format(wb.book);
    format_set_num_format(dateTimeCell, dateTimeFormat.constData());

    std::vector<QByteArray> headerUtf8;
    for (const QString &h : header)
        headerUtf8.push_back(xmlSafeUtf8(h.left(maxCellTextLength)));

    lxw_error failure = LXW_NO_ERROR;
    auto check = [&failure](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR)
            failure = e;
    };

    int rowsDone = 0;
    for (int s = 0; s < sheetCount; ++s) {
        const QByteArray name = continuationSheetName(sheetName, s).toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(wb.book, name.constData());
        if (!sheet)
            throw Error(QStringLiteral("A munkalap neve nem használható: %1").arg(QString::fromUtf8(name)));
        std::vector<int> widths(static_cast<size_t>(columns), 0);
        for (int c = 0; c < columns; ++c) {
            if (!headerUtf8[static_cast<size_t>(c)].isEmpty())
                check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                             headerUtf8[static_cast<size_t>(c)].constData(), nullptr));
            widths[static_cast<size_t>(c)] = static_cast<int>(header[c].size());
        }
        const int first = s * xlsxMaxDataRowsPerSheet;
        const int last = std::min(rows, first + xlsxMaxDataRowsPerSheet);
        for (int r = first; r < last; ++r) {
            const lxw_row_t row = static_cast<lxw_row_t>(r - first + 1);
            for (int c = 0; c < columns; ++c) {
                const SheetCell cell = makeSheetCell(sheetValue(model, r, c),
                                                     kinds[static_cast<size_t>(c)], options.autoDates);
                const lxw_col_t col = static_cast<lxw_col_t>(c);
                switch (cell.type) {
                case SheetCell::Empty:
                    continue;
                case SheetCell::Text:
                    check(worksheet_write_string(sheet, row, col, xmlSafeUtf8(cell.text).constData(), nullptr));
                    break;
                case SheetCell::Number:
                    check(worksheet_write_number(sheet, row, col, cell.number, nullptr));
                    break;
                case SheetCell::Date:
                    check(worksheet_write_number(sheet, row, col, cell.number, dateCell));
                    break;
                case SheetCell::Time:
                    check(worksheet_write_number(sheet, row, col, cell.number, timeCell));
                    break;
                case SheetCell::DateTime:
                    check(worksheet_write_number(sheet, row, col, cell.number, dateTimeCell));
                    break;
                }
                int &w = widths[static_cast<size_t>(c)];
                w = std::max(w, cellDisplayWidth(cell));
            }
            ++rowsDone;
            if (options.progress && (rowsDone & 1023) == 0)
                options.progress(rowsDone);
        }
        for (int c = 0; c < columns; ++c)
            check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                       std::clamp(widths[static_cast<size_t>(c)] + 2, 6, 80), nullptr));
    }
    if (options.progress)
        options.progress(rowsDone);

    const lxw_error closed = wb.close();
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR)
        throw FileError(exportWriteErrorText(path, QString::fromUtf8(lxw_strerror(failure))));
    temp.commit();
}

} // namespace vz
