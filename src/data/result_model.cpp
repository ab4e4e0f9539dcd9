#include "data/result_model.h"
#include "data/convert.h"

#include <QSqlRecord>
#include <algorithm>

namespace vz {

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent)
{}

void ResultModel::Cells::append(std::vector<QVariant> &&part, size_t rowCount)
{
    if (rowCount == 0)
        return;
    firstRow.push_back(rows);
    parts.push_back(std::move(part));
    rows += rowCount;
}

const QVariant &ResultModel::Cells::at(size_t row, size_t column, size_t width) const
{
    size_t k = 0;
    if (parts.size() > 1)
        k = static_cast<size_t>(std::upper_bound(firstRow.begin(), firstRow.end(), row) - firstRow.begin()) - 1;
    return parts[k][(row - firstRow[k]) * width + column];
}

void ResultModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_columns.clear();
    m_cells = {};
    std::vector<QVariant> cells;
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        m_columns << rec.fieldName(i);
    m_hidesAddedKey = n > 0 && isAddedKeyColumn(m_columns.last(), n - 1, n, rec.field(n - 1).isAutoValue());
    const int size = query.size();
    if (size > 0)
        cells.reserve(static_cast<size_t>(size) * static_cast<size_t>(n));
    // A text equal to the one above it in the same column is kept once and shared: dates, names,
    // flags and codes repeat down a column, so a large result holds far fewer separate texts.
    std::vector<QVariant> above(static_cast<size_t>(n));
    while (query.next())
        for (int i = 0; i < n; ++i) {
            QVariant v = query.value(i);
            QVariant &prev = above[static_cast<size_t>(i)];
            if (v.typeId() == QMetaType::QString && prev.typeId() == QMetaType::QString &&
                *static_cast<const QString *>(v.constData()) == *static_cast<const QString *>(prev.constData()))
                cells.push_back(prev);
            else {
                cells.push_back(v);
                prev = std::move(v);
            }
        }
    if (n > 0) {
        const size_t rows = cells.size() / static_cast<size_t>(n);
        m_cells.append(std::move(cells), rows);
    }
    endResetModel();
}

void ResultModel::setRows(QStringList columns, std::vector<QVariant> cells, const std::vector<bool> &autoIncrement)
{
    beginResetModel();
    m_columns = std::move(columns);
    const int n = static_cast<int>(m_columns.size());
    m_cells = {};
    if (n > 0) {
        const size_t rows = cells.size() / static_cast<size_t>(n);
        cells.resize(rows * static_cast<size_t>(n));
        m_cells.append(std::move(cells), rows);
    }
    m_hidesAddedKey = n > 0 && autoIncrement.size() == static_cast<size_t>(n) &&
        isAddedKeyColumn(m_columns.last(), n - 1, n, autoIncrement.back());
    endResetModel();
}

void ResultModel::clear()
{
    beginResetModel();
    m_columns.clear();
    m_cells = {};
    m_hidesAddedKey = false;
    endResetModel();
}

void ResultModel::startRows(QStringList columns, const std::vector<bool> &autoIncrement)
{
    setRows(std::move(columns), {}, autoIncrement);
}

void ResultModel::appendRows(std::vector<QVariant> &cells)
{
    const auto width = static_cast<size_t>(m_columns.size());
    if (width == 0 || cells.size() < width) {
        cells.clear();
        return;
    }
    const int first = rowCount();
    const int added = static_cast<int>(cells.size() / width);
    beginInsertRows(QModelIndex(), first, first + added - 1);
    cells.resize(static_cast<size_t>(added) * width); // an incomplete last row is dropped
    m_cells.append(std::move(cells), static_cast<size_t>(added));
    cells = {};
    endInsertRows();
}

ResultModel::Content ResultModel::swapContent(Content content)
{
    beginResetModel();
    Content previous{std::move(m_columns), std::move(m_cells), m_hidesAddedKey};
    m_columns = std::move(content.columns);
    m_cells = std::move(content.cells);
    m_hidesAddedKey = content.hidesAddedKey;
    endResetModel();
    return previous;
}

bool isAddedKeyColumn(const QString &name, int column, int count, bool autoIncrement)
{
    return autoIncrement && count > 1 && column == count - 1 && name == QLatin1String("id");
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_columns.isEmpty())
        return 0;
    return static_cast<int>(m_cells.rows);
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) - (m_hidesAddedKey ? 1 : 0);
}

QVariant ResultModel::value(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_columns.size() || row >= rowCount())
        return QVariant();
    return m_cells.at(static_cast<size_t>(row), static_cast<size_t>(column), static_cast<size_t>(m_columns.size()));
}

int ResultModel::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultModel::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}

QString ResultModel::text(int row, int column) const
{
    return displayText(value(row, column));
}

QString ResultModel::text(int row, const QString &column) const
{
    return text(row, columnIndex(column));
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::EditRole)
        return value(index.row(), index.column());
    return QVariant();
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QVariant(m_columns[section]) : QVariant();
    return QVariant(section + 1);
}

} // namespace vz
