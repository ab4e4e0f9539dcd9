#pragma once
// The read-only grid of the screens: shows any model, numbers without exponent form, whole-row
// selection, and column fitting (every column as wide as the widest of its title and values,
// measured in the grid's font, plus 10 pixels).
#include "data/database.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

class QAbstractItemModel;

namespace vz {

struct ScreenContext;
class BackgroundFill;

namespace filltexts {
inline const QString loading = QStringLiteral("Adatok betöltése folyamatban...");
inline const QString cancel = QStringLiteral("Mégsem");
inline const QString notLoaded = QStringLiteral("Az adatok betöltése nem fejeződött be.");
} // namespace filltexts

// Shows every value the way vz::displayText writes it (1234567 not 1.23457e+06).
class PlainNumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Fits every column to its title and values (+10 px) with repainting suspended, then puts the
    // current row back on the first row. Each distinct text of a column is measured once. While
    // the model is being filled in the background it measures nothing: the columns take the
    // widths known so far and keep growing as rows arrive.
    void fitColumns();

    // Makes this grid's model (a ResultModel, set before) ready to be filled in the background:
    // a failed fill is shown once through ctx.dialogs (the grid keeps the rows of the last
    // complete search), and columns are fitted as rows arrive (in the grid's font, on the fill's
    // thread). The screen then has its store fill background() instead of the model:
    //
    //     m_grid->loadInBackground(ctx);                         // once, after setModel
    //     m_store.browseDeliveries(m_grid->background(), ...);   // each search
    //
    // Database::fill then returns at once, the first rows show as soon as they arrive, the user
    // interface keeps answering, and a new fill cancels a running one. Code that reads the model
    // right after filling it (totals, the first row's details) must do so on fillFinished() or
    // after waitUntilComplete(); exports (grid_export.h) and prints (report_preview.h) wait by
    // themselves.
    void loadInBackground(ScreenContext &ctx);
    // Where a store fills this grid's rows: its background fill once loadInBackground() was
    // called, otherwise the model itself (filled at once).
    FillTarget background();
    // Waits with a progress window until the model's fill in the background is complete; true at
    // once when none runs. False when the fill failed or the user stopped waiting.
    bool waitUntilComplete();
    // The current row, or -1.
    int currentRowIndex() const;
    void selectRow(int row);

    bool isValidRow(int row) const;

signals:
    // The user picked a row: a click, a double-click, or moving with the keyboard. Only rows of
    // the model are signalled (never -1 or a row past the end), so handlers need no range checks.
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    // A fill in the background (see loadInBackground) put its complete result into the model.
    void fillFinished();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;

private:
    void followFill(BackgroundFill &fill);
    void applyFillWidths();
    int titleWidth(int column) const;
    void setWidths(const std::vector<int> &widths);
    std::vector<int> widths() const;

    BackgroundFill *m_fill = nullptr;
    bool m_fillShowing = false; // the model shows the running fill's partial result
    bool m_firstRowsSelected = false;
    QList<int> m_fillTitleWidths; // the running fill's titles, measured once when they arrive
    std::vector<int> m_widthsBeforeFill; // of the last complete result, put back with it
};

// Waits with a progress window ("Adatok betöltése folyamatban...") until a fill of the model in
// the background is complete. True at once when the model is not being filled; false when the
// fill failed (its error is shown by the grid) or the user stopped waiting.
// The window ("loadProgress") appears once the wait has lasted progressDelayMs.
bool waitUntilComplete(QWidget *parent, const QAbstractItemModel &model);
inline constexpr int progressDelayMs = 300;

// Column width for a title and values in a font: the widest text plus 10 pixels.
int fittedColumnWidth(const QFontMetrics &fm, const QString &title, const QStringList &values);

} // namespace vz
