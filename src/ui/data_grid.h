#pragma once
// The read-only grid of the screens: shows any model, numbers without exponent form, whole-row
// selection, and column fitting (every column as wide as the widest of its title and values,
// measured in the grid's font, plus 10 pixels).
#include <QFont>
#include <QHash>
#include <QStaticText>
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
//
// A cell of one line of plain text that fits its cell is drawn as Qt's own delegate draws it (the
// style's background, the text in its colour and place, the focus frame), but its text is laid out
// once and kept: Qt's delegate lays a cell's text out twice on every paint, and a grid repaints the
// same cells many times (each batch of a fill, each move of the selection). Any other cell (elided,
// multi-line, with an icon or a check box, being edited) is drawn by Qt's delegate.
class PlainNumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Paints every cell through Qt's delegate (for comparing the two).
    void setLaidOutTextsKept(bool kept) { m_keepLaidOutTexts = kept; }

private:
    bool m_keepLaidOutTexts = true;
    mutable QHash<QString, QStaticText> m_laidOut; // in m_laidOutFont
    mutable QFont m_laidOutFont;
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

    // Fills of this grid's model (a ResultModel, set before) run in the background from now on:
    // Database::fill of the model returns at once, the first rows show as soon as they arrive,
    // the user interface keeps answering, and a new fill cancels a running one. Columns are
    // fitted as rows arrive (in the grid's font, on the fill's thread); a failed fill is shown
    // once through ctx.dialogs and the grid keeps the rows of the last complete search. This is
    // the one line a screen adds for a grid (after setModel):
    //
    //     m_grid->loadInBackground(ctx);
    //
    // The screen's later fitColumns() calls may stay. Code that reads the model right after
    // filling it (totals, the first row's details) must do so on fillFinished() or after
    // waitUntilComplete(); exports (grid_export.h) and report prints (report_preview.h) wait by
    // themselves.
    void loadInBackground(ScreenContext &ctx);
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
    void updateTextWidth();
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
