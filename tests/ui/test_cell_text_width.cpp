// Cell widths, of texts and of values as the grid shows them, equal QFontMetrics::horizontalAdvance
// of the text shown, in every installed font.
#include "data/convert.h"
#include "grid_fonts.h"
#include "ui/cell_text_width.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <algorithm>
#include <deque>
#include <limits>

using namespace vz;

class TestCellTextWidth : public QObject {
    Q_OBJECT
private slots:
    void widthsEqualTheFontsOwnMeasure_data()
    {
        vz::test::addGridFontRows();
        // Every installed family at a grid's size.
        for (const QString &family : QFontDatabase::families())
            QTest::newRow(qPrintable(family)) << QFont(family, 9);
    }

    void widthsEqualTheFontsOwnMeasure()
    {
        QFETCH(QFont, font);
        const QFontMetrics fm(font);
        CellTextWidth width(font);
        const QStringList texts = {"", "0", "7", "11", "1111111", "7706372", "3868328", "152899", "-7", "1.5", "24 720",
                                   "2018-12-17", "2024-03-05 07:30:00", "07:30", "INTRA.EU.4682340", "INTRA.EU.1111111",
                                   "IMP-2018/03191", "HU 1234567", "T1", "T4",
                                   // As long as the form before, differing in a letter, a letter
                                   // where it has a digit, or a letter beyond ASCII.
                                   "W4", "WA", "W7", "Ő7", "Ly7", "W1AV", "Fő utca 12.", "Őrség 2 Kft.",
                                   "Nagyon hosszú tenyésztő neve Kft.", "  12  ", "12\t34", "١٢٣", "🐖 12"};
        for (const QString &t : texts)
            QVERIFY2(width(t) == fm.horizontalAdvance(t),
                     qPrintable(QStringLiteral("%1: %2 != %3").arg(t).arg(width(t)).arg(fm.horizontalAdvance(t))));
        // Through the widths a thread keeps (by the digit-free form where the font allows it), one
        // text at a time and twice over, so each is read back from what was kept too.
        for (int round = 0; round < 2; ++round)
            for (const QString &t : texts) {
                const int kept = widestValues(font, {std::deque<QVariant>{QVariant(t)}}).front();
                QVERIFY2(kept == fm.horizontalAdvance(t),
                         qPrintable(QStringLiteral("%1: %2 != %3").arg(t).arg(kept).arg(fm.horizontalAdvance(t))));
            }
    }

    void widestValueEqualsMeasuringEachValue_data() { widthsEqualTheFontsOwnMeasure_data(); }

    void widestValueEqualsMeasuringEachValue()
    {
        // The widest of a column's values is the widest of every value measured as it is shown.
        QFETCH(QFont, font);
        const QFontMetrics fm(font);
        const CellTextWidth width(font);
        const QList<QVariant> values = {QVariant(7),
                                        QVariant(qint64(-7)),
                                        QVariant(qint64(1111111)),
                                        QVariant(qint64(-1)),
                                        QVariant(qint64(std::numeric_limits<qint64>::min())),
                                        QVariant(std::numeric_limits<quint64>::max()),
                                        QVariant(0u),
                                        QVariant(qint64(4)),
                                        QVariant(qint64(99999)),
                                        QVariant(qint64(10000)),
                                        QVariant(QDate(2024, 3, 5)),
                                        QVariant(QDate(1999, 12, 31)),
                                        QVariant(QDate(999, 1, 1)),
                                        QVariant(QDate(12000, 1, 1)),
                                        QVariant(QDate()),
                                        QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 30))),
                                        QVariant(QDateTime(QDate(2011, 11, 11), QTime(11, 11, 11))),
                                        QVariant(QMetaType(QMetaType::LongLong)),
                                        QVariant(QStringLiteral("INTRA.EU.1111111")),
                                        QVariant(2.5),
                                        QVariant(QStringLiteral("Őrség 2 Kft."))};
        for (qsizetype n = 1; n <= values.size(); ++n) {
            // Every prefix, in both orders.
            for (const bool reversed : {false, true}) {
                QList<QVariant> part = values.first(n);
                if (reversed)
                    std::reverse(part.begin(), part.end());
                int expected = 0;
                int measured = 0;
                for (const QVariant &v : part) {
                    expected = std::max(expected, fm.horizontalAdvance(displayText(v)));
                    measured = std::max(measured, width(v));
                }
                QCOMPARE(measured, expected);
                const std::vector<int> widest =
                    widestValues(font, {std::deque<QVariant>(part.begin(), part.end()), {}});
                QCOMPARE(widest, (std::vector<int>{expected, 0}));
            }
        }
    }

    void keptWidthsStayExactAcrossFillsAndFonts()
    {
        // A reload reads the widths kept from the fill before, and more distinct texts than are
        // kept empty them: each column's widest is still the one each value measured alone gives.
        const QFont font(QStringLiteral("DejaVu Sans"), 9);
        const QFontMetrics fm(font);
        std::vector<std::deque<QVariant>> columns(3);
        std::vector<int> expected(3, 0);
        for (int i = 0; i < 5000; ++i) {
            columns[0].push_back(QVariant(qint64(i * 37)));
            columns[1].push_back(QStringLiteral("INTRA.EU.%1").arg(i * 7919));
            if (i % 2 == 0)
                columns[2].push_back(QStringLiteral("Tenyésztő %1 Kft.").arg(i));
        }
        columns[1][4321] = QStringLiteral("Nagyon hosszú tenyésztő neve Kft.");
        for (size_t c = 0; c < columns.size(); ++c)
            for (const QVariant &v : columns[c])
                expected[c] = std::max(expected[c], fm.horizontalAdvance(displayText(v)));
        QCOMPARE(widestValues(font, columns), expected);
        QCOMPARE(widestValues(font, columns), expected); // from the widths kept
        std::vector<std::deque<QVariant>> many(1);
        int manyWidest = 0;
        for (int i = 0; i < 70000; ++i) {
            many[0].push_back(QStringLiteral("Név %1").arg(i));
            manyWidest = std::max(manyWidest, fm.horizontalAdvance(many[0].back().toString()));
        }
        QCOMPARE(widestValues(font, many), std::vector<int>{manyWidest});
        QCOMPARE(widestValues(font, columns), expected);
        const QFont larger(QStringLiteral("DejaVu Sans"), 14); // the same texts in another font
        const QFontMetrics largerFm(larger);
        for (size_t c = 0; c < columns.size(); ++c) {
            int w = 0;
            for (const QVariant &v : columns[c])
                w = std::max(w, largerFm.horizontalAdvance(displayText(v)));
            expected[c] = w;
        }
        QCOMPARE(widestValues(larger, columns), expected);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestCellTextWidth t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_cell_text_width.moc"
