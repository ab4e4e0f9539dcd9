#pragma once
// Excel 97-2003 workbooks (.xls, BIFF8 inside an OLE2 compound document).
//
// One header row of column titles, then one row per model row in model order. A sheet holds at
// most 65,536 rows; a longer table continues on further sheets ("Sheet (2)", ...), each with its
// own header row, so nothing is left out. Texts are written in UTF-16 where they need it.
#include "spreadsheet/export_options.h"

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

namespace vz {

inline constexpr int xlsMaxDataRowsPerSheet = 65535;
inline constexpr int xlsMaxColumns = 256;

// Writes the model (values read with Qt::EditRole, titles from headerData) to path. The file is
// replaced only when the whole workbook has been written. Throws FileError naming the file when it
// cannot be written, Error when the table has more columns than the format holds.
void writeXls(const QString &path, const QAbstractItemModel &model, const ExportOptions &options = {});

// The complete .xls file as bytes (what writeXls saves).
QByteArray xlsFileBytes(const QAbstractItemModel &model, const ExportOptions &options = {});

} // namespace vz
