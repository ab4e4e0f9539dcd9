#pragma once
// All rows of one statement held in memory, shown by read-only grids, reports and exports.
// Column titles are the statement's column names or aliases; numbers show without exponent form.
//
// A table without a key of its own has an auto-increment `id` added as its last column
// (db/schema.sql). When a result ends with that column (a `SELECT *` of such a table), the model
// keeps its values but does not offer it as a column: grids, exports and reports see only the
// table's own columns, while value(row, "id") still reads the key.
#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

namespace vz {

class BackgroundFill;

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);
    ~ResultModel() override;

    // Replaces the content with every row of an executed query.
    void load(QSqlQuery &query);
    // Replaces the content with rows already read (row-major cells, columns.size() per row);
    // autoIncrement tells, per column, whether it is an auto-increment column of its table.
    void setRows(QStringList columns, std::vector<QVariant> cells, const std::vector<bool> &autoIncrement = {});
    void clear();
    // Replaces the content with rows encoded by the reader (see RowSink::encodedRows).
    struct EncodedRows;
    void setEncodedRows(QStringList columns, EncodedRows rows, const std::vector<bool> &autoIncrement = {});

    // Filling in parts (a fill in the background, data/background_fill.h): an empty result with
    // these columns first, then rows appended as they arrive, encoded by a CellEncoder of the
    // same columns (the views are told with beginInsertRows/endInsertRows).
    void startRows(QStringList columns, const std::vector<bool> &autoIncrement = {});
    // `rows` is left empty.
    void appendRows(EncodedRows &rows);
    // Replaces every row with `rows` (numbered afresh, by a new CellEncoder), the columns kept:
    // rows shown ahead of a result give way to the result's own. The views are told which rows
    // changed, came or went (no reset), so they keep their place.
    void replaceRows(EncodedRows &rows);

    // The cells, each value kept once per column: a cell is the number of its value in its
    // column's list of distinct values. Dates, names, flags and codes repeat down a column, so a
    // large result takes a fraction of the memory of one value per cell.
    struct Cells {
        // Per column, its distinct values; a deque, so values added while the grid is shown never
        // move the ones before them.
        std::vector<std::deque<QVariant>> values;
        // The numbers, one per cell, row-major in blocks of blockRows rows (the last block may be
        // partly filled): a result that grows while it is shown never moves what it holds.
        static constexpr size_t blockShift = 12;
        static constexpr size_t blockRows = size_t{1} << blockShift;
        std::vector<std::vector<quint32>> blocks;
        size_t rows = 0;
        const QVariant &at(size_t row, size_t column, size_t width) const
        {
            return values[column][blocks[row >> blockShift][(row & (blockRows - 1)) * width + column]];
        }
    };
    // Rows encoded for appending: their cells' numbers, and the values met for the first time
    // (per column, in the order of their numbers). The values are kept as the model keeps them,
    // so a column that has none yet takes them over whole instead of value by value.
    struct EncodedRows {
        std::vector<quint32> indexes;
        std::vector<std::deque<QVariant>> newValues;
        size_t rows = 0;
    };
    // The whole content, to be put aside and back: a fill in the background keeps the last
    // complete result this way until its own result is complete.
    struct Content {
        QStringList columns;
        Cells cells;
        bool hidesAddedKey = false;
    };
    // Replaces the content (a model reset) and returns the previous one.
    Content swapContent(Content content);
    // The fill in the background of this model once one was made (BackgroundFill::of), else
    // nullptr: exports and prints wait for it (ui/data_grid.h waitUntilComplete).
    BackgroundFill *backgroundFill() const { return m_backgroundFill; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Every column of the result, the added key included (it is the last one).
    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when absent (case-insensitive)
    // Whether the last column of the result is the added key, left out of columnCount().
    bool hidesAddedKey() const { return m_hidesAddedKey; }
    // Raw value (as the server returned it) and its display text.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    QString text(int row, int column) const;
    QString text(int row, const QString &column) const;
    // The distinct values of a column (each once, in the order first met); empty when absent.
    const std::deque<QVariant> &distinctValues(int column) const;

private:
    QStringList m_columns;
    Cells m_cells;
    bool m_hidesAddedKey = false;
    friend class BackgroundFill;
    BackgroundFill *m_backgroundFill = nullptr; // a child of this model
};

// Numbers the values of each column of a result, row by row: equal values get the same number, and
// each distinct value is kept once (as first met). Values are told apart by a key of bytes: the
// reader of prepared statements makes it from the bytes it read, so a value met before is not even
// converted; encode() makes it from each QVariant (same type, same null-ness, equal value).
// Used on the thread that reads the rows.
class CellEncoder {
public:
    explicit CellEncoder(int columns);
    ~CellEncoder();
    CellEncoder(const CellEncoder &) = delete;
    CellEncoder &operator=(const CellEncoder &) = delete;
    // The number of the value with this key in `column`; isNew when it was met for the first time.
    quint32 code(size_t column, const char *key, size_t length, bool &isNew);
    // The number of NULL in `column` (a value of its own, equal to no key).
    quint32 nullCode(size_t column, bool &isNew);
    // Encodes the whole rows of `cells` (row-major; an incomplete last row is dropped) and
    // empties it.
    ResultModel::EncodedRows encode(std::vector<QVariant> &cells);

private:
    struct Column;
    std::vector<std::unique_ptr<Column>> m_columns;
};

// Whether the result column `name` at `column` of `count` columns is the key the schema added:
// exactly "id", auto-increment, and the last of several columns.
bool isAddedKeyColumn(const QString &name, int column, int count, bool autoIncrement);

} // namespace vz
