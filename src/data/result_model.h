#pragma once
// All rows of one statement held in memory, shown by read-only grids, reports and exports.
// Column titles are the statement's column names or aliases; numbers show without exponent form.
#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vz {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);

    // Replaces the content with every row of an executed query.
    void load(QSqlQuery &query);
    // Replaces the content with rows already read (row-major cells, columns.size() per row).
    void setRows(QStringList columns, std::vector<QVariant> cells);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when absent (case-insensitive)
    // Raw value (as the server returned it) and its display text.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    QString text(int row, int column) const;
    QString text(int row, const QString &column) const;

private:
    QStringList m_columns;
    std::vector<QVariant> m_cells; // row-major
};

} // namespace vz
