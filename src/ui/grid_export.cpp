/*
 * Saves a table model's rows and titles to a spreadsheet file and tells the user the result. Both
 * public entry points hand exportGrid() an extension, a filter and a writer function, so the two
 * formats share one flow: wait for a background fill, ask for the name, settle the final name,
 * write, confirm. A step that is declined ends the export with false before anything is written.
 * Large tables are first copied into a TableSnapshot, which the writer reads while the progress
 * window runs events.
 */
#include "ui/grid_export.h"
#include "spreadsheet/cell_typing.h"
#include "spreadsheet/xls_writer.h"
#include "spreadsheet/xlsx_writer.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <functional>
#include <memory>
#include <vector>

namespace vz {

namespace {

// A frozen copy of a grid's values and titles. The progress window lets events run while the file
// is written; a screen's timer may reload its model meanwhile, so long exports read this copy.
class TableSnapshot : public QAbstractTableModel {
public:
    // Copies everything before the progress window exists. The source is not kept, so later
    // changes to it cannot reach the export.
    explicit TableSnapshot(const QAbstractItemModel &source) :
        m_columns(source.columnCount()), m_rows(source.rowCount())
    {
        m_header.reserve(m_columns);
        for (int c = 0; c < m_columns; ++c)
            m_header.push_back(source.headerData(c, Qt::Horizontal, Qt::DisplayRole));
        m_cells.reserve(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns));
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                m_cells.push_back(sheetValue(source, r, c));
    }
    // The table is flat: a valid parent is a cell, and cells have no child rows or columns.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
            return QVariant();
        // Cells lie row after row, the order in which the constructor fills them: with 3 columns,
        // row 2, column 1 is element 2 * 3 + 1 = 7. The factors are widened first so that a big
        // table cannot overflow int.
        return m_cells[static_cast<size_t>(index.row()) * static_cast<size_t>(m_columns) +
                       static_cast<size_t>(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns)
            return m_header[static_cast<size_t>(section)];
        return QVariant();
    }

private:
    int m_columns;
    int m_rows;
    std::vector<QVariant> m_header;
    std::vector<QVariant> m_cells;
};

using Writer = std::function<void(const QString &, const QAbstractItemModel &, const ExportOptions &)>;

bool exportGrid(ScreenContext &ctx, QWidget *parent, const QAbstractItemModel &model, ExportConfirmation style,
                const ExportOptions &options, const QString &extension, const QString &filter, const Writer &write)
{
    // A grid being filled in the background is exported only with its complete result; a failed
    // fill has shown its error already, and a wait the user stopped writes nothing.
    if (!waitUntilComplete(parent, model))
        return false;
    const bool append = style == ExportConfirmation::AppendXlsToName;
    const QString chosen =
        ctx.dialogs.saveFileName(parent, exporttexts::dialogCaption, QString(), filter, append ? QString() : extension);
    if (chosen.isEmpty())
        return false;
    const QString target = append ? chosen + QLatin1Char('.') + extension : chosen;
    // The save dialog asked about the name it returned, not about the one with the extension added.
    if (append && QFileInfo::exists(target) &&
        !ctx.dialogs.ask(parent, exporttexts::replaceQuestion.arg(QFileInfo(target).fileName())))
        return false;

    // Exactly 5000 rows are still written straight from the live model; 5001 take the snapshot
    // path.
    if (model.rowCount() <= progressThresholdRows) {
        write(target, model, options);
    } else {
        const TableSnapshot snapshot(model);
        // The null cancel text leaves out the cancel button, so this window offers no way to stop
        // a half-written file.
        QProgressDialog progress(exporttexts::progressLabel, QString(), 0, snapshot.rowCount(), parent);
        progress.setObjectName(QStringLiteral("exportProgress"));
        progress.setWindowTitle(exporttexts::dialogCaption);
        // setValue() processes events only when the progress window is modal; that keeps it
        // painted during the write.
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // With either left on, reaching the last row would reset the window while the writer may
        // still be finishing the file.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        ExportOptions withProgress = options;
        // The caller's own callback is kept by value and still runs after each update. The window
        // is held by reference, which holds because write() ends inside this block.
        withProgress.progress = [&progress, previous = options.progress](int done) {
            progress.setValue(done);
            if (previous)
                previous(done);
        };
        write(target, snapshot, withProgress);
        progress.close();
    }
    // Reached only when write() returned; its exceptions pass to the caller without a
    // confirmation.
    ctx.dialogs.message(parent, exportConfirmationText(style, target));
    return true;
}

} // namespace

QString exportConfirmationText(ExportConfirmation style, const QString &writtenFile)
{
    if (style == ExportConfirmation::Plain)
        return exporttexts::saved;
    return exporttexts::savedBeforeName + QLatin1Char('\n') + writtenFile;
}

bool exportGridToXls(ScreenContext &ctx, QWidget *parent, const QAbstractItemModel &model, ExportConfirmation style,
                     const ExportOptions &options)
{
    return exportGrid(
        ctx, parent, model, style, options, QStringLiteral("xls"), exporttexts::xlsFilter,
        [](const QString &path, const QAbstractItemModel &m, const ExportOptions &o) { writeXls(path, m, o); });
}

bool exportGridToXlsx(ScreenContext &ctx, QWidget *parent, const QAbstractItemModel &model, const QString &sheetName,
                      ExportConfirmation style, const ExportOptions &options)
{
    // sheetName can be held by reference because exportGrid() calls the writer before it returns.
    return exportGrid(ctx, parent, model, style, options, QStringLiteral("xlsx"), exporttexts::xlsxFilter,
                      [&sheetName](const QString &path, const QAbstractItemModel &m, const ExportOptions &o) {
                          writeXlsx(path, m, sheetName, o);
                      });
}

} // namespace vz
