#pragma once
// "XLS mentés": the export every grid screen offers. Asks for a file name, writes the model the grid
// shows (values with Qt::EditRole, titles from the horizontal header, rows in model order; only the
// columns the model offers, so a result's added key stays out as it does in the grid), then
// confirms. Cancelling the dialog writes nothing and shows nothing. A file that cannot be written
// throws FileError naming the file (the caller's guard shows it). Long exports (more than
// progressThresholdRows rows) show a progress window. A model being filled in the background
// (ui/data_grid.h) is waited for first, with a progress window; a failed fill or a wait the user
// stopped writes nothing and returns false.
#include "spreadsheet/export_options.h"

#include <QString>

class QAbstractItemModel;
class QWidget;

namespace vz {

struct ScreenContext;

enum class ExportConfirmation {
    Plain, // "XLS mentése sikerült!"
    WithFileName, // "XLS mentése sikerült! " + line break + the chosen file name
    AppendXlsToName // the format's extension (".xls" / ".xlsx") is added to the chosen name even when
                    // it already ends so (maj.xls becomes maj.xls.xls; the dialog adds no
                    // extension of its own); a file of that name is replaced only after a Yes to
                    // "A(z) <name> fájl már létezik. Felülírja?" (No writes nothing and shows
                    // nothing); then "XLS mentése sikerült! " + line break + the name of the
                    // written file
};

namespace exporttexts {
inline const QString saved = QStringLiteral("XLS mentése sikerült!");
inline const QString savedBeforeName = QStringLiteral("XLS mentése sikerült! ");
inline const QString dialogCaption = QStringLiteral("Mentés másként");
inline const QString xlsFilter = QStringLiteral("Excel 97-2003 munkafüzet (*.xls);;Minden fájl (*)");
inline const QString xlsxFilter = QStringLiteral("Excel munkafüzet (*.xlsx);;Minden fájl (*)");
inline const QString progressLabel = QStringLiteral("Táblázat mentése folyamatban...");
inline const QString replaceQuestion = QStringLiteral("A(z) %1 fájl már létezik. Felülírja?");
} // namespace exporttexts

inline constexpr int progressThresholdRows = 5000;

// The confirmation text shown after a file was written.
QString exportConfirmationText(ExportConfirmation style, const QString &writtenFile);

// Excel 97-2003 (.xls; the save dialog's default extension is "xls"). True when a file was written,
// false when the dialog was cancelled.
bool exportGridToXls(ScreenContext &ctx, QWidget *parent, const QAbstractItemModel &model,
                     ExportConfirmation style = ExportConfirmation::Plain, const ExportOptions &options = {});

// Office Open XML (.xlsx; default extension "xlsx") on one sheet named sheetName.
bool exportGridToXlsx(ScreenContext &ctx, QWidget *parent, const QAbstractItemModel &model, const QString &sheetName,
                      ExportConfirmation style = ExportConfirmation::WithFileName, const ExportOptions &options = {});

} // namespace vz
