// The grid's delegate keeps each cell's text laid out between paints: what it paints must be,
// pixel for pixel, what Qt's own delegate paints.
#include "data/result_model.h"
#include "grid_fonts.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTest>

using namespace vz;

class TestGridPainting : public QObject {
    Q_OBJECT

    // The grid painted with laid-out texts kept, and through Qt's delegate only.
    static std::pair<QImage, QImage> bothWays(DataGrid &grid)
    {
        auto *delegate = qobject_cast<PlainNumberDelegate *>(grid.itemDelegate());
        if (!delegate)
            return {};
        delegate->setLaidOutTextsKept(true);
        grid.viewport()->grab(); // a first paint lays the texts out and keeps them
        const QImage kept = grid.viewport()->grab().toImage();
        delegate->setLaidOutTextsKept(false);
        const QImage qt = grid.viewport()->grab().toImage();
        delegate->setLaidOutTextsKept(true);
        return {kept, qt};
    }

    static int differingPixels(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

private slots:
    void sameAsQtsDelegate_data()
    {
        vz::test::addGridFontRows();
        QFont small = QApplication::font();
        small.setPointSizeF(7.5);
        QTest::newRow("7.5 points") << small;
    }

    void sameAsQtsDelegate()
    {
        QFETCH(QFont, font);
        // Plain and accented texts, blanks at the ends, a tab, numbers, an empty cell, a text too
        // long for its column (elided by Qt's delegate), a selected row and the current cell,
        // alternate row colours.
        ResultModel model;
        const QStringList columns{"datum", "tenyeszet", "db", "megjegyzes", "ures"};
        std::vector<QVariant> cells;
        const QStringList names{
            "Őrség Zrt.",   "Kis",      "Nagyon hosszú tenyésztő neve Kft.", "WWW Bt.", "Ágfalvi Állattartó",
            "  Kiss Béla ", "Bal\tszél"};
        for (int r = 0; r < 14; ++r) {
            cells.push_back(QDate(2024, 3, 1 + r));
            cells.push_back(names[r % names.size()]);
            cells.push_back(r % 3 == 0 ? QVariant(1234567.5 * r) : QVariant(qlonglong(-7 * r)));
            cells.push_back(QStringLiteral("egy nagyon hosszú megjegyzés, amely nem fér el az oszlopban"));
            cells.push_back(QString());
        }
        model.setRows(columns, cells);
        DataGrid grid;
        grid.setFont(font);
        grid.setModel(&model);
        grid.resize(700, 300);
        grid.fitColumns();
        grid.setColumnWidth(3, 90);
        grid.show();
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        grid.selectRow(2);
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        auto [kept, qt] = bothWays(grid);
        QVERIFY(!kept.isNull());
        QCOMPARE(differingPixels(kept, qt), 0);

        // Scrolled, another row current, the window inactive, then disabled.
        grid.scrollTo(model.index(13, 0));
        grid.selectRow(9);
        std::tie(kept, qt) = bothWays(grid);
        QCOMPARE(differingPixels(kept, qt), 0);
        grid.clearFocus();
        QApplication::setActiveWindow(nullptr);
        std::tie(kept, qt) = bothWays(grid);
        QCOMPARE(differingPixels(kept, qt), 0);
        grid.setEnabled(false);
        std::tie(kept, qt) = bothWays(grid);
        QCOMPARE(differingPixels(kept, qt), 0);
    }

    void alignedTextsAndAChangedFont()
    {
        // Items of another model aligned right and centred; the texts kept in one font are laid
        // out again after the grid's font changes.
        QStandardItemModel model(4, 3);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                auto *item = new QStandardItem(QStringLiteral("%1 kg").arg((r + 1) * 1250 + c));
                item->setTextAlignment(c == 0       ? Qt::AlignRight | Qt::AlignVCenter
                                           : c == 1 ? Qt::AlignHCenter | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
                model.setItem(r, c, item);
            }
        }
        DataGrid grid;
        grid.setModel(&model);
        grid.resize(500, 200);
        for (int c = 0; c < 3; ++c)
            grid.setColumnWidth(c, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        auto [kept, qt] = bothWays(grid);
        QCOMPARE(differingPixels(kept, qt), 0);

        QFont larger = grid.font();
        larger.setPointSize(larger.pointSize() > 0 ? 2 * larger.pointSize() : 18);
        grid.setFont(larger);
        std::tie(kept, qt) = bothWays(grid);
        QCOMPARE(differingPixels(kept, qt), 0);
    }

    // Rows are as high as the grid's type needs, also after the font changes.
    void rowsFollowTheFont()
    {
        QStandardItemModel model(3, 1);
        for (int r = 0; r < 3; ++r)
            model.setItem(r, 0, new QStandardItem(QStringLiteral("Gyöngyös Ág")));
        DataGrid grid;
        grid.setModel(&model);
        for (const int points : {9, 16, 24}) {
            QFont font = grid.font();
            font.setPointSize(points);
            grid.setFont(font);
            QCOMPARE(grid.rowHeight(1), QFontMetrics(font).height() + 6);
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestGridPainting t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_grid_painting.moc"
