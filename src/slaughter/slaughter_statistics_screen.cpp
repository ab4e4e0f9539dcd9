/*
 * Searches the slaughter records of one delivery class by period text or by date range and shows
 * the rows with their sum and a bar chart. A search only starts the fill of the grid; the grid's
 * fillFinished signal then leads to showResult, which works out the total and the bars. Grid,
 * total, chart and export all read the same m_list, so they describe one result once the fill has
 * ended.
 */
#include "slaughter/slaughter_statistics_screen.h"
#include "data/convert.h"
#include "slaughter/head_count_chart.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::slaughter {

SlaughterStatisticsScreen::SlaughterStatisticsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Vágási statisztikák"), parent), m_store(context.db)
{
    // Has to come first, because resetPeriod uses m_period and m_total, which are null until the
    // widgets are built.
    buildUi();
    resetPeriod();
}

void SlaughterStatisticsScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *top = new QGridLayout;
    m_period = form::lineEdit(this, QStringLiteral("period"));
    form::addRow(top, 0, 0, QStringLiteral("Időszak:"), m_period);
    auto *hint = new QLabel(hints::periodShort, this);
    top->addWidget(hint, 0, 2);
    auto *periodSearch = form::button(this, QStringLiteral("Keres"), QStringLiteral("periodSearchButton"));
    top->addWidget(periodSearch, 0, 3);

    m_class = form::comboBox(this, QStringLiteral("class"), false);
    form::uncaptioned(m_class, QStringLiteral("Vágás fajtája")); // no caption of its own
    // The captions arrive in the order of the store's statistics table, and selectedClass turns
    // the index straight into a StatisticsClass. Sorting or inserting items here would make the
    // box query a different class from the one it shows.
    m_class->addItems(SlaughterStore::statisticsClassCaptions());
    m_class->setCurrentIndex(0);
    top->addWidget(m_class, 1, 1);

    m_range = new DateRangePicker(QStringLiteral("Tól: "), QStringLiteral("-ig: "), this);
    m_range->setObjectName(QStringLiteral("dateRange"));
    m_range->fromEdit()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_range->toEdit()->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    top->addWidget(m_range, 2, 0, 1, 3);
    auto *rangeSearch = form::button(this, QStringLiteral("Keres"), QStringLiteral("rangeSearchButton"));
    top->addWidget(rangeSearch, 2, 3);

    auto *totalGroup = new QGroupBox(QStringLiteral("Összesen: "), this);
    totalGroup->setObjectName(QStringLiteral("totalGroup"));
    auto *totalLayout = new QVBoxLayout(totalGroup);
    m_total = form::totalLabel(totalGroup, QStringLiteral("totalLabel"),
                               {.red = true, .bold = true, .pointSizeIncrease = 10});
    totalLayout->addWidget(m_total);
    // Spans three rows, so the total stands beside both searches and the class box.
    top->addWidget(totalGroup, 0, 4, 3, 1);
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    top->addWidget(exportButton, 2, 5);
    root->addLayout(top);

    m_grid = form::grid(this, QStringLiteral("statisticsGrid"), &m_list);
    // The rows follow in the background; the total and the chart are the complete result's.
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 2);
    m_chart = new HeadCountChart(this);
    root->addWidget(m_chart, 1);

    onEvent(periodSearch, &QPushButton::clicked, [this] { searchByPeriod(); });
    onEvent(m_period, &QLineEdit::returnPressed, [this] { searchByPeriod(); });
    onEvent(rangeSearch, &QPushButton::clicked, [this] { searchByRange(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportList(); });
    onEvent(m_grid, &DataGrid::fillFinished, [this] { showResult(); });
}

void SlaughterStatisticsScreen::onActivated()
{
    // Coming back to the window, the period is asked for again; the list shown stays.
    resetPeriod();
}

// Touches neither m_list nor the chart. The total is hidden, not just set to 0, until showResult
// makes it visible again.
void SlaughterStatisticsScreen::resetPeriod()
{
    m_period->setFocus();
    m_period->clear();
    m_total->setText(QStringLiteral("0"));
    m_total->setVisible(false);
}

// currentIndex() is -1 when nothing is selected; that becomes 0, the first class, because the
// store uses the value as an array index.
StatisticsClass SlaughterStatisticsScreen::selectedClass() const
{
    return static_cast<StatisticsClass>(std::max(0, m_class->currentIndex()));
}

// Returns the focus to the period field without waiting for the rows. The total and the chart keep
// their previous content until fillFinished arrives.
void SlaughterStatisticsScreen::searchByPeriod()
{
    m_store.statisticsByPeriod(m_grid->background(), selectedClass(), m_period->text());
    m_period->setFocus();
}

// Uses the same class box as the period search but ignores the period text.
void SlaughterStatisticsScreen::searchByRange()
{
    m_store.statisticsByRange(m_grid->background(), selectedClass(), m_range->fromText(), m_range->toText());
    m_period->setFocus();
}

// Must run only after the fill has finished, since both the sum and the bars are computed from the
// rows present in m_list. The sum is null when no row has a count, and displayText turns it into
// the label's text.
void SlaughterStatisticsScreen::showResult()
{
    m_total->setVisible(true);
    m_total->setText(displayText(SlaughterStore::statisticsTotal(m_list)));
    m_chart->setBars(statisticsBars(m_list));
}

// Writes the rows of m_list; the total and the chart are not passed on.
void SlaughterStatisticsScreen::exportList()
{
    ExportOptions options;
    options.sheetName = QStringLiteral("Sheet");
    options.dateFormat = dateformats::spaced;
    options.timeFormat = QStringLiteral("h:mm");
    // ".xls" is added to the chosen name, even to one that already ends so.
    exportGridToXls(ctx, this, m_list, ExportConfirmation::AppendXlsToName, options);
}

} // namespace vz::slaughter
