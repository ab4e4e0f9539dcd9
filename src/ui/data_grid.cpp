#include "ui/data_grid.h"
#include "data/convert.h"

#include <QHeaderView>

namespace vz {

QString PlainNumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return vz::displayText(value);
}

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setItemDelegate(new PlainNumberDelegate(this));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (isValidRow(i.row()))
            emit rowClicked(i.row());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (isValidRow(i.row()))
            emit rowDoubleClicked(i.row());
    });
}

int fittedColumnWidth(const QFontMetrics &fm, const QString &title, const QStringList &values)
{
    int w = fm.horizontalAdvance(title);
    for (const QString &v : values)
        w = std::max(w, fm.horizontalAdvance(v));
    return w + 10;
}

void DataGrid::fitColumns()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    setUpdatesEnabled(false);
    const QFontMetrics fm(font());
    const QFontMetrics hfm(horizontalHeader()->font());
    const int rows = m->rowCount();
    for (int c = 0; c < m->columnCount(); ++c) {
        int w = hfm.horizontalAdvance(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < rows; ++r)
            w = std::max(w, fm.horizontalAdvance(m->data(m->index(r, c), Qt::DisplayRole).toString()));
        setColumnWidth(c, w + 10);
    }
    if (rows > 0)
        setCurrentIndex(m->index(0, 0));
    setUpdatesEnabled(true);
}

bool DataGrid::isValidRow(int row) const
{
    return model() && row >= 0 && row < model()->rowCount();
}

int DataGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::selectRow(int row)
{
    if (model() && row >= 0 && row < model()->rowCount())
        setCurrentIndex(model()->index(row, 0));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row() && current.isValid() && isValidRow(current.row()))
        emit currentRowChanged(current.row());
}

} // namespace vz
