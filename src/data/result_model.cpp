/*
 * Keeps query results compactly and serves them to Qt's views. Rows arrive as QVariants or already
 * encoded: CellEncoder turns each cell into the number of its value within its column and hands
 * over only the values first met, and appendEncoded adds both to a Cells. A number is a position
 * in the column's value list, so the batches of one content must come from one encoder, appended
 * in the order it made them. Reading goes back the same way, from row and column to number to
 * value. Changes of content are wrapped in Qt's begin/end calls, so attached views learn of them
 * in time.
 */
#include "data/result_model.h"
#include "data/convert.h"

#include <QDateTime>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace vz {

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent)
{}

ResultModel::~ResultModel() = default;

// --- CellEncoder ------------------------------------------------------------------------------

// One column's distinct values by the bytes of their keys, numbered in the order first met:
// open addressing over the keys stored one after the other. Values repeat down a column (dates,
// suppliers, flags): the row above is compared first. A column whose first `trial` values were
// nearly all new (a key, a serial) is looked up no more: each later value gets a number of its own
// (a value that does come again is then kept twice, which costs only memory).
struct CellEncoder::Column {
    static constexpr quint32 none = 0xFFFFFFFFu;
    static constexpr size_t trial = 2048;
    size_t count = 0; // numbers given
    size_t looked = 0; // values looked up
    // Once set it stays set: the keys are released at that moment, so looking up cannot resume.
    bool unique = false;
    std::string bytes; // the keys, one after the other
    std::vector<std::pair<size_t, size_t>> keys; // per number: where its key is, and its length
    std::vector<quint64> table; // the hash (high half) and the number plus one (low half); 0 empty
    quint32 last = none;
    quint32 null = none;

    // Keys are held as offsets because `bytes` may move when it grows. The length test comes
    // first: it also rules out the entry nullCode() adds, whose length must not reach memcmp.
    bool same(quint32 code, const char *key, size_t length) const
    {
        const auto [start, size] = keys[code];
        return size == length && (length == 0 || std::memcmp(bytes.data() + start, key, length) == 0);
    }

    // Doubles the table and puts each used slot in its new place. The hash in the slot's high half
    // is enough for that, so no key is read again. Sizes stay powers of two (1024, 2048, ...),
    // which the mask needs. A used slot is not 0, because its low half is the number plus one.
    void grow()
    {
        std::vector<quint64> old = std::move(table);
        table.assign(old.empty() ? 1024 : old.size() * 2, 0);
        const size_t mask = table.size() - 1;
        for (const quint64 slot : old) {
            if (slot == 0)
                continue;
            size_t i = static_cast<quint32>(slot >> 32) & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = slot;
        }
    }

    // Tries the row above, then the table, then gives a new number. Whenever isNew comes back
    // true, the caller must add exactly one value to the column's new values; otherwise the later
    // numbers point at the wrong values.
    quint32 code(const char *key, size_t length, bool &isNew)
    {
        // Decided once, at the 2048th call; after that `looked` is past trial. In integer
        // arithmetic 2048 / 10 * 9 is 1836, so a column that has given at least 1836 numbers by
        // then stops looking up. Those numbers stay valid, as only the lookup data is released.
        if (!unique && ++looked == trial && count >= trial / 10 * 9) {
            unique = true;
            bytes = {};
            keys = {};
            table = {};
        }
        if (unique) {
            isNew = true;
            return last = static_cast<quint32>(count++);
        }
        isNew = false;
        if (last != none && same(last, key, length))
            return last;
        const auto hash = static_cast<quint32>(qHashBits(key, length, 0x5A17u));
        // At most half of the slots are used, so the probing below is sure to meet an empty one
        // and stop. With 1024 slots the table grows once 512 keys are held. This has to happen
        // before the mask is taken, since growing changes both size and places.
        if (2 * (keys.size() + 1) > table.size())
            grow();
        const size_t mask = table.size() - 1;
        size_t i = hash & mask;
        for (; table[i] != 0; i = (i + 1) & mask) {
            const auto code = static_cast<quint32>(table[i]) - 1;
            // Key bytes are compared only when the hashes agree; equal hashes alone do not prove
            // equal keys.
            if (static_cast<quint32>(table[i] >> 32) == hash && same(code, key, length))
                return last = code;
        }
        const auto next = static_cast<quint32>(count++);
        // The key's offset is the length of `bytes` before the append, so this order matters.
        keys.emplace_back(bytes.size(), length);
        bytes.append(key, length);
        table[i] = (quint64{hash} << 32) | (quint64{next} + 1);
        isNew = true;
        return last = next;
    }
};

CellEncoder::CellEncoder(int columns)
{
    for (int i = 0; i < columns; ++i)
        m_columns.push_back(std::make_unique<Column>());
}

// Defined here because Column is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
CellEncoder::~CellEncoder() = default;

quint32 CellEncoder::code(size_t column, const char *key, size_t length, bool &isNew)
{
    return m_columns[column]->code(key, length, isNew);
}

// NULL stays out of the hash table and is remembered in `null`, so it keeps one number even after
// the column stops looking up. While keys are still kept, it needs an entry there too, because
// keys[] is indexed by number and would otherwise shift for the values that follow.
quint32 CellEncoder::nullCode(size_t column, bool &isNew)
{
    Column &c = *m_columns[column];
    isNew = c.null == Column::none;
    if (isNew) {
        c.null = static_cast<quint32>(c.count++);
        if (!c.unique)
            c.keys.emplace_back(0, std::numeric_limits<size_t>::max()); // a length no key has
    }
    return c.last = c.null;
}

namespace {

// The key of a value: its type, whether it is null, and its contents.
void keyOf(const QVariant &v, std::string &key)
{
    const int type = v.typeId();
    key.assign(reinterpret_cast<const char *>(&type), sizeof type);
    key.push_back(v.isNull() ? '\0' : '\1');
    if (v.isNull())
        return;
    const auto add = [&](const auto &x) { key.append(reinterpret_cast<const char *>(&x), sizeof x); };
    switch (type) {
    case QMetaType::QString: {
        const auto &t = *static_cast<const QString *>(v.constData());
        key.append(reinterpret_cast<const char *>(t.constData()), static_cast<size_t>(t.size()) * sizeof(QChar));
        break;
    }
    case QMetaType::QByteArray: {
        const auto &b = *static_cast<const QByteArray *>(v.constData());
        key.append(b.constData(), static_cast<size_t>(b.size()));
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        add(v.toLongLong());
        break;
    case QMetaType::Double:
        add(v.toDouble());
        break;
    case QMetaType::QDate:
        add(v.toDate().toJulianDay());
        break;
    case QMetaType::QTime:
        add(v.toTime().msecsSinceStartOfDay());
        break;
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        // An invalid time gets a fixed number of its own instead of whatever the conversion would
        // give.
        add(t.isValid() ? t.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
        break;
    }
    default: {
        // Other types are told apart by their text, so two values of one type with the same text
        // share a number.
        const QByteArray text = v.toString().toUtf8();
        key.append(text.constData(), static_cast<size_t>(text.size()));
        break;
    }
    }
}

} // namespace

// Can be called batch after batch: the numbering goes on from the previous call, and newValues
// holds only what this batch added. With 3 columns and 8 cells, two rows are encoded and the last
// 2 cells dropped. Nulls are numbered here through their key, not through nullCode().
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
    std::string key;
    for (size_t i = 0; i < out.rows * n; i += n)
        for (size_t c = 0; c < n; ++c) {
            // The key is built before the cell may be moved out below.
            keyOf(cells[i + c], key);
            bool isNew = false;
            out.indexes.push_back(code(c, key.data(), key.size(), isNew));
            if (isNew)
                out.newValues[c].push_back(std::move(cells[i + c]));
        }
    cells.clear();
    return out;
}

// --- ResultModel -------------------------------------------------------------------------------

namespace {

// Adds a batch to the end of `cells` and empties it. New values go behind the existing ones, which
// is where the encoder's numbers expect them. The row width comes from cells.values, so callers
// size that to the column count first.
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
    // Fills the last block, then opens new ones. With 4000 rows held and 5000 arriving, the rounds
    // take 96, 4096 and 808 rows; the second and third start at rows 4096 and 8192, each on a new
    // block.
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
    rows = {};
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
        // Encoding every 4096 rows keeps few plain QVariants in memory at a time. For 10000 rows
        // this runs twice, and the remaining 1808 are encoded after the loop.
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
    CellEncoder encoder(static_cast<int>(columns.size()));
    setEncodedRows(std::move(columns), encoder.encode(cells), autoIncrement);
}

// Rows whose number of indexes does not fit the columns are left out, so the model then has titles
// but no rows. The added key is hidden only if autoIncrement has one entry per column; with the
// default empty list every column shows.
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

// No number is given out here, so the first batch appended must come from a new encoder, starting
// at 0.
void ResultModel::startRows(QStringList columns, const std::vector<bool> &autoIncrement)
{
    setRows(std::move(columns), {}, autoIncrement);
}

// A batch that is empty or does not fit the columns is dropped without telling the views. Qt wants
// the last new row inclusive: 50 rows added to 100 are announced as 100 to 149.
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

// Surplus rows go first, then the common ones are exchanged, then extra ones are added, so
// rowCount() matches each announcement. From 100 rows to 40, rows 40 to 99 are removed and 0 to 39
// reported changed; from 40 to 100, rows 0 to 39 change and 40 to 99 are inserted.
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

// Everything is moved, not copied, so the cost does not depend on the number of rows.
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

// Requiring several columns keeps a result of `id` alone visible; hiding it would leave nothing to
// show.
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

// Checked against m_columns, not columnCount(), so the hidden key can be read. Outside the result,
// and so also for the -1 of an unknown name, the value is an invalid QVariant.
QVariant ResultModel::value(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_columns.size() || row >= rowCount())
        return QVariant();
    return m_cells.at(static_cast<size_t>(row), static_cast<size_t>(column), static_cast<size_t>(m_columns.size()));
}

// When two columns share a name, the first one is found.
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

// The reference points into the model, so use it only while this content stays. A column that
// stopped looking up may hold equal values more than once.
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

// The limit is columnCount(), so the hidden key's title is not given out. Rows are numbered from
// 1.
QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QVariant(m_columns[section]) : QVariant();
    return QVariant(section + 1);
}

} // namespace vz
