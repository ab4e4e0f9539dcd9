#pragma once
// The read-only grid of the screens: shows any model, numbers without exponent form, whole-row
// selection, and column fitting (every column as wide as the widest of its title and values,
// measured in the grid's font, plus 10 pixels).
#include <QStyledItemDelegate>
#include <QTableView>

namespace vz {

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
    // current row back on the first row.
    void fitColumns();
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

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

// Column width for a title and values in a font: the widest text plus 10 pixels.
int fittedColumnWidth(const QFontMetrics &fm, const QString &title, const QStringList &values);

} // namespace vz
