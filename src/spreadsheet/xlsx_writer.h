#pragma once
// Office Open XML workbooks (.xlsx): XML parts in a deflated ZIP package, cell texts in a shared
// string table.
//
// The same content as the .xls writer: one header row of column titles, then one row per model
// row in model order, typed the same way (spreadsheet/cell_typing.h). A table longer than one
// sheet (1,048,575 data rows) continues on further sheets.
#include "spreadsheet/export_options.h"

#include <QString>
#include <vector>

class QAbstractItemModel;

namespace vz {

inline constexpr int xlsxMaxDataRowsPerSheet = 1048575;
inline constexpr int xlsxMaxColumns = 16384;

// Writes the model to path on a sheet named sheetName (made valid: at most 31 characters, none of
// : \ / ? * [ ]). The file is replaced only when the whole workbook has been written. Throws
// FileError naming the file when it cannot be written.
void writeXlsx(const QString &path, const QAbstractItemModel &model, const QString &sheetName,
               const ExportOptions &options = {});

// One table of a workbook of several: its rows and the name of its sheet.
struct XlsxSheet {
    const QAbstractItemModel *model;
    QString name;
};
// Writes each table on a sheet of its own (continued on further sheets when too long), in order;
// the first sheet is the one shown when the file is opened.
void writeXlsx(const QString &path, const std::vector<XlsxSheet> &tables, const ExportOptions &options = {});

} // namespace vz
