// The grid's delegate keeps each cell's text laid out between paints: what it paints must be,
// pixel for pixel, what Qt's own delegate paints. Its header keeps the sizes of its titles: they
// must be what Qt's own header gives, also after the font or the sort arrow changes.
#include "data/result_model.h"
#include "grid_fonts.h"
#include "ui/data_grid.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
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

    void titlesSizedAsQtsHeader()
    {
        // Plain, accented and empty titles, one title twice, one with an icon of its own, and a
        // missing one (a null text, which a style may lay out unlike an empty one).
        struct Model : QStandardItemModel {
            using QStandardItemModel::QStandardItemModel;
            QVariant headerData(int section, Qt::Orientation o, int role) const override
            {
                if (section == 5 && role == Qt::DisplayRole)
                    return QString();
                return QStandardItemModel::headerData(section, o, role);
            }
        } model(2, 7);
        model.setHorizontalHeaderLabels({QStringLiteral("Szállítólevél"), QStringLiteral("db"), QString(),
                                         QStringLiteral("db"), QStringLiteral("Árvíztűrő tükörfúrógép"), QString(),
                                         QStringLiteral("")});
        QPixmap icon(32, 32);
        icon.fill(Qt::red);
        model.setHeaderData(4, Qt::Horizontal, icon, Qt::DecorationRole);
        DataGrid grid;
        grid.setModel(&model);
        QHeaderView *header = grid.horizontalHeader();
        QHeaderView plain(Qt::Horizontal);
        plain.setModel(&model);
        const auto sameAsQt = [&](const char *step) {
            plain.setFont(header->font());
            plain.setSortIndicatorShown(header->isSortIndicatorShown());
            plain.setSortIndicator(header->sortIndicatorSection(), header->sortIndicatorOrder());
            for (int round = 0; round < 2; ++round) // measured, then kept
                for (int c = 0; c < model.columnCount(); ++c)
                    QVERIFY2(header->sectionSizeHint(c) == plain.sectionSizeHint(c),
                             qPrintable(QStringLiteral("%1, column %2").arg(QLatin1String(step)).arg(c)));
            QCOMPARE(header->sizeHint(), plain.sizeHint());
        };
        sameAsQt("as made");
        QFont larger = grid.font();
        larger.setPointSize(larger.pointSize() > 0 ? 2 * larger.pointSize() : 18);
        grid.setFont(larger);
        sameAsQt("larger font");
        header->setSortIndicatorShown(true);
        header->setSortIndicator(1, Qt::AscendingOrder);
        sameAsQt("sort arrow on the second column");
        header->setSortIndicator(3, Qt::DescendingOrder);
        sameAsQt("sort arrow on the fourth column");
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Darabszám összesen"));
        sameAsQt("a title changed");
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
