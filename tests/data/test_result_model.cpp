// The result model keeps each distinct value of a column once: what it gives back must be exactly
// what went in, value, type and null-ness, whether the rows came at once or in batches.
#include "data/result_model.h"

#include <QDate>
#include <QTest>

using namespace vz;

namespace {

// Cells that look alike but are different values; each must come back as it went in.
std::vector<QVariant> lookalikes()
{
    return {
        QVariant(QMetaType(QMetaType::QString)), // NULL text (as the reader gives a NULL)
        QVariant(QStringLiteral("")), // empty text
        QVariant(QStringLiteral("1")), // text "1"
        QVariant(qlonglong(1)), // number 1
        QVariant(1.0), // real 1
        QVariant(QMetaType(QMetaType::LongLong)), // NULL number
        QVariant(QDate(2024, 3, 1)),
        QVariant(QStringLiteral("2024-03-01")),
        QVariant(QStringLiteral("Kiss")),
        QVariant(QStringLiteral("kiss")), // case matters
        QVariant(QStringLiteral("Kiss ")), // trailing blank matters
    };
}

bool identical(const QVariant &a, const QVariant &b)
{
    return a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b;
}

} // namespace

class ResultModelTest : public QObject {
    Q_OBJECT

private slots:
    void lookalikeValuesStayApart()
    {
        // One column holding every lookalike, repeated in runs and scattered.
        const std::vector<QVariant> values = lookalikes();
        std::vector<QVariant> cells;
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < values.size(); ++i) {
                cells.push_back(values[i]);
                cells.push_back(values[(i * 7 + static_cast<size_t>(round)) % values.size()]);
            }
        const std::vector<QVariant> expected = cells;
        ResultModel m;
        m.setRows({QStringLiteral("v")}, cells);
        QCOMPARE(m.rowCount(), static_cast<int>(expected.size()));
        for (int r = 0; r < m.rowCount(); ++r)
            QVERIFY2(identical(m.value(r, 0), expected[static_cast<size_t>(r)]),
                     qPrintable(QStringLiteral("row %1: %2").arg(r).arg(m.value(r, 0).toString())));
        // Each distinct value once.
        QCOMPARE(m.distinctValues(0).size(), values.size());
    }

    void batchesGiveTheSameResultAsOneLoad()
    {
        // Three columns, 12,000 rows (across blocks of 4096 rows), values repeating at different rates.
        const int rows = 12000;
        std::vector<QVariant> cells;
        for (int r = 0; r < rows; ++r) {
            cells.push_back(QVariant(QStringLiteral("név %1").arg(r % 37)));
            cells.push_back(r % 11 == 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(qlonglong(r % 5)));
            cells.push_back(QVariant(QDate(2024, 1, 1).addDays(r / 50)));
        }
        ResultModel whole;
        whole.setRows({"a", "b", "c"}, cells);

        ResultModel parts;
        parts.startRows({"a", "b", "c"});
        CellEncoder encoder(3);
        int inserted = 0;
        connect(&parts, &ResultModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        for (size_t begin = 0; begin < cells.size();) {
            // Batches of 1, 99, 250 and 5000 rows (some end inside a block, some span two), and a
            // last incomplete row that is dropped.
            const size_t batchRows = begin == 0 ? 1 : begin < 300 ? 99 : begin < 9000 ? 250 : 5000;
            const size_t end = std::min(cells.size(), begin + batchRows * 3);
            std::vector<QVariant> batch(cells.begin() + static_cast<std::ptrdiff_t>(begin),
                                        cells.begin() + static_cast<std::ptrdiff_t>(end));
            ResultModel::EncodedRows encoded = encoder.encode(batch);
            QVERIFY(batch.empty());
            parts.appendRows(encoded);
            begin = end;
        }
        std::vector<QVariant> partial = {QVariant(QStringLiteral("fél sor"))};
        ResultModel::EncodedRows none = encoder.encode(partial);
        QCOMPARE(none.rows, size_t(0));
        parts.appendRows(none);

        QCOMPARE(inserted, rows);
        QCOMPARE(parts.rowCount(), rows);
        QCOMPARE(whole.rowCount(), rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                QVERIFY2(identical(parts.value(r, c), whole.value(r, c)) &&
                             identical(whole.value(r, c), cells[static_cast<size_t>(r * 3 + c)]),
                         qPrintable(QStringLiteral("row %1 column %2").arg(r).arg(c)));
        QCOMPARE(parts.distinctValues(0).size(), size_t(37));
        QCOMPARE(parts.distinctValues(1).size(), size_t(6)); // 0..4 and NULL
        QCOMPARE(parts.text(11, "b"), QString());
        QCOMPARE(parts.text(12, "b"), QStringLiteral("2"));
        QVERIFY(parts.distinctValues(3).empty()); // no such column
    }
};

QTEST_GUILESS_MAIN(ResultModelTest)
#include "test_result_model.moc"
