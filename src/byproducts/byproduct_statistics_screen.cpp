/*
 * Lays out a screen with a date range, a totals grid, a bar chart and an editable list of the
 * `atev` rows. The search button sends the picked range through the store into m_totals, which the
 * grid displays and the chart then reads. The list takes another path: an SQL table model selected
 * straight from the table, moved through and refreshed by the navigator. A search therefore leaves
 * the list alone, and an edit in the list does not change the totals until the next search.
 */
#include "byproducts/byproduct_statistics_screen.h"
#include "byproducts/weight_chart.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vz::byproducts {

// The store keeps a reference to the context's database, not a copy, so that database must outlive
// the screen.
ByproductStatisticsScreen::ByproductStatisticsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("ATEV statisztika"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("byproductStatisticsScreen"));
    buildUi();
}

void ByproductStatisticsScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_range = new DateRangePicker(QStringLiteral("Kezdő dátum:"), QStringLiteral("Vége dátum:"), this);
    m_range->setObjectName(QStringLiteral("dateRange"));
    top->addWidget(m_range);
    auto *searchButton = form::button(this, QStringLiteral("Keresés"), QStringLiteral("searchButton"));
    top->addWidget(searchButton);
    top->addStretch();
    root->addLayout(top);

    // The grid is bound to m_totals once; each search refills that same model instead of handing
    // the grid a new one.
    m_totalsGrid = form::grid(this, QStringLiteral("totalsGrid"), &m_totals, QStringLiteral("Összesítés"));
    QFont big = m_totalsGrid->font();
    big.setBold(true);
    big.setPixelSize(16);
    m_totalsGrid->setFont(big);
    m_totalsGrid->setMaximumHeight(150);
    root->addWidget(m_totalsGrid);
    m_chart = new ByproductWeightChart(this);
    root->addWidget(m_chart, 1);

    auto *listBox = new QGroupBox(QStringLiteral("Teljes lista"), this);
    listBox->setObjectName(QStringLiteral("listGroup"));
    auto *listLayout = new QHBoxLayout(listBox);
    m_list = makeEditableTable(ctx, QString::fromUtf8(ByproductStore::table), this);
    // setSort() only notes the order; it takes effect at the select() below, so the newest `datum`
    // comes first.
    m_list->setSort(m_list->fieldIndex(QStringLiteral("datum")), Qt::DescendingOrder);
    m_list->setHeaderData(m_list->fieldIndex(QStringLiteral("datum")), Qt::Horizontal, QStringLiteral("Datum"));
    m_list->setHeaderData(m_list->fieldIndex(QStringLiteral("kategoria")), Qt::Horizontal, QStringLiteral("Kategoria"));
    m_list->setHeaderData(m_list->fieldIndex(QStringLiteral("suly")), Qt::Horizontal, QStringLiteral("Suly"));
    m_list->select();
    m_listGrid = new QTableView(listBox);
    m_listGrid->setObjectName(QStringLiteral("listGrid"));
    m_listGrid->setAccessibleName(QStringLiteral("Teljes lista"));
    m_listGrid->setModel(m_list);
    // Columns can be hidden only once the view has its model, so this must stay after setModel().
    // The id remains in the model.
    m_listGrid->setColumnHidden(m_list->fieldIndex(QStringLiteral("id")), true);
    m_listGrid->verticalHeader()->setDefaultSectionSize(22);
    m_listGrid->horizontalHeader()->setStretchLastSection(true);
    m_navigator = new GridNavigator(ctx, m_listGrid, m_list, listBox);
    m_navigator->setObjectName(QStringLiteral("navigator"));
    // The navigator stands beside the list, its buttons one under the other.
    if (auto *lay = qobject_cast<QHBoxLayout *>(m_navigator->layout()))
        lay->setDirection(QBoxLayout::TopToBottom);
    listLayout->addWidget(m_listGrid, 1);
    listLayout->addWidget(m_navigator);
    // With stretch 2 against the chart's 1, the list gets about twice the chart's share of the
    // height.
    root->addWidget(listBox, 2);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
}

// Brings only the list up to date; the totals and the chart keep the figures of the last search.
void ByproductStatisticsScreen::onActivated()
{
    // Coming back, the list shows what others recorded meanwhile, unless edits wait to be posted.
    if (!m_list->isDirty())
        m_navigator->refresh();
}

void ByproductStatisticsScreen::search()
{
    // The fill must come first: both the column fitting and the chart work from the rows it leaves
    // in m_totals.
    m_store.totalsByCategory(m_totals, m_range->fromText(), m_range->toText());
    m_totalsGrid->fitColumns();
    m_chart->setTotals(m_totals);
}

} // namespace vz::byproducts
