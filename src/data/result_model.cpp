#include "data/result_model.h"
#include "data/convert.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace vz {

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent)
{}

ResultModel::~ResultModel()
{
    if (m_disposer)
        m_disposer(Content{std::exchange(m_columns, {}), std::exchange(m_cells, {}), m_hidesAddedKey});
}

// --- CellEncoder ------------------------------------------------------------------------------

namespace {

// Same type, same null-ness, equal value: the rule a value is kept once by.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    if (a.typeId() == QMetaType::QString) {
        const auto &x = *static_cast<const QString *>(a.constData());
        const auto &y = *static_cast<const QString *>(b.constData());
        // The reader shares a text equal to the one above it: the same data is the same text.
        return (x.constData() == y.constData() && x.size() == y.size()) || x == y;
    }
    return a == b;
}

size_t valueHash(const QVariant &v)
{
    const size_t type = static_cast<size_t>(v.typeId()) * 0x9E3779B97F4A7C15ULL;
    if (v.isNull())
        return type;
    switch (v.typeId()) {
    case QMetaType::QString:
        return type ^ qHash(*static_cast<const QString *>(v.constData()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return type ^ qHash(v.toLongLong());
    case QMetaType::Double:
        return type ^ qHash(v.toDouble());
    case QMetaType::QDate:
        return type ^ qHash(v.toDate().toJulianDay());
    case QMetaType::QTime:
        return type ^ qHash(v.toTime().msecsSinceStartOfDay());
    case QMetaType::QDateTime:
        return type ^ qHash(v.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QByteArray:
        return type ^ qHash(*static_cast<const QByteArray *>(v.constData()));
    default:
        return type ^ qHash(v.toString());
    }
}

// A value as the key of a column's table of distinct values.
struct ValueKey {
    QVariant value;
    bool operator==(const ValueKey &other) const { return sameValue(value, other.value); }
};
size_t qHash(const ValueKey &key, size_t seed)
{
    return valueHash(key.value) ^ seed;
}

} // namespace

struct CellEncoder::Column {
    QHash<ValueKey, quint32> known; // open addressing: no allocation per distinct value
    QVariant above; // the value of the row above and its number: runs are not even looked up
    quint32 aboveIndex = 0;
    bool haveAbove = false;
};

CellEncoder::CellEncoder(int columns)
{
    for (int i = 0; i < columns; ++i)
        m_columns.push_back(std::make_unique<Column>());
}

CellEncoder::~CellEncoder() = default;

ResultModel::EncodedRows CellEncoder::encode(std::vector<QVariant> &cells)
{
    ResultModel::EncodedRows out;
    const size_t n = m_columns.size();
    out.newValues.resize(n);
    if (n == 0) {
        cells.clear();
        return out;
    }
    out.rows = cells.size() / n;
    out.indexes.reserve(out.rows * n);
    for (size_t i = 0; i < out.rows * n; i += n)
        for (size_t c = 0; c < n; ++c) {
            QVariant &v = cells[i + c];
            Column &col = *m_columns[c];
            if (col.haveAbove && sameValue(v, col.above)) {
                out.indexes.push_back(col.aboveIndex);
                continue;
            }
            ValueKey key{v};
            auto it = col.known.constFind(key);
            if (it == col.known.constEnd()) {
                it = col.known.emplace(std::move(key), static_cast<quint32>(col.known.size()));
                out.newValues[c].push_back(v);
            }
            col.above = std::move(v);
            col.aboveIndex = it.value();
            col.haveAbove = true;
            out.indexes.push_back(it.value());
        }
    cells.clear();
    return out;
}

// --- ResultModel -------------------------------------------------------------------------------

namespace {

void appendEncoded(ResultModel::Cells &cells, ResultModel::EncodedRows &rows)
{
    if (cells.values.size() < rows.newValues.size())
        cells.values.resize(rows.newValues.size());
    for (size_t c = 0; c < rows.newValues.size(); ++c) {
        auto &values = cells.values[c];
        auto &fresh = rows.newValues[c];
        if (values.empty())
            values.swap(fresh); // a column's first values: taken over, not moved one by one
        else
            values.insert(values.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    }
    const size_t width = cells.values.size();
    size_t done = 0; // rows of the batch copied
    while (done < rows.rows && width > 0) {
        const size_t row = cells.rows + done;
        if ((row & (ResultModel::Cells::blockRows - 1)) == 0)
            cells.blocks.emplace_back();
        auto &block = cells.blocks.back();
        const size_t room = ResultModel::Cells::blockRows - (row & (ResultModel::Cells::blockRows - 1));
        const size_t take = std::min(room, rows.rows - done);
        // A small result keeps a small block; a block grows at most to its full size.
        if (block.capacity() < block.size() + take * width)
            block.reserve(std::min(std::max(2 * block.capacity(), block.size() + take * width),
                                   ResultModel::Cells::blockRows * width));
        const auto from = rows.indexes.begin() + static_cast<std::ptrdiff_t>(done * width);
        block.insert(block.end(), from, from + static_cast<std::ptrdiff_t>(take * width));
        done += take;
    }
    cells.rows += rows.rows;
    // The numbers' buffer stays with `rows`, emptied, for its owner to free where it likes.
    rows.rows = 0;
    rows.indexes.clear();
    rows.newValues = {};
}

} // namespace

void ResultModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_columns.clear();
    m_cells = {};
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        m_columns << rec.fieldName(i);
    m_hidesAddedKey = n > 0 && isAddedKeyColumn(m_columns.last(), n - 1, n, rec.field(n - 1).isAutoValue());
    m_cells.values.resize(static_cast<size_t>(n));
    CellEncoder encoder(n);
    std::vector<QVariant> cells;
    while (query.next()) {
        for (int i = 0; i < n; ++i)
            cells.push_back(query.value(i));
        if (cells.size() >= 4096 * static_cast<size_t>(std::max(n, 1))) {
            EncodedRows rows = encoder.encode(cells);
            appendEncoded(m_cells, rows);
        }
    }
    EncodedRows rows = encoder.encode(cells);
    appendEncoded(m_cells, rows);
    endResetModel();
}

void ResultModel::setRows(QStringList columns, std::vector<QVariant> cells, const std::vector<bool> &autoIncrement)
{
    beginResetModel();
    m_columns = std::move(columns);
    const int n = static_cast<int>(m_columns.size());
    m_cells = {};
    m_cells.values.resize(static_cast<size_t>(n));
    if (n > 0) {
        CellEncoder encoder(n);
        EncodedRows rows = encoder.encode(cells);
        appendEncoded(m_cells, rows);
    }
    m_hidesAddedKey = n > 0 && autoIncrement.size() == static_cast<size_t>(n) &&
        isAddedKeyColumn(m_columns.last(), n - 1, n, autoIncrement.back());
    endResetModel();
}

void ResultModel::setEncodedRows(QStringList columns, EncodedRows rows, const std::vector<bool> &autoIncrement)
{
    beginResetModel();
    m_columns = std::move(columns);
    const int n = static_cast<int>(m_columns.size());
    m_cells = {};
    m_cells.values.resize(static_cast<size_t>(n));
    if (n > 0 && rows.indexes.size() == rows.rows * static_cast<size_t>(n))
        appendEncoded(m_cells, rows);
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

void ResultModel::appendRows(EncodedRows &rows)
{
    const auto width = static_cast<size_t>(m_columns.size());
    if (width == 0 || rows.rows == 0 || rows.indexes.size() != rows.rows * width) {
        rows = {};
        return;
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.rows) - 1);
    m_cells.values.resize(width);
    appendEncoded(m_cells, rows);
    endInsertRows();
}

void ResultModel::replaceRows(EncodedRows &rows)
{
    const auto width = static_cast<size_t>(m_columns.size());
    if (width == 0 || rows.indexes.size() != rows.rows * width) {
        rows = {};
        return;
    }
    const size_t before = m_cells.rows;
    const size_t after = rows.rows;
    if (after < before) {
        beginRemoveRows(QModelIndex(), static_cast<int>(after), static_cast<int>(before) - 1);
        m_cells.rows = after; // the rows left are replaced below
        endRemoveRows();
    }
    Cells fresh;
    fresh.values.resize(width);
    appendEncoded(fresh, rows);
    const size_t kept = std::min(before, after);
    fresh.rows = kept; // the rows beyond are announced before they count
    std::swap(m_cells, fresh);
    if (kept > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(kept) - 1, columnCount() - 1));
    if (after > kept) {
        beginInsertRows(QModelIndex(), static_cast<int>(kept), static_cast<int>(after) - 1);
        m_cells.rows = after;
        endInsertRows();
    }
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

const std::deque<QVariant> &ResultModel::distinctValues(int column) const
{
    static const std::deque<QVariant> none;
    if (column < 0 || static_cast<size_t>(column) >= m_cells.values.size())
        return none;
    return m_cells.values[static_cast<size_t>(column)];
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
